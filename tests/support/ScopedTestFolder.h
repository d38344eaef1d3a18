#pragma once

// A fresh folder under the temporary folder for one test, removed with
// everything in it when the test ends. Header-only test helper.

#include "platform/TemporaryFolder.h"
#include "platform/Utf8.h"

#include <juce_core/juce_core.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace rimo::platform::testing
{

class ScopedTestFolder
{
public:
    ScopedTestFolder()
        : folder (juce::File (fromUtf8 (getTemporaryFolder()))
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

    /** Creates a FIFO at relativePath: a file that blocks whoever opens it to read. */
    juce::File makeFifo (const juce::String& relativePath) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
        return file;
    }

    /** Creates a symbolic link at relativePath to target ("/dev/zero", say). */
    juce::File makeLink (const juce::String& relativePath, const juce::String& target) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        ::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8());
        return file;
    }

    /** The folder's path as UTF-8. */
    std::string path() const { return folder.getFullPathName().toStdString(); }

private:
    juce::File folder;
};

} // namespace rimo::platform::testing
