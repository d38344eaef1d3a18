#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace rimo::platform
{

/** Typeface files of more bytes than this are refused. Debian's CJK faces, the
    largest the themes read, are about 20 MB. */
constexpr std::size_t maxTypefaceFileBytes = 64 * 1024 * 1024;

/** The file the themes read the typeface fileName from ("NotoSansUniversal-Regular.ttf",
    "NotoSansUniversal-Bold.ttf"): "<common data>/Rimo Digital/Typefaces/<fileName>".
    When that file is missing, the Noto Sans CJK face of the same weight that Debian
    installs under the common data folder (fonts-noto-cjk) stands in for it; when that
    is missing too, the first path. Empty when the common data folder is unknown. UTF-8.
    Any thread; reads the file system; allocates. */
std::string findTypefaceFile (const std::string& fileName);

/** The whole file findTypefaceFile names, when it is a regular file (a FIFO or
    device is never waited on) of at most maxTypefaceFileBytes and holds a font the
    system's font engine opens; else an empty block. Any thread; reads the file
    system; allocates. */
juce::MemoryBlock readTypefaceFile (const std::string& fileName);

/** True when data holds a font (its first face) the system's font engine opens.
    The framework's typeface code trusts its data, so the data is checked first.
    Any thread; allocates. */
bool isReadableFont (const juce::MemoryBlock& data);

} // namespace rimo::platform
