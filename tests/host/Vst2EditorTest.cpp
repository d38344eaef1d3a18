#include "tests/host/ScopedXvfb.h"
#include "tests/host/Vst2Host.h"
#include "tests/host/X11HostWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace rimo
{
namespace
{
    using test::ScopedXvfb;
    using test::Vst2Host;
    using test::X11HostWindow;

    // What the probe, running as an EDIUS host on display, printed.
    std::string probeOutput (const std::string& display)
    {
        const auto command = "DISPLAY=" + display + " '" BRINK_VST2_EDIUS_PROBE "'";
        auto* probe = popen (command.c_str(), "r");
        if (probe == nullptr)
            return {};

        std::string output;
        char buffer[256];
        while (std::fgets (buffer, sizeof (buffer), probe) != nullptr)
            output += buffer;
        return pclose (probe) == 0 ? output : "failed: " + output;
    }

    // The editor's own size, in which it opens while nobody has resized it.
    constexpr int editorWidth = 680;
    constexpr int editorHeight = 424;

    float ediusScale (int dpi)
    {
        return static_cast<float> (dpi / 96.0);
    }

    // The rectangle rule of EDIUS hosts: sides grow by (s - 1) / s + 1 for
    // s = DPI / 96, in single precision, rounded half to even.
    int enlargedInEdius (int side, int dpi)
    {
        const auto scale = ediusScale (dpi);
        return static_cast<int> (std::nearbyint (static_cast<float> (side) * ((scale - 1.0f) / scale + 1.0f)));
    }

    // The editor itself is drawn at the display's resolution there.
    int scaledInEdius (int side, int dpi)
    {
        return static_cast<int> (std::nearbyint (static_cast<float> (side) * ediusScale (dpi)));
    }
}

TEST (Vst2ModuleEditorTest, OpensIntoTheHostWindowAtTheSizeOfItsRectangle)
{
    // First, so the display is ready for the module.
    X11HostWindow window;
    Vst2Host host (BRINK_VST2_MODULE);
    host.open();

    const auto rectangle = host.getEditorRectangle();
    ASSERT_TRUE (rectangle.has_value());
    EXPECT_EQ (*rectangle, std::pair (editorWidth, editorHeight));

    ASSERT_TRUE (host.openEditor (window.getWindowId()));
    const auto embedded = window.waitForEmbeddedSize ([&] { host.idle(); });
    ASSERT_TRUE (embedded.has_value());
    EXPECT_EQ (embedded->width, rectangle->first);
    EXPECT_EQ (embedded->height, rectangle->second);
    EXPECT_EQ (host.getEditorRectangle(), rectangle);
    host.closeEditor();
}

TEST (Vst2ModuleEditorTest, EdiusHostsGetAnEditorScaledAndARectangleEnlargedForTheirDisplay)
{
    for (const int dpi : { 120, 144, 192 })
    {
        // Ten inches square: the server's millimetres, and so its resolution, are exact.
        const ScopedXvfb display (10 * dpi, 10 * dpi, dpi);
        std::istringstream output (probeOutput (display.getDisplayName()));

        int rectangleWidth = 0, rectangleHeight = 0, embeddedWidth = 0, embeddedHeight = 0;
        ASSERT_TRUE (output >> rectangleWidth >> rectangleHeight >> embeddedWidth >> embeddedHeight)
            << dpi << " DPI: " << output.str();
        EXPECT_EQ (embeddedWidth, scaledInEdius (editorWidth, dpi)) << dpi << " DPI";
        EXPECT_EQ (embeddedHeight, scaledInEdius (editorHeight, dpi)) << dpi << " DPI";
        EXPECT_EQ (rectangleWidth, enlargedInEdius (embeddedWidth, dpi)) << dpi << " DPI";
        EXPECT_EQ (rectangleHeight, enlargedInEdius (embeddedHeight, dpi)) << dpi << " DPI";
    }
}

} // namespace rimo
