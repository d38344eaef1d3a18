/*
 * Starts a private Xvfb server as a child process and learns which display it took through a pipe.
 * The constructor maps the pipe's write end to descriptor 3 in the child and passes that number
 * with -displayfd. It then reads the display number up to a newline from the read end; an empty
 * answer stops the server and throws. stop() sends SIGTERM and waits for the child, and the
 * destructor calls it.
 */
#include "tests/host/ScopedXvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

// Handed to posix_spawnp so the server inherits this process's environment.
extern char** environ;

namespace rimo::test
{
namespace
{
    // The server writes its display number to this descriptor once it accepts
    // connections.
    constexpr int readyDescriptor = 3;

    std::string readDisplayNumber (int descriptor)
    {
        std::string number;
        char character = 0;
        // Stops at a newline, at end of file or on a read error; a server that exits without
        // writing leaves the string empty, which the constructor treats as failure.
        while (read (descriptor, &character, 1) == 1 && character != '\n')
            number.push_back (character);
        return number;
    }
}

ScopedXvfb::ScopedXvfb (int width, int height, int dpi)
{
    int ready[2] = { -1, -1 };
    if (pipe (ready) != 0)
        throw std::runtime_error ("no pipe for Xvfb");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The read end goes first: it may be the very descriptor the write end is moved to.
    posix_spawn_file_actions_addclose (&actions, ready[0]);
    posix_spawn_file_actions_adddup2 (&actions, ready[1], readyDescriptor);

    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    const auto dpiText = std::to_string (dpi);
    const auto descriptor = std::to_string (readyDescriptor);
    std::vector<std::string> arguments { "Xvfb", "-displayfd", descriptor, "-screen", "0", screen,
                                         "-dpi", dpiText, "-nolisten", "tcp", "-noreset", "-terminate" };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const auto spawned = posix_spawnp (&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent must drop its copy of the write end, or the read below would never see end of
    // file if the server died silently, and would block.
    close (ready[1]);

    const auto number = spawned == 0 ? readDisplayNumber (ready[0]) : std::string();
    close (ready[0]);

    if (number.empty())
    {
        stop();
        throw std::runtime_error ("Xvfb did not start");
    }

    displayName = ":" + number;
}

ScopedXvfb::~ScopedXvfb()
{
    stop();
}

void ScopedXvfb::stop()
{
    // server is -1 before a spawn and after a stop, so a second call does nothing.
    if (server <= 0)
        return;

    kill (server, SIGTERM);
    // Waiting reaps the child so no zombie is left behind.
    waitpid (server, nullptr, 0);
    server = -1;
}

} // namespace rimo::test
