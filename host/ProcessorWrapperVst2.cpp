/*
 * Serves hosts using VST 2: converts names given as byte characters into UTF-8, and answers canDo
 * queries.
 */
#include "host/ProcessorWrapper.h"

#include "framework/values/Utf8.h"

#include <cstring>
#include <string>

namespace rimo
{

juce::String ProcessorWrapper::utf8FromByteCharacters (const juce::String& text)
{
    std::string bytes;

    for (const auto character : text)
    {
        // A character above 0xff shows the text is already Unicode.
        if (character > 0xff)
            return text;

        bytes.push_back (static_cast<char> (character));
    }

    if (! files::isValidUtf8 (bytes))
        return text;

    // For example, characters 0xC3 0xA9 become "é".
    return files::fromUtf8 (bytes);
}

juce::pointer_sized_int ProcessorWrapper::handleVstPluginCanDo (juce::int32, juce::pointer_sized_int, void* text, float)
{
    // Only this one query gets 1.
    return text != nullptr && std::strcmp (static_cast<const char*> (text), "wantsChannelCountNotifications") == 0 ? 1 : 0;
}

juce::pointer_sized_int ProcessorWrapper::handleVstManufacturerSpecific (juce::int32, juce::pointer_sized_int, void*, float)
{
    return 0;
}

} // namespace rimo
