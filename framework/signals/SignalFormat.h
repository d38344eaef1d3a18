#pragma once

#include "framework/signals/SpeakerDescription.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rimo::audio
{

/** Whether sampleRate (Hz) is one a processor can be set up for: finite and
    positive. Any thread. */
bool isUsableSampleRate (double sampleRate) noexcept;

/** What a processor's input or output carries: a sample rate and one speaker type
    per channel, with a shared description of each channel's speaker.

    Copying shares the descriptions. Formats are built and changed on the message
    or set-up thread; a processor reads its stored copies elsewhere. */
class SignalFormat
{
public:
    /** Sets the channel count and writes the default layout for 1 to 16 channels
        over every entry (mono; L R; L R C; ... up to 9.1.6). For other counts entries
        that existed keep their codes, new ones get 0; a negative count counts as 0.
        Then makes a description per channel. Allocates. */
    void setLayout (int numChannels);

    /** Sets channel index to the speaker type and gives it a new description. An
        index outside the channel list or the description list changes nothing.
        Allocates. */
    void setChannelType (int index, std::int32_t type);

    /** Makes the description list as long as channelTypes, with a new description
        for every channel from its code. Allocates. */
    void updateSpeakers();

    /** The number of channels: the length of channelTypes. */
    int getNumChannels() const noexcept { return static_cast<int> (channelTypes.size()); }

    /** Equal when the sample rates compare equal and the type lists hold the same
        codes in the same order; descriptions are not compared. Any thread. */
    bool operator== (const SignalFormat& other) const noexcept;
    bool operator!= (const SignalFormat& other) const noexcept { return ! (*this == other); }

    /** One speaker type code per channel. */
    std::vector<std::int32_t> channelTypes;

    /** One description per channel, in step with channelTypes after the operations
        above. */
    std::vector<std::shared_ptr<const SpeakerDescription>> speakers;

    /** Sample rate in Hz; 0 until set. */
    double sampleRate = 0.0;
};

} // namespace rimo::audio
