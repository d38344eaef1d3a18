#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace rimo::files
{

/** Converts UTF-16 text, up to its first zero character, to UTF-8 (for operating
    system paths). Throws std::range_error for an unpaired surrogate. Any thread;
    allocates. */
std::string toUtf8 (std::u16string_view text);

/** UTF-8 bytes as JUCE text, up to the first zero byte. Decoding stops at the
    terminator std::string keeps after its bytes, so a multi-byte sequence cut off
    at the end cannot make JUCE read past them. Any thread; allocates. */
juce::String fromUtf8 (const std::string& bytes);

} // namespace rimo::files
