/*
 * Checks how the per-user and shared application data folders are found. The user folder is
 * derived from an injected environment lookup following the XDG rules. The shared folder is fixed
 * at /usr/share. Both can be overridden by nested scoped test roots, which restore the previous
 * roots when they end.
 */
#include "platform/ApplicationDataFolders.h"
#include "tests/support/ScopedApplicationDataRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace rimo::platform;
using rimo::test::ScopedApplicationDataRoots;

namespace
{
// Turns a map into an environment lookup that answers nullptr for unset names, so a case can tell
// an unset variable from one set to an empty string. The lambda keeps a reference to the map, so
// the map must outlive the lookup; here each Case's map lives for the whole loop.
EnvironmentLookup lookupIn (const std::map<std::string, std::string>& variables)
{
    return [&variables] (const char* name) -> const char* {
        auto found = variables.find (name);
        return found != variables.end() ? found->second.c_str() : nullptr;
    };
}
}

TEST (ApplicationDataFoldersTest, UserFolderFollowsTheXdgRules)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> variables;
        std::string expected;
    };

    // An empty result means there is no usable folder, and both a relative HOME and a missing HOME
    // give it. A HOME of the root keeps its single slash before .config rather than doubling it.
    const Case cases[] = {
        { "config home wins", { { "XDG_CONFIG_HOME", "/cfg" }, { "HOME", "/home/u" } }, "/cfg" },
        { "trailing separators dropped", { { "XDG_CONFIG_HOME", "/cfg//" } }, "/cfg" },
        { "empty config home falls back", { { "XDG_CONFIG_HOME", "" }, { "HOME", "/home/u" } }, "/home/u/.config" },
        { "relative config home ignored", { { "XDG_CONFIG_HOME", "cfg" }, { "HOME", "/home/u" } }, "/home/u/.config" },
        { "home only", { { "HOME", "/home/u/" } }, "/home/u/.config" },
        { "home is the root", { { "HOME", "/" } }, "/.config" },
        { "relative home", { { "HOME", "u" } }, "" },
        { "nothing set", {}, "" },
        { "UTF-8 kept", { { "HOME", "/home/\xc3\xa4" } }, "/home/\xc3\xa4/.config" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (userApplicationDataFolderFromEnvironment (lookupIn (c.variables)), c.expected) << c.what;
}

TEST (ApplicationDataFoldersTest, CommonFolderIsTheSystemDataFolder)
{
    // Guards against roots left over from another test, which would make the next check read the
    // override instead of the system folder.
    ASSERT_FALSE (getApplicationDataRootsForTesting().has_value());
    EXPECT_EQ (getCommonApplicationDataFolder(), "/usr/share");
}

TEST (ApplicationDataFoldersTest, ScopedRootsOverrideAndNest)
{
    {
        const ScopedApplicationDataRoots outer ({ "/outer/common", "/outer/user" });
        EXPECT_EQ (getCommonApplicationDataFolder(), "/outer/common");
        EXPECT_EQ (getUserApplicationDataFolder(), "/outer/user");

        {
            // An empty user root is honoured as given rather than falling back to the outer
            // scope's root.
            const ScopedApplicationDataRoots inner ({ "/inner/common", "" });
            EXPECT_EQ (getCommonApplicationDataFolder(), "/inner/common");
            EXPECT_EQ (getUserApplicationDataFolder(), "");
        }

        EXPECT_EQ (getUserApplicationDataFolder(), "/outer/user");
    }

    // Leaving the outer scope clears the override entirely instead of leaving an empty one behind.
    EXPECT_FALSE (getApplicationDataRootsForTesting().has_value());
    EXPECT_EQ (getCommonApplicationDataFolder(), "/usr/share");
}
