#pragma once

#include <algorithm>
#include <random>
#include <vector>

namespace rimo::test
{

/** Blocks of blockSize covering total samples (the last may pass the end). */
inline std::vector<int> equalBlocks (int blockSize, int total)
{
    return std::vector<int> (static_cast<std::size_t> ((total + blockSize - 1) / blockSize), blockSize);
}

/** count block sizes drawn evenly from 1 .. largest, the same for the same seed. */
inline std::vector<int> randomBlockSizes (int count, int largest, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> size (1, largest);
    std::vector<int> blocks (static_cast<std::size_t> (count));
    for (auto& b : blocks)
        b = size (random);
    return blocks;
}

/** Block sizes drawn evenly from 1 .. largest that add up to exactly total, the
    last cut short; the same for the same seed. */
inline std::vector<int> randomSplit (int total, int largest, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> size (1, largest);
    std::vector<int> sizes;
    for (int done = 0; done < total; done += sizes.back())
        sizes.push_back (std::min (size (random), total - done));
    return sizes;
}

} // namespace rimo::test
