/*
 * Holds a format's per-channel speaker codes and a list of shared speaker descriptions made from
 * them. setLayout and setChannelType change the codes and then make new descriptions, keeping the
 * two lists in step. Equality looks only at the sample rate and the codes.
 */
#include "framework/signals/SignalFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace rimo::audio
{
namespace
{
    using Layout = std::initializer_list<std::int32_t>;

    // Speaker codes by channel count, from mono up to 9.1.6. The pair after the side
    // speakers in the 15- and 16-channel layouts is the wide pair (WL, WR).
    const std::array<Layout, 17> defaultLayouts { {
        {},
        { 1 },
        { 2, 3 },
        { 2, 3, 4 },
        { 2, 3, 6, 7 },
        { 2, 3, 4, 6, 7 },
        { 2, 3, 4, 5, 6, 7 },
        { 2, 3, 4, 6, 7, 13, 14 },
        { 2, 3, 4, 5, 6, 7, 13, 14 },
        { 2, 3, 4, 6, 7, 13, 14, 24, 25 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 24, 25 },
        { 2, 3, 4, 6, 7, 13, 14, 15, 17, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 21, 23 },
        { 2, 3, 4, 6, 7, 13, 14, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 6, 7, 13, 14, 11, 12, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 11, 12, 15, 17, 24, 25, 21, 23 },
    } };
} // namespace

bool isUsableSampleRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0;
}

void SignalFormat::setLayout (int numChannels)
{
    const auto count = static_cast<std::size_t> (std::max (numChannels, 0));
    channelTypes.resize (count, 0);

    // Each default layout has exactly as many codes as its index, so the copy fills the whole
    // resized list. For 2 channels it writes 2 and 3, Left and Right in the speaker table. Counts
    // of 17 or more keep what resize left.
    if (count < defaultLayouts.size())
        std::copy (defaultLayouts[count].begin(), defaultLayouts[count].end(), channelTypes.begin());

    updateSpeakers();
}

void SignalFormat::setChannelType (int index, std::int32_t type)
{
    // Checking the description list as well keeps the write below in range when speakers was
    // changed directly and is shorter than channelTypes.
    if (index < 0 || index >= getNumChannels() || index >= static_cast<int> (speakers.size()))
        return;

    const auto i = static_cast<std::size_t> (index);
    channelTypes[i] = type;
    speakers[i] = std::make_shared<const SpeakerDescription> (type);
}

void SignalFormat::updateSpeakers()
{
    // Rebuilding from scratch gives every channel a fresh description, even where its code did not
    // change.
    speakers.clear();
    speakers.reserve (channelTypes.size());

    for (const auto type : channelTypes)
        speakers.push_back (std::make_shared<const SpeakerDescription> (type));
}

bool SignalFormat::operator== (const SignalFormat& other) const noexcept
{
    return sampleRate == other.sampleRate && channelTypes == other.channelTypes;
}

} // namespace rimo::audio
