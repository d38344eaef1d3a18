#pragma once

#include <optional>

namespace rimo
{

/** The editor rules of particular hosts, decided from HostEnvironment: video
    editors that scale plug-in windows themselves ("edius", "resolve" in the
    host's name, ignoring case) get an editor drawn at the display's resolution,
    and "edius" hosts get a fixed-size editor and an enlarged VST 2.4 editor
    rectangle. Message thread (the display is asked); allocates. */
class HostEditorRules
{
public:
    /** A VST 2.4 editor rectangle's size, in the host's pixels. */
    struct RectangleSize
    {
        int width = 0;
        int height = 0;
    };

    /** False in "edius" hosts, which cannot follow an editor that resizes. */
    static bool isEditorResizable();

    /** The editor's scale, main display DPI / 96, in "edius" and "resolve" hosts
        with a main display; none elsewhere. */
    static std::optional<float> getEditorScaleFactor();

    /** The VST 2.4 editor rectangle for an editor whose host-coordinate size is
        size: unchanged except in "edius" hosts, where both sides grow by
        (s - 1) / s + 1 with s the main display DPI / 96 (1 without a main display),
        rounded to the nearest integer, ties to even. */
    static RectangleSize editorRectForVst2Host (RectangleSize size);
};

} // namespace rimo
