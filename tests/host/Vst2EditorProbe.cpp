// Opens the VST 2.4 module's editor into a host window on $DISPLAY and prints the
// editor rectangle's width and height, then the embedded editor window's: "none"
// when the module offers no editor. The module test runs it under a file name that
// makes the module take it for an EDIUS host, on displays of several resolutions.
#include "tests/host/Vst2Host.h"
#include "tests/host/X11HostWindow.h"

#include <exception>
#include <iostream>

int main()
{
    try
    {
        // First, so the display is ready for the module.
        rimo::test::X11HostWindow window;
        rimo::test::Vst2Host host (BRINK_VST2_MODULE);
        host.open();

        const auto rectangle = host.getEditorRectangle();
        if (! rectangle.has_value() || ! host.openEditor (window.getWindowId()))
        {
            std::cout << "none\n";
            return 0;
        }

        const auto embedded = window.waitForEmbeddedSize ([&] { host.idle(); });
        host.closeEditor();
        if (! embedded.has_value())
        {
            std::cerr << "the editor window never appeared\n";
            return 1;
        }

        std::cout << rectangle->first << ' ' << rectangle->second << ' ' << embedded->width << ' ' << embedded->height
                  << '\n';
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
