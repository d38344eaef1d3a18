/*
 * Parses a layer table and checks a source tree against it. parse trims each line, skips blank
 * lines and those starting with '#', and passes the rest to addLine. Plain lines fill uses and
 * usesAny; "modules" lines fill modules and modulesAny. Once all lines are read,
 * requireRulesOfNamedFolders checks that every named folder has a plain line. reachableFrom walks
 * uses transitively, and mayInclude and mayIncludeModule build on it. check walks the top-level
 * folders of root and hands each source below them to checkSource, which tests its quoted and JUCE
 * module includes against the table.
 */
#include "tests/layering/LayerRules.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace rimo::test
{
namespace
{
    namespace fs = std::filesystem;

    std::string trimmed (const std::string& text)
    {
        // Trims spaces, tabs and carriage returns, so "  dsp: x\r" becomes "dsp: x"; a line of
        // only these characters becomes empty.
        const auto first = text.find_first_not_of (" \t\r");
        const auto last = text.find_last_not_of (" \t\r");
        return first == std::string::npos ? std::string() : text.substr (first, last - first + 1);
    }

    std::string contentsOf (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool isSource (const fs::path& file)
    {
        // The extension is compared case-sensitively, so "Gain.CPP" is not read as a source.
        static const std::set<std::string> extensions { ".h", ".hpp", ".c", ".cc", ".cpp", ".mm" };
        return extensions.count (file.extension().string()) > 0;
    }

    bool isSkippedFolder (const fs::path& folder)
    {
        // rfind with position 0 tests for a leading '.', which marks a hidden folder; a
        // CMakeCache.txt marks a build tree.
        return folder.filename().string().rfind (".", 0) == 0 || fs::exists (folder / "CMakeCache.txt");
    }

    std::string topFolderOf (const std::string& includePath)
    {
        // Everything before the first '/': "dsp/Limiter.h" gives "dsp", and a path without a
        // slash, such as "Local.h", gives itself.
        return includePath.substr (0, includePath.find ('/'));
    }

    std::vector<std::string> includesOf (const std::string& source, const std::regex& include)
    {
        std::vector<std::string> paths;
        std::istringstream lines (source);

        // At most one include is taken from each line: the first capture of the first match.
        for (std::string line; std::getline (lines, line);)
            if (std::smatch match; std::regex_search (line, match, include))
                paths.push_back (match[1].str());

        return paths;
    }

    std::vector<fs::path> sourcesBelow (const fs::path& folder)
    {
        std::vector<fs::path> sources;

        // The iterator is driven by hand because disable_recursion_pending needs it; a skipped
        // folder is then not descended into.
        for (auto entry = fs::recursive_directory_iterator (folder); entry != fs::recursive_directory_iterator(); ++entry)
        {
            if (entry->is_directory() && isSkippedFolder (entry->path()))
                entry.disable_recursion_pending();
            else if (entry->is_regular_file() && isSource (entry->path()))
                sources.push_back (entry->path());
        }

        return sources;
    }
} // namespace

LayerRules LayerRules::parse (const std::string& text)
{
    LayerRules rules;
    std::istringstream lines (text);

    for (std::string line; std::getline (lines, line);)
        if (line = trimmed (line); ! line.empty() && line.front() != '#')
            rules.addLine (line);

    rules.requireRulesOfNamedFolders();
    return rules;
}

void LayerRules::addLine (const std::string& line)
{
    const auto colon = line.find (':');

    if (colon == std::string::npos)
        throw std::invalid_argument ("Layer rule without ':': " + line);

    const auto head = trimmed (line.substr (0, colon));
    std::istringstream words (head);
    std::string folder, kind, more;
    // The head splits into at most three words: "dsp" is a plain line and "dsp modules" a modules
    // line. "dsp modules of" leaves "of" in more, so it throws.
    words >> folder >> kind >> more;

    if (folder.empty() || ! more.empty() || ! (kind.empty() || kind == "modules"))
        throw std::invalid_argument ("Layer rule of no known kind: " + line);

    auto& table = kind.empty() ? uses : modules;
    auto& any = kind.empty() ? usesAny : modulesAny;

    // Duplicates are checked within one table only, so "dsp:" and "dsp modules:" can both appear.
    if (table.count (folder) > 0)
        throw std::invalid_argument ("Layer listed twice: " + head);

    // operator[] creates the entry even when no names follow, so "dsp:" alone still makes
    // hasRule("dsp") true.
    auto& named = table[folder];
    std::istringstream names (line.substr (colon + 1));

    for (std::string name; names >> name;)
    {
        // "*" is recorded in the any-set; names beside it on the same line are still kept.
        if (name == "*")
            any.insert (folder);
        else
            named.insert (name);
    }
}

void LayerRules::requireRulesOfNamedFolders() const
{
    // This runs only after every line is read, so a line may use a folder whose own line comes
    // later.
    for (const auto& [folder, used] : uses)
        for (const auto& name : used)
            if (! hasRule (name))
                throw std::invalid_argument ("Layer " + folder + " uses " + name + ", which has no rule");

    for (const auto& entry : modules)
        if (! hasRule (entry.first))
            throw std::invalid_argument ("Layer " + entry.first + " has modules but no rule");
}

bool LayerRules::hasRule (const std::string& folder) const
{
    // Only plain lines count as rules; a modules line alone does not.
    return uses.count (folder) > 0;
}

std::set<std::string> LayerRules::reachableFrom (const std::string& from) const
{
    std::set<std::string> reached { from };

    // A folder that uses "*" reaches itself and every folder with a plain line.
    if (usesAny.count (from) > 0)
    {
        for (const auto& entry : uses)
            reached.insert (entry.first);

        return reached;
    }

    // Depth-first walk with an explicit stack. Because insert reports a folder already reached, a
    // cycle ends the walk. at cannot miss for used names, since parse made sure each of them has a
    // plain line; for from, both callers check hasRule first. For "top: middle", "middle: base"
    // and "base:", the walk reaches {top, middle, base}.
    std::vector<std::string> pending { from };

    while (! pending.empty())
    {
        const auto folder = pending.back();
        pending.pop_back();

        for (const auto& used : uses.at (folder))
            if (reached.insert (used).second)
                pending.push_back (used);
    }

    return reached;
}

bool LayerRules::mayInclude (const std::string& from, const std::string& to) const
{
    if (! hasRule (from))
        return false;

    // With "*", any to is allowed, even a folder that has no rule.
    return usesAny.count (from) > 0 || reachableFrom (from).count (to) > 0;
}

bool LayerRules::mayIncludeModule (const std::string& from, const std::string& module) const
{
    if (! hasRule (from))
        return false;

    // True as soon as one reached folder names the module or says "*". For example, top reaches
    // base, and base names juce_core.
    for (const auto& folder : reachableFrom (from))
    {
        const auto named = modules.find (folder);

        if (modulesAny.count (folder) > 0 || (named != modules.end() && named->second.count (module) > 0))
            return true;
    }

    return false;
}

std::vector<std::string> LayerRules::quotedIncludes (const std::string& source)
{
    // The pattern is anchored at the line start with only blanks before '#', so "// #include" and
    // an include inside a string literal do not match; the capture is the text between the quotes.
    static const std::regex include (R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
    return includesOf (source, include);
}

std::vector<std::string> LayerRules::juceModuleIncludes (const std::string& source)
{
    // Needs a "juce_" first folder and at least one '/', so <vector> and <JuceHeader.h> are left
    // out.
    static const std::regex include (R"re(^[ \t]*#[ \t]*include[ \t]*<(juce_[^/>]+/[^>]+)>)re");
    return includesOf (source, include);
}

std::vector<std::string> LayerRules::check (const fs::path& root) const
{
    std::vector<std::string> faults;

    // Only directories directly below root are layers; files lying at root itself are not checked.
    for (const auto& top : fs::directory_iterator (root))
    {
        if (! top.is_directory() || isSkippedFolder (top.path()))
            continue;

        const auto folder = top.path().filename().string();

        for (const auto& source : sourcesBelow (top.path()))
        {
            const auto sourceFaults = checkSource (root, folder, source);
            faults.insert (faults.end(), sourceFaults.begin(), sourceFaults.end());
        }
    }

    return faults;
}

std::vector<std::string> LayerRules::checkSource (const fs::path& root, const std::string& folder, const fs::path& source) const
{
    // generic_string uses '/' as the separator, so fault lines read the same on every platform.
    const auto name = fs::relative (source, root).generic_string();

    // A folder without a rule gives one fault per source, and that source's includes are not
    // examined.
    if (! hasRule (folder))
        return { name + ": folder " + folder + " has no layer rule" };

    std::vector<std::string> faults;
    const auto text = contentsOf (source);

    for (const auto& path : quotedIncludes (text))
    {
        // A quoted path fails when it contains ".." even if it resolves to a file, or when
        // root/path does not exist. "Local.h" beside the source fails because root/Local.h is
        // absent.
        if (path.find ("..") != std::string::npos || ! fs::exists (root / path))
            faults.push_back (name + ": \"" + path + "\" is not root-relative");
        else if (! mayInclude (folder, topFolderOf (path)))
            faults.push_back (name + ": " + folder + " may not include \"" + path + "\"");
    }

    // The module is the first folder of the path, for example juce_gui_basics from
    // "juce_gui_basics/windows/juce_DialogWindow.h".
    for (const auto& path : juceModuleIncludes (text))
        if (! mayIncludeModule (folder, topFolderOf (path)))
            faults.push_back (name + ": " + folder + " may not include <" + path + ">");

    return faults;
}

} // namespace rimo::test
