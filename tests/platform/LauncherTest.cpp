#include "platform/Launcher.h"
#include "tests/support/ScopedLauncher.h"

#include <gtest/gtest.h>

using rimo::platform::openInDefaultBrowser;

TEST (LauncherTest, ReplacedLauncherGetsTheAddressUnchanged)
{
    rimo::test::ScopedLauncher launcher;

    EXPECT_TRUE (openInDefaultBrowser ("file:///usr/share/A%20%20B/Help/AB_en.html#AB"));
    EXPECT_TRUE (openInDefaultBrowser ("https://www.example.com/"));

    EXPECT_EQ (launcher.getRequests(),
               (std::vector<std::string> { "file:///usr/share/A%20%20B/Help/AB_en.html#AB", "https://www.example.com/" }));
}

TEST (LauncherTest, EmptyAddressStartsNothing)
{
    rimo::test::ScopedLauncher launcher;

    EXPECT_FALSE (openInDefaultBrowser (""));
    EXPECT_TRUE (launcher.getRequests().empty());
}

TEST (LauncherTest, ReportsWhatTheHandlerReports)
{
    rimo::platform::setLauncherForTesting ([] (const std::string&) { return false; });
    EXPECT_FALSE (openInDefaultBrowser ("https://www.example.com/"));
    rimo::platform::setLauncherForTesting ({});
}
