#pragma once

// Application-data roots in a fresh folder for one test, so presets and settings
// never touch the user's, with the preset folders of one processor inside (the
// factory folder made, as an installer would). Header-only test helper.

#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <juce_core/juce_core.h>

namespace rimo::test
{

class ScopedPresetFolders
{
public:
    explicit ScopedPresetFolders (const juce::String& processorName = "Test Processor")
        : name (processorName)
    {
        factoryFolder().createDirectory();
    }

    juce::File factoryFolder() const { return root.get().getChildFile ("common/Rimo Digital/" + name + "/Presets"); }
    juce::File userFolder() const { return root.get().getChildFile ("user/Rimo Digital/" + name + "/Presets"); }

    /** A folder outside both preset folders. */
    juce::File otherFolder() const { return root.get().getChildFile ("other"); }

private:
    const juce::String name;
    ScopedTestFolder root;
    ScopedApplicationDataRoots roots { { root.path() + "/common", root.path() + "/user" } };
};

} // namespace rimo::test
