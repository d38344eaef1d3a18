#pragma once

// A fresh folder under the temporary folder for one test, removed with
// everything in it when the test ends. Header-only test helper.

#include "platform/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <string>

namespace rimo::platform::testing
{

class ScopedTestFolder
{
public:
    ScopedTestFolder()
        : folder (juce::File (juce::String::fromUTF8 (getTemporaryFolder().c_str()))
                      .getNonexistentChildFile ("brink-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTestFolder() { folder.deleteRecursively(); }

    ScopedTestFolder (const ScopedTestFolder&) = delete;
    ScopedTestFolder& operator= (const ScopedTestFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }

    /** Creates the file at relativePath (folders on the way included) with text. */
    juce::File write (const juce::String& relativePath, const juce::String& text = "<Preset/>") const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    /** The folder's path as UTF-8. */
    std::string path() const { return folder.getFullPathName().toStdString(); }

private:
    juce::File folder;
};

} // namespace rimo::platform::testing
