/*
 * Tests the launcher, which hands a command line to a replaceable handler. ScopedLauncher installs
 * a handler that records each command line and clears it when the scope ends, so addresses,
 * arguments and results can be checked without starting any program. The last test changes the
 * search path with ScopedSearchPath instead, and checks which xdg-open findDesktopOpener picks.
 */
#include "platform/Launcher.h"
#include "tests/support/ScopedLauncher.h"
#include "tests/support/ScopedSearchPath.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

using rimo::platform::findDesktopOpener;
using rimo::platform::openInDefaultBrowser;
using rimo::platform::startProgram;

// The address has percent escapes, a doubled escaped space and a fragment, and the recorded
// request must match it byte for byte, so the launcher neither decodes nor re-encodes it.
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

    // An empty address is refused before the handler is reached, so false comes back and nothing
    // is recorded.
    EXPECT_FALSE (openInDefaultBrowser (""));
    EXPECT_TRUE (launcher.getRequests().empty());
}

TEST (LauncherTest, ReportsWhatTheHandlerReports)
{
    // The handler is set by hand here, so it is cleared with an empty function at the end, as
    // ScopedLauncher's destructor does, to keep it from reaching later tests.
    rimo::platform::setLauncherForTesting ([] (const std::vector<std::string>&) { return false; });
    EXPECT_FALSE (openInDefaultBrowser ("https://www.example.com/"));
    rimo::platform::setLauncherForTesting ({});
}

TEST (LauncherTest, BrowserAddressGoesToXdgOpenAsOneArgument)
{
    rimo::test::ScopedLauncher launcher;

    // The expected command line keeps the space and the $(...) inside a single argument after
    // "xdg-open", so no word splitting or substitution happens before the handler.
    openInDefaultBrowser ("file:///a b/$(rm x).html");

    EXPECT_EQ (launcher.getCommandLines(), (std::vector<std::vector<std::string>> { { "xdg-open", "file:///a b/$(rm x).html" } }));
}

TEST (LauncherTest, EmptyCommandLineStartsNothing)
{
    rimo::test::ScopedLauncher launcher;

    EXPECT_FALSE (startProgram ({}));
    EXPECT_TRUE (launcher.getCommandLines().empty());
}

TEST (LauncherTest, DesktopOpenerIsTheFirstExecutableXdgOpenOnThePath)
{
    const rimo::test::ScopedTestFolder folder;
    folder.write ("plain/xdg-open", "#!/bin/sh\n");
    folder.write ("runnable/xdg-open", "#!/bin/sh\n");
    folder.write ("second/xdg-open", "#!/bin/sh\n");
    folder.get().getChildFile ("runnable/xdg-open").setExecutePermission (true);
    folder.get().getChildFile ("second/xdg-open").setExecutePermission (true);
    const auto in = [&folder] (const char* name) { return folder.get().getChildFile (name).getFullPathName().toStdString(); };

    struct Case
    {
        const char* name;
        std::string path;
        std::string expected;
    };

    // In the first case "missing" does not exist and "plain" holds a file without execute
    // permission, so the search stops at "runnable" even though "second" also qualifies. The
    // relative entry in the second case is expected to be passed over, leaving the absolute
    // "second" folder.
    const Case cases[] = {
        { "first executable one", in ("missing") + ":" + in ("plain") + ":" + in ("runnable") + ":" + in ("second"),
          in ("runnable/xdg-open") },
        { "relative folders are skipped", "runnable:" + in ("second"), in ("second/xdg-open") },
        { "none executable", in ("plain"), "" },
        { "empty path", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const rimo::test::ScopedSearchPath path (c.path);
        EXPECT_EQ (findDesktopOpener(), c.expected);
    }
}
