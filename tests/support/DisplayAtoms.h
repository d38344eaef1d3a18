#pragma once

namespace rimo::test
{

/** Creates the window-manager atoms JUCE expects on the X display named by
    $DISPLAY, so components can be put on a bare Xvfb display. Call before JUCE
    starts. False when there is no display. */
bool internWindowManagerAtoms();

} // namespace rimo::test
