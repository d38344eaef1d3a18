#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace rimo::platform
{

/** Converts UTF-16 text, up to its first zero character, to UTF-8 (for operating
    system paths). Throws std::range_error for an unpaired surrogate. Any thread;
    allocates. */
std::string toUtf8 (std::u16string_view text);

/** UTF-8 bytes from anywhere (a host chunk, a file, the clipboard, a folder
    listing) as JUCE text, up to the first zero byte, as a juce::String holds no
    zero character. Each invalid sequence (a stray continuation byte, a cut-off,
    overlong or surrogate form, a code beyond U+10FFFF, 0xF8 to 0xFF) becomes one
    U+FFFD, as the Unicode standard recommends; JUCE's own conversion trusts its
    input and can write past what it allocates. The one way outside bytes become
    juce::String in this project. Any thread; allocates. */
juce::String fromUtf8 (std::string_view bytes);

/** The text of a file's bytes (a preset, a translation): UTF-16 in the byte
    order of its byte-order mark when the bytes start with one, else UTF-8, whose
    own mark is dropped. Converted as fromUtf8 converts; in UTF-16 an unpaired
    surrogate or a lone last byte becomes U+FFFD too. Any thread; allocates. */
juce::String fromTextFileBytes (std::string_view bytes);

/** True when bytes are well-formed UTF-8 (zero bytes included). Any thread; does
    not allocate. */
bool isValidUtf8 (std::string_view bytes) noexcept;

} // namespace rimo::platform
