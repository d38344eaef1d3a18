#pragma once

// Helpers of the GUI tests: a typeface folder the tests control, and images to
// probe.

#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui::testing
{

/** The application-data roots point at an empty folder for the object's life, so
    a theme made meanwhile finds no typeface files unless the test adds them.
    Message thread; allocates. */
class ScopedTypefaceFolder
{
public:
    /** Copies fontFile into the typeface folder under fileName. */
    void add (const juce::File& fontFile, const juce::String& fileName) const
    {
        auto target = root.get().getChildFile ("Rimo Digital/Typefaces").getChildFile (fileName);
        target.getParentDirectory().createDirectory();
        fontFile.copyFileTo (target);
    }

    /** Writes text under fileName into the typeface folder. */
    void write (const juce::String& fileName, const juce::String& text) const
    {
        root.write ("Rimo Digital/Typefaces/" + fileName, text);
    }

private:
    platform::testing::ScopedTestFolder root;
    test::ScopedApplicationDataRoots roots { { root.path(), root.path() } };
};

/** Writes image as PNG into the build folder (the working directory of the tests)
    under name, for a person to look at. */
inline void saveForViewing (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

} // namespace rimo::gui::testing
