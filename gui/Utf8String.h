#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace rimo::gui
{

/** A framework text (UTF-8) as a juce::String, embedded zeros and all. Any thread;
    allocates. */
inline juce::String toJuceString (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

} // namespace rimo::gui
