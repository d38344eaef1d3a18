/*
 * Keeps one control's claim on a parameter. `open` sets the parameter's `inGesture` flag and
 * announces the begin. `close` clears the flag and announces the end. Destruction closes a gesture
 * that is still held.
 */
#include "gui/editorbase/ParameterGesture.h"

namespace rimo::gui
{

ParameterGesture::~ParameterGesture()
{
    close();
}

void ParameterGesture::attach (audio::BaseAudioProcessor* newProcessor, std::int32_t index)
{
    processor = newProcessor;
    parameterIndex = index;
}

void ParameterGesture::open()
{
    if (holding || processor == nullptr)
        return;

    auto* parameter = processor->getParameter (parameterIndex);

    if (parameter == nullptr || parameter->inGesture)
        return;

    parameter->inGesture = true;
    holding = true;
    processor->notifyParameterGestureBegin (parameterIndex);
}

void ParameterGesture::close()
{
    if (! holding)
        return;

    // Cleared before the lookup, so a second `close` does nothing and the gesture ends closed even
    // when the parameter is gone.
    holding = false;

    if (auto* parameter = processor->getParameter (parameterIndex); parameter != nullptr)
    {
        parameter->inGesture = false;
        processor->notifyParameterGestureEnd (parameterIndex);
    }
}

} // namespace rimo::gui
