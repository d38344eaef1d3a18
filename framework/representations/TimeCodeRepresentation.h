#pragma once

#include "framework/representations/BasePropertyRepresentation.h"

#include <string>

namespace rimo
{

/** A signal position in samples (a signed or unsigned 64-bit property) edited as a
    time text at a sample rate. */
class TimeCodeRepresentation : public BasePropertyRepresentation
{
public:
    /** rate: the sample rate in Hz the position counts at. Allocates. */
    TimeCodeRepresentation (std::int32_t id, std::string label, double rate);

    /** timeCodeKind. */
    std::int32_t getType() const override;

    /** Hz. */
    double sampleRate = 0.0;
};

} // namespace rimo
