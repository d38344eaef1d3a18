#pragma once

// A fresh folder under the temporary folder for one test, removed with
// everything in it when the test ends. Header-only test helper.

#include "platform/TemporaryFolder.h"
#include "platform/Utf8.h"

#include <juce_core/juce_core.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rimo::test
{

class ScopedTestFolder
{
public:
    ScopedTestFolder()
        : folder (juce::File (platform::fromUtf8 (platform::getTemporaryFolder()))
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

    /** Creates the file at relativePath (folders on the way included) holding bytes
        as they are. */
    juce::File writeBytes (const juce::String& relativePath, const std::string& bytes) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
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

    /** Lets whoever waits in opening the FIFO fifo to read go on, to an empty file:
        opens it for writing without waiting, and closes it again. */
    static void releaseFifo (const juce::File& fifo)
    {
        const auto descriptor = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

        if (descriptor >= 0)
            ::close (descriptor);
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

} // namespace rimo::test
