#pragma once

#include "framework/processor/TypedProcessorParameter.h"

#include <string>

namespace rimo::audio
{

/** An on/off parameter whose display texts are the translations of "Off" and "On". */
class BoolProcessorParameter : public TypedProcessorParameter<bool>
{
public:
    /** Stores name and unit, the range false to true, the default as default and
        current value, and makes valueToText the choice text over the translations
        of "Off" and "On" taken now. Message thread, after the translation hook is
        installed; allocates. */
    void setUp (std::string newName, std::string newUnit, bool newDefault);
};

} // namespace rimo::audio
