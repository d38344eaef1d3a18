#include "platform/kit/Kit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace rimo::kit
{
namespace
{
    // Blocks are rounded up to a power of two and kept in small per-thread caches
    // when released, so the audio thread's per-block signals are served without the
    // system allocator (and its locks) once the sizes have been seen. A block
    // released on a thread other than the one that allocated it (the audio
    // thread's blocks that a meter drops on the message thread) goes to a shared
    // pool instead, from which a thread whose own cache is empty takes it back;
    // without that, such blocks would pile up in the releasing thread's cache while
    // the audio thread went to the system for every block. Each store is bounded.
    constexpr int smallestClassShift = 6; // 64 bytes
    constexpr int largestClassShift = 24; // 16 MiB; larger blocks are not cached
    constexpr int numClasses = largestClassShift - smallestClassShift + 1;
    constexpr int blocksPerClass = 16;
    constexpr int sharedBlocksPerClass = 32;
    constexpr std::size_t headerSize = alignment; // keeps the payload aligned
    constexpr std::uint32_t uncachedClass = 0xffffffffu;

    struct Header
    {
        std::uint32_t sizeClass;
        std::size_t totalBytes;
        // The thread that allocated the block, as a token: compared, never followed.
        const void* owner;
    };

    // Each slot holds one block or none; a slot is filled by compare-exchange and
    // emptied by exchange, so a block has one taker and no step can see a stale
    // pointer come back (no ABA).
    std::array<std::array<std::atomic<void*>, sharedBlocksPerClass>, numClasses> sharedPool {};

    static_assert (sizeof (Header) <= headerSize);

    // Trivially destructible, so it stays usable while other thread-exit and static
    // destructors release blocks; the retirer below empties it once and then
    // sends every later release straight to the system.
    struct ThreadCache
    {
        std::array<std::array<void*, blocksPerClass>, numClasses> blocks;
        std::array<int, numClasses> counts;
        bool retired;
    };

    thread_local ThreadCache cache {};

    struct CacheRetirer
    {
        ~CacheRetirer()
        {
            for (std::size_t c = 0; c < numClasses; ++c)
                for (int i = 0; i < cache.counts[c]; ++i)
                    std::free (cache.blocks[c][static_cast<std::size_t> (i)]);

            cache.counts = {};
            cache.retired = true;
        }
    };

    thread_local CacheRetirer retirer;

    // A token per thread; its address is unique among the threads alive.
    thread_local char threadToken;

    bool giveToSharedPool (std::uint32_t sizeClass, void* raw) noexcept
    {
        for (auto& slot : sharedPool[sizeClass])
        {
            void* empty = nullptr;

            if (slot.load (std::memory_order_relaxed) == nullptr
                && slot.compare_exchange_strong (empty, raw, std::memory_order_release, std::memory_order_relaxed))
                return true;
        }

        return false;
    }

    void* takeFromSharedPool (std::uint32_t sizeClass) noexcept
    {
        for (auto& slot : sharedPool[sizeClass])
            if (slot.load (std::memory_order_relaxed) != nullptr)
                if (auto* raw = slot.exchange (nullptr, std::memory_order_acquire))
                    return raw;

        return nullptr;
    }

    ThreadCache* usableCache()
    {
        if (cache.retired)
            return nullptr;

        (void) &retirer; // registers the thread-exit clean-up on first use
        return &cache;
    }

    std::uint32_t sizeClassFor (std::size_t numBytes)
    {
        for (int shift = smallestClassShift; shift <= largestClassShift; ++shift)
            if (numBytes <= (std::size_t { 1 } << shift))
                return static_cast<std::uint32_t> (shift - smallestClassShift);

        return uncachedClass;
    }

    void* payloadOf (void* rawBlock) { return static_cast<char*> (rawBlock) + headerSize; }
    void* rawBlockOf (void* payload) { return static_cast<char*> (payload) - headerSize; }
} // namespace

void* allocate (std::size_t numBytes)
{
    const auto sizeClass = sizeClassFor (numBytes);

    if (sizeClass != uncachedClass)
    {
        if (auto* threadCache = usableCache(); threadCache != nullptr && threadCache->counts[sizeClass] > 0)
            return payloadOf (threadCache->blocks[sizeClass][static_cast<std::size_t> (--threadCache->counts[sizeClass])]);

        // The block keeps its maker: taken by another thread (the message thread
        // short of blocks), it goes back to the pool when that thread is done.
        if (auto* raw = takeFromSharedPool (sizeClass))
            return payloadOf (raw);
    }

    const auto payloadBytes = sizeClass != uncachedClass ? (std::size_t { 1 } << (sizeClass + smallestClassShift))
                                                         : (numBytes + alignment - 1) / alignment * alignment;
    const auto totalBytes = headerSize + payloadBytes;
    void* raw = std::aligned_alloc (alignment, totalBytes);

    if (raw == nullptr)
        throw std::bad_alloc();

    *static_cast<Header*> (raw) = { sizeClass, totalBytes, &threadToken };
    return payloadOf (raw);
}

void release (void* block) noexcept
{
    if (block == nullptr)
        return;

    void* raw = rawBlockOf (block);
    const auto& header = *static_cast<Header*> (raw);
    const auto sizeClass = header.sizeClass;

    if (sizeClass != uncachedClass)
    {
        if (header.owner != &threadToken)
        {
            if (giveToSharedPool (sizeClass, raw))
                return;
        }
        else if (auto* threadCache = usableCache(); threadCache != nullptr && threadCache->counts[sizeClass] < blocksPerClass)
        {
            threadCache->blocks[sizeClass][static_cast<std::size_t> (threadCache->counts[sizeClass]++)] = raw;
            return;
        }
    }

    std::free (raw);
}

} // namespace rimo::kit
