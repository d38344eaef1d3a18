/*
 * Tests how HostEnvironment names the host from its executable path. Also checks that
 * ScopedHostEnvironment replaces the process's path and display DPI, nests, and puts the real
 * values back when the last scope ends.
 */
#include "host/HostEnvironment.h"
#include "tests/support/ScopedHostEnvironment.h"

#include <gtest/gtest.h>

namespace rimo
{

using test::ScopedHostEnvironment;

TEST (HostEnvironmentTest, NamesTheHostByItsExecutableWithoutFolderAndExtension)
{
    // Only the last extension is removed ("EDIUS.X.exe" → "EDIUS.X"). A leading dot is not an
    // extension, and a dot in a folder name is ignored. Backslashes are not treated as folder
    // separators, so the Windows-style path loses only ".exe".
    const std::pair<const char*, const char*> cases[] = {
        { "/usr/bin/reaper", "reaper" },
        { "/opt/Adobe/Adobe Premiere Pro CS6/Adobe Premiere Pro.exe", "Adobe Premiere Pro" },
        { "/opt/GV/EDIUS.X.exe", "EDIUS.X" },
        { "/opt/host.d/bin/host", "host" },
        { "/usr/bin/.hidden", ".hidden" },
        { "bitwig", "bitwig" },
        { "C:\\Program Files\\EDIUS.exe", "C:\\Program Files\\EDIUS" },
        { "", "" },
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (HostEnvironment::applicationNameFromPath (path), name) << path;
}

TEST (HostEnvironmentTest, ATestDescriptionStandsInForTheProcessAndNests)
{
    // Taken before any scope opens, so the final check can prove the real path comes back.
    const auto realPath = HostEnvironment::getHostApplicationPath();
    EXPECT_TRUE (realPath.endsWith ("brink_host_tests")) << realPath;
    EXPECT_EQ (HostEnvironment::getHostApplicationName(), "brink_host_tests");

    {
        const ScopedHostEnvironment outer ({ "/opt/EDIUS/EDIUS.exe", 120.0 });
        EXPECT_EQ (HostEnvironment::getHostApplicationName(), "EDIUS");
        EXPECT_EQ (HostEnvironment::getMainDisplayDpi(), 120.0);
        {
            // The inner scope replaces the outer one, including a DPI that is now absent. Leaving
            // it brings back the outer scope, not the real process.
            const ScopedHostEnvironment inner ({ "/opt/resolve/bin/resolve", std::nullopt });
            EXPECT_EQ (HostEnvironment::getHostApplicationPath(), "/opt/resolve/bin/resolve");
            EXPECT_FALSE (HostEnvironment::getMainDisplayDpi().has_value());
        }
        EXPECT_EQ (HostEnvironment::getHostApplicationName(), "EDIUS");
    }

    EXPECT_EQ (HostEnvironment::getHostApplicationPath(), realPath);
}

} // namespace rimo
