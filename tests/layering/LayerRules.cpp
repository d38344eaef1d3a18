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
        static const std::set<std::string> extensions { ".h", ".hpp", ".c", ".cc", ".cpp", ".mm" };
        return extensions.count (file.extension().string()) > 0;
    }

    bool isSkippedFolder (const fs::path& folder)
    {
        return folder.filename().string().rfind (".", 0) == 0 || fs::exists (folder / "CMakeCache.txt");
    }

    std::string topFolderOf (const std::string& includePath)
    {
        return includePath.substr (0, includePath.find ('/'));
    }

    std::vector<fs::path> sourcesBelow (const fs::path& folder)
    {
        std::vector<fs::path> sources;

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
    {
        line = trimmed (line);

        if (line.empty() || line.front() == '#')
            continue;

        const auto colon = line.find (':');

        if (colon == std::string::npos)
            throw std::invalid_argument ("Layer rule without ':': " + line);

        const auto folder = trimmed (line.substr (0, colon));

        if (rules.hasRule (folder))
            throw std::invalid_argument ("Layer listed twice: " + folder);

        auto& used = rules.uses[folder];
        std::istringstream names (line.substr (colon + 1));

        for (std::string name; names >> name;)
        {
            if (name == "*")
                rules.usesAny.insert (folder);
            else
                used.insert (name);
        }
    }

    for (const auto& [folder, used] : rules.uses)
        for (const auto& name : used)
            if (! rules.hasRule (name))
                throw std::invalid_argument ("Layer " + folder + " uses " + name + ", which has no rule");

    return rules;
}

bool LayerRules::hasRule (const std::string& folder) const
{
    return uses.count (folder) > 0;
}

bool LayerRules::mayInclude (const std::string& from, const std::string& to) const
{
    if (! hasRule (from))
        return false;

    if (from == to || usesAny.count (from) > 0)
        return true;

    std::set<std::string> reached;
    std::vector<std::string> pending { from };

    while (! pending.empty())
    {
        const auto folder = pending.back();
        pending.pop_back();

        for (const auto& used : uses.at (folder))
            if (reached.insert (used).second)
                pending.push_back (used);
    }

    return reached.count (to) > 0;
}

std::vector<std::string> LayerRules::quotedIncludes (const std::string& source)
{
    static const std::regex include (R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
    std::vector<std::string> paths;
    std::istringstream lines (source);

    for (std::string line; std::getline (lines, line);)
        if (std::smatch match; std::regex_search (line, match, include))
            paths.push_back (match[1].str());

    return paths;
}

std::vector<std::string> LayerRules::check (const fs::path& root) const
{
    std::vector<std::string> faults;

    for (const auto& top : fs::directory_iterator (root))
    {
        if (! top.is_directory() || isSkippedFolder (top.path()))
            continue;

        const auto folder = top.path().filename().string();

        for (const auto& source : sourcesBelow (top.path()))
        {
            const auto name = fs::relative (source, root).generic_string();

            if (! hasRule (folder))
            {
                faults.push_back (name + ": folder " + folder + " has no layer rule");
                continue;
            }

            for (const auto& path : quotedIncludes (contentsOf (source)))
            {
                if (path.find ("..") != std::string::npos || ! fs::exists (root / path))
                    faults.push_back (name + ": \"" + path + "\" is not root-relative");
                else if (! mayInclude (folder, topFolderOf (path)))
                    faults.push_back (name + ": " + folder + " may not include \"" + path + "\"");
            }
        }
    }

    return faults;
}

} // namespace rimo::test
