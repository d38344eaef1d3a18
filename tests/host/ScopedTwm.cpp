#include "tests/host/ScopedTwm.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace rimo::test
{
namespace
{
    constexpr int attempts = 100;
    constexpr auto attemptInterval = std::chrono::milliseconds (10);

    int ignoreError (Display*, XErrorEvent*)
    {
        return 0;
    }

    // Xlib's own handler, which JUCE replaces only in an application of its own,
    // ends the process on any error. Under a window manager, windows vanish under
    // the queries of other clients (the tests' own of a frame twm has just dropped, say).
    XErrorHandler handlerBeforeTwm = nullptr;

    /** Whether the child process ends within a second; reaps it when it does. */
    bool hasEnded (pid_t child)
    {
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            if (waitpid (child, nullptr, WNOHANG) == child)
                return true;

            std::this_thread::sleep_for (attemptInterval);
        }

        return false;
    }

    Window parentOf (Display* display, Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            XFree (children);

        return parent;
    }
} // namespace

ScopedTwm::ScopedTwm()
    : display (XOpenDisplay (nullptr)),
      configFile ("/tmp/brink-twmrc-" + std::to_string (getpid()))
{
    if (display == nullptr)
        throw std::runtime_error ("no X display for twm");

    handlerBeforeTwm = XSetErrorHandler (ignoreError);

    if (managesTheDisplay())
    {
        stop();
        throw std::runtime_error ("another window manager has the display");
    }

    // A bare Xvfb has no core fonts but its built-in "fixed".
    std::ofstream (configFile) << "RandomPlacement\nUsePPosition \"on\"\nNoTitle\n"
                                  "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                  "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    std::vector<std::string> arguments { "twm", "-f", configFile };
    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    // In the C locale twm asks for no font sets of other character sets.
    std::vector<std::string> environment { "LC_ALL=C" };

    for (auto** variable = environ; *variable != nullptr; ++variable)
        environment.emplace_back (*variable);

    std::vector<char*> envp;

    for (auto& variable : environment)
        envp.push_back (variable.data());

    envp.push_back (nullptr);

    const auto parent = getpid();
    manager = fork();

    if (manager == 0)
    {
        // twm ends with the test, however the test ends, and writes nowhere the test
        // runner waits on.
        prctl (PR_SET_PDEATHSIG, SIGTERM);

        if (getppid() != parent)
            _exit (1);

        const auto nowhere = open ("/dev/null", O_WRONLY);
        dup2 (nowhere, STDOUT_FILENO);
        dup2 (nowhere, STDERR_FILENO);
        execvpe ("twm", argv.data(), envp.data());
        _exit (127);
    }

    for (int attempt = 0; attempt < attempts && manager > 0 && ! managesTheDisplay(); ++attempt)
        std::this_thread::sleep_for (attemptInterval);

    if (manager <= 0 || ! managesTheDisplay())
    {
        stop();
        throw std::runtime_error ("twm did not start");
    }
}

ScopedTwm::~ScopedTwm()
{
    stop();
}

bool ScopedTwm::waitUntilFramed (unsigned long window) const
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (const auto parent = parentOf (display, window); parent != 0 && parent != DefaultRootWindow (display))
            return true;

        std::this_thread::sleep_for (attemptInterval);
    }

    return false;
}

// A window manager is the client that takes the root window's structure requests.
bool ScopedTwm::managesTheDisplay() const
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, DefaultRootWindow (display), &attributes) != 0
           && (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

void ScopedTwm::stop()
{
    if (manager > 0)
    {
        kill (manager, SIGTERM);

        // twm's handler only notes the signal for its event loop, which misses
        // one that comes just before it waits for the display.
        if (! hasEnded (manager))
        {
            kill (manager, SIGKILL);
            waitpid (manager, nullptr, 0);
        }

        manager = -1;
    }

    if (display != nullptr)
    {
        XSync (display, False);
        XCloseDisplay (display);
        XSetErrorHandler (handlerBeforeTwm);
    }

    display = nullptr;
    std::remove (configFile.c_str());
}

} // namespace rimo::test
