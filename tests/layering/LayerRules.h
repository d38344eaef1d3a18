#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rimo::test
{

/** The table of layers.rules: which top-level folders each folder's sources may
    include from, and the check of a source tree against it. Any thread; the
    functions allocate and the tree check reads files. */
class LayerRules
{
public:
    /** Reads lines "<folder>: <folders it uses>" ("*" for any folder); blank lines
        and lines starting with "#" are skipped. Throws std::invalid_argument for a
        line without ":", a folder listed twice, or a used folder that has no line
        of its own. */
    static LayerRules parse (const std::string& text);

    /** Whether a source in folder from may include a header in folder to: its own
        folder, any folder when its rule says "*", and every folder reachable
        through the folders it uses. False for a folder without a rule. */
    bool mayInclude (const std::string& from, const std::string& to) const;

    /** Whether folder has a line. */
    bool hasRule (const std::string& folder) const;

    /** The paths of the #include "…" lines of a source text, in order (angle
        includes are system headers and are left out). */
    static std::vector<std::string> quotedIncludes (const std::string& source);

    /** One line per fault in the C++ sources below root: an include the rules do
        not allow, a quoted include that names no file below root (not
        root-relative), a source in a top-level folder without a rule. Hidden
        folders and build trees (folders holding a CMakeCache.txt) are skipped. */
    std::vector<std::string> check (const std::filesystem::path& root) const;

private:
    std::map<std::string, std::set<std::string>> uses;
    std::set<std::string> usesAny;
};

} // namespace rimo::test
