/*
 * Reads a file's bytes only when the path names a regular file, under a byte bound that holds
 * while reading. readRegularFile first classifies the path with stat, which follows links, then
 * opens it non-blocking and classifies the open descriptor again with fstat, and only then reads
 * through readBounded, which stops one byte past the bound. FileDescriptor closes the descriptor
 * on every return path. isRegularFile reuses the path check without opening anything.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rimo::platform
{
namespace
{
    using Status = RegularFileContents::Status;

    // Owns one descriptor and closes it when destroyed; a negative value means nothing was opened,
    // so a failed open needs no special case. Copying is deleted, so the descriptor is closed
    // exactly once.
    class FileDescriptor
    {
    public:
        explicit FileDescriptor (int openedDescriptor) noexcept
            : descriptor (openedDescriptor)
        {}
        ~FileDescriptor()
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }
        FileDescriptor (const FileDescriptor&) = delete;
        FileDescriptor& operator= (const FileDescriptor&) = delete;

        int get() const noexcept { return descriptor; }

    private:
        int descriptor = -1;
    };

    Status statusOfPath (const char* path)
    {
        struct stat info
        {};

        // ENOENT, or ENOTDIR when a component of the path is not a folder, counts as missing; any
        // other stat failure counts as unreadable.
        if (::stat (path, &info) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable;

        return S_ISREG (info.st_mode) ? Status::read : Status::notRegularFile;
    }

    /** Reads up to maxBytes + 1 bytes, so a file longer than the bound is told apart
        from one exactly as long, whatever its size claims. */
    Status readBounded (int descriptor, std::size_t maxBytes, std::string& bytes)
    {
        constexpr std::size_t chunkBytes = 65536;
        char chunk[chunkBytes];

        for (;;)
        {
            // Never lets bytes grow past maxBytes + 1: with maxBytes 10 and 8 bytes held, at most
            // 3 are asked for, so an eleventh byte is enough to report tooLarge.
            const auto wanted = std::min (chunkBytes, maxBytes + 1 - bytes.size());
            const auto count = ::read (descriptor, chunk, wanted);

            // A read interrupted by a signal is retried with the same request.
            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0)
                return Status::unreadable;

            if (count == 0)
                return Status::read;

            bytes.append (chunk, static_cast<std::size_t> (count));

            if (bytes.size() > maxBytes)
                return Status::tooLarge;
        }
    }
}

RegularFileContents readRegularFile (const juce::File& file, std::size_t maxBytes)
{
    RegularFileContents contents;
    const auto path = file.getFullPathName().toStdString();

    // A default juce::File keeps the initial status, missing; otherwise the assignment inside the
    // condition records the stat result, which is returned as it is unless it is read.
    if (file == juce::File() || (contents.status = statusOfPath (path.c_str())) != Status::read)
        return contents;

    // Non-blocking, so a FIFO put in place after the check above is not waited on;
    // the check on the open descriptor is the one that counts.
    const FileDescriptor descriptor (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info
    {};

    if (descriptor.get() < 0 || ::fstat (descriptor.get(), &info) != 0)
        contents.status = Status::unreadable;
    else if (! S_ISREG (info.st_mode))
        contents.status = Status::notRegularFile;
    else
        contents.status = readBounded (descriptor.get(), maxBytes, contents.bytes);

    // Cleared on every failure, tooLarge included, so bytes never holds part of a file.
    if (! contents.wasRead())
        contents.bytes.clear();

    return contents;
}

bool isRegularFile (const juce::File& file)
{
    return file != juce::File() && statusOfPath (file.getFullPathName().toRawUTF8()) == Status::read;
}

} // namespace rimo::platform
