/*
 * Time-code row that keeps its label and the sample rate in Hz at which the edited position
 * counts, and reports timeCodeKind.
 */
#include "framework/representations/TimeCodeRepresentation.h"

#include <utility>

namespace rimo
{

TimeCodeRepresentation::TimeCodeRepresentation (std::int32_t id, std::string label, double rate)
    : BasePropertyRepresentation (id, std::move (label)),
      sampleRate (rate)
{
}

std::int32_t TimeCodeRepresentation::getType() const
{
    return timeCodeKind;
}

} // namespace rimo
