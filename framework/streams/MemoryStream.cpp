/*
 * A stream over a byte vector whose length can exceed the stream's size. Writes and forward seeks
 * past the vector call growTo, which resizes it to the needed end plus growthBlock, so later small
 * writes usually reuse that slack.
 */
#include "framework/streams/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace rimo::files
{

std::int32_t MemoryStream::write (const void* source, std::int32_t count)
{
    if (count <= 0)
        return 0;

    // The sum is taken in 64 bits, so a large count added to the position does not wrap.
    const auto end = position + count;

    if (end > static_cast<std::int64_t> (buffer.size()))
        growTo (end);

    std::memcpy (buffer.data() + position, source, static_cast<std::size_t> (count));
    position = end;
    // A write after seeking back inside the stream overwrites bytes without changing size.
    size = std::max (size, position);
    return count;
}

std::int32_t MemoryStream::read (void* destination, std::int32_t count)
{
    if (count <= 0 || position >= size)
        return 0;

    const auto available = static_cast<std::int32_t> (std::min<std::int64_t> (count, size - position));
    std::memcpy (destination, buffer.data() + position, static_cast<std::size_t> (available));
    position += available;
    return available;
}

bool MemoryStream::setPosition (std::int64_t p)
{
    if (p < 0)
        return false;

    if (p > size)
    {
        growTo (p);
        // Example: with size 10, setPosition (2000) resizes the buffer to 3024 bytes and makes
        // size 2000.
        size = p;
    }

    position = p;
    return true;
}

void MemoryStream::growTo (std::int64_t end)
{
    // Also keeps end + growthBlock from overflowing for an absurd position.
    const auto limit = static_cast<std::int64_t> (std::min<std::size_t> (buffer.max_size(),
                                                                         std::numeric_limits<std::int64_t>::max()));
    if (end > limit - growthBlock)
        throw std::bad_alloc();

    buffer.resize (static_cast<std::size_t> (end + growthBlock));
}

std::shared_ptr<MemoryStream> makeMemoryStream (const void* bytes, std::size_t count)
{
    auto stream = std::make_shared<MemoryStream>();
    stream->write (bytes, static_cast<std::int32_t> (count));
    // Rewinding after the copy lets the caller read the bytes from the start.
    stream->setPosition (0);
    return stream;
}

} // namespace rimo::files
