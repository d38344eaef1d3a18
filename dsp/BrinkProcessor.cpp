/*
 * Starts the kit for the module, then gives the product processor its settings binding, fixed
 * identifier and factory-made editor.
 */
#include "dsp/BrinkProcessor.h"

#include "platform/kit/Kit.h"

namespace rimo::audio
{

void initialiseIpp()
{
    kit::initialise();
    kit::setDenormalsFlushed (true);
}

BrinkProcessor::BrinkProcessor (EditorFactory factory)
    : editorFactory (factory)
{
    // Runs in the body, so both bases and the factory are already built when the manager binds to
    // this.
    ProcessorSettingsManager::initialise (this);
}

BrinkProcessor::~BrinkProcessor() = default;

Guid BrinkProcessor::getProcessorId() const
{
    return Guid (0x328E1182, 0xBA46, 0x447D, 0xE6AE9A205F2CBE8Eull);
}

bool BrinkProcessor::hasEditor() const
{
    return true;
}

ProcessorUI* BrinkProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

} // namespace rimo::audio
