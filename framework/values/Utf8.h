#pragma once

#include <string>
#include <string_view>

namespace rimo::files
{

/** Converts UTF-16 text, up to its first zero character, to UTF-8 (for operating
    system paths). Throws std::range_error for an unpaired surrogate. Any thread;
    allocates. */
std::string toUtf8 (std::u16string_view text);

} // namespace rimo::files
