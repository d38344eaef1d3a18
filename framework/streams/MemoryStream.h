#pragma once

#include "framework/streams/BinaryInputStream.h"
#include "framework/streams/BinaryOutputStream.h"
#include "framework/streams/InputStream.h"
#include "framework/streams/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rimo::files
{

/** A readable and writable stream over one growable byte buffer. Values written
    as raw bytes appear little-endian. The stream's bytes are the first
    getTotalLength() bytes of getData(). Passed around as a shared pointer.

    Not synchronised: one thread at a time. Writing or positioning past the end
    allocates, reserving growthBlock further bytes each time. */
class MemoryStream : public OutputStream,
                     public BinaryOutputStream,
                     public InputStream,
                     public BinaryInputStream
{
public:
    /** Copies count bytes to the position, growing the buffer when they pass its
        end; returns count (0 for a count of 0 or less). */
    std::int32_t write (const void* source, std::int32_t count) override;

    /** Copies up to count bytes from the position; fewer at the end, 0 for a count
        of 0 or less. */
    std::int32_t read (void* destination, std::int32_t count) override;

    /** Moves the position to p >= 0 (false and no change for a negative p). A
        position past the end extends the stream with zero bytes up to it; throws
        std::bad_alloc when that cannot be allocated. */
    bool setPosition (std::int64_t p) override;

    std::int64_t getPosition() override { return position; }
    std::int64_t getTotalLength() override { return size; }
    bool isOpen() override { return true; }
    void close() override {}

    /** The first byte of the buffer; null while nothing was ever written. */
    const std::uint8_t* getData() const noexcept { return buffer.data(); }

    /** The bytes reserved beyond what a growing write or position needs. */
    static constexpr std::int32_t growthBlock = 1024;

    /** The buffer's length in bytes (at least getTotalLength()). */
    std::size_t getCapacity() const noexcept { return buffer.size(); }

private:
    void growTo (std::int64_t end);

    std::vector<std::uint8_t> buffer;
    std::int64_t position = 0;
    std::int64_t size = 0;
};

/** A new stream holding a copy of count bytes, positioned at its start. Any
    thread; allocates. */
std::shared_ptr<MemoryStream> makeMemoryStream (const void* bytes, std::size_t count);

} // namespace rimo::files
