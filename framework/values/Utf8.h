#pragma once

#include "platform/Utf8.h"

namespace rimo::files
{

// The platform layer owns the conversions, as folder listings and system paths
// need them below the framework; the layers above reach them here.
using platform::fromTextFileBytes;
using platform::fromUtf8;
using platform::isValidUtf8;
using platform::toUtf8;

} // namespace rimo::files
