/*
 * Sets up an on/off parameter whose display texts are translated once, here at set-up.
 */
#include "framework/processor/BoolProcessorParameter.h"

#include "framework/values/Localization.h"

#include <utility>

namespace rimo::audio
{

void BoolProcessorParameter::setUp (std::string newName, std::string newUnit, bool newDefault)
{
    TypedProcessorParameter<bool>::setUp (std::move (newName), std::move (newUnit), false, true, newDefault, decimals);
    // Translated when setUp runs, so texts already stored here stay as they were if the language
    // changes later.
    valueToText = makeChoiceText ({ localization::translate ("Off"), localization::translate ("On") });
}

} // namespace rimo::audio
