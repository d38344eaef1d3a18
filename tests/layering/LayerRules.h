#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rimo::test
{

/** The table of layers.rules: which top-level folders and which JUCE modules
    each folder's sources may include from, and the check of a source tree against
    it. Any thread; the functions allocate and the tree check reads files. */
class LayerRules
{
public:
    /** Reads lines "<folder>: <folders it uses>" ("*" for any folder) and
        "<folder> modules: <JUCE modules it adds>" ("*" for any module); blank lines
        and lines starting with "#" are skipped. Throws std::invalid_argument for a
        line without ":", a line of neither kind, a folder listed twice in lines of
        one kind, or a used folder or a folder of a modules line that has no line of
        its own. */
    static LayerRules parse (const std::string& text);

    /** Whether a source in folder from may include a header in folder to: its own
        folder, any folder when its rule says "*", and every folder reachable
        through the folders it uses. False for a folder without a rule. */
    bool mayInclude (const std::string& from, const std::string& to) const;

    /** Whether a source in folder from may include a header of the JUCE module:
        one that its modules line names, or that of a folder it may include from
        does; any module when such a line says "*". False for a folder without a
        rule. */
    bool mayIncludeModule (const std::string& from, const std::string& module) const;

    /** Whether folder has a line. */
    bool hasRule (const std::string& folder) const;

    /** The paths of the #include "…" lines of a source text, in order (angle
        includes are system headers and are left out). */
    static std::vector<std::string> quotedIncludes (const std::string& source);

    /** The paths of the #include <juce_…/…> lines of a source text, in order: the
        headers of JUCE modules, whose first folder names the module. */
    static std::vector<std::string> juceModuleIncludes (const std::string& source);

    /** One line per fault in the C++ sources below root: an include of a folder or
        a JUCE module the rules do not allow, a quoted include that names no file
        below root (not root-relative), a source in a top-level folder without a
        rule. Hidden folders and build trees (folders holding a CMakeCache.txt) are
        skipped. */
    std::vector<std::string> check (const std::filesystem::path& root) const;

private:
    /** Adds one line of either kind (see parse); throws as parse does. */
    void addLine (const std::string& line);

    /** Throws std::invalid_argument for a used folder or a folder of a modules
        line that has no rule. */
    void requireRulesOfNamedFolders() const;

    /** from and every folder reachable through the folders it uses; every folder
        with a rule when it uses any. */
    std::set<std::string> reachableFrom (const std::string& from) const;

    /** The faults of one source of folder, named by its path relative to root. */
    std::vector<std::string> checkSource (const std::filesystem::path& root, const std::string& folder,
                                          const std::filesystem::path& source) const;

    std::map<std::string, std::set<std::string>> uses;
    std::set<std::string> usesAny;
    std::map<std::string, std::set<std::string>> modules;
    std::set<std::string> modulesAny;
};

} // namespace rimo::test
