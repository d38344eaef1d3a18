#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace rimo::platform
{

/** The file the themes read the typeface fileName from ("NotoSansUniversal-Regular.ttf",
    "NotoSansUniversal-Bold.ttf"): "<common data>/Rimo Digital/Typefaces/<fileName>".
    When that file is missing, the Noto Sans CJK face of the same weight that Debian
    installs under the common data folder (fonts-noto-cjk) stands in for it; when that
    is missing too, the first path. Empty when the common data folder is unknown. UTF-8.
    Any thread; reads the file system; allocates. */
std::string findTypefaceFile (const std::string& fileName);

/** The whole file findTypefaceFile names, when it reads completely and holds a font
    the system's font engine opens; else an empty block. Any thread; reads the file
    system; allocates. */
juce::MemoryBlock readTypefaceFile (const std::string& fileName);

/** True when data holds a font (its first face) the system's font engine opens.
    The framework's typeface code trusts its data, so the data is checked first.
    Any thread; allocates. */
bool isReadableFont (const juce::MemoryBlock& data);

} // namespace rimo::platform
