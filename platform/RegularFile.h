#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace rimo::platform
{

/** What readRegularFile found. */
struct RegularFileContents
{
    enum class Status
    {
        read, ///< bytes holds the whole file
        missing, ///< nothing at the path
        notRegularFile, ///< a folder, a device, a FIFO or a socket: never opened for reading
        tooLarge, ///< more bytes than the bound
        unreadable ///< there, but it could not be opened or read
    };

    Status status = Status::missing;
    std::string bytes;

    bool wasRead() const noexcept { return status == Status::read; }
};

/** The bytes of the regular file at file (a symbolic link to one is followed),
    when it holds at most maxBytes. The bound holds while reading, so a file whose
    size is unknown or changes is never read past it, and a FIFO or device is never
    waited on. Any thread; blocks on the file system; allocates. */
RegularFileContents readRegularFile (const juce::File& file, std::size_t maxBytes);

/** True when file names a regular file (a symbolic link to one counts). Any
    thread; reads the file system. */
bool isRegularFile (const juce::File& file);

} // namespace rimo::platform
