#pragma once

#include "framework/streams/MemoryStream.h"

#include <memory>
#include <string>

namespace rimo::audio
{

/** One named byte item of a processor's custom data. The item's bytes are the
    whole of its stream, from position 0 to its total length. */
struct CustomDataItem
{
    /** The item's name (UTF-8). */
    std::string name;

    /** The item's bytes; a null stream counts as no bytes. */
    std::shared_ptr<files::MemoryStream> data;
};

} // namespace rimo::audio
