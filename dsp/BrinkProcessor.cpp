#include "dsp/BrinkProcessor.h"

#include "platform/kit/Kit.h"

namespace rimo::audio
{

void initialiseIpp()
{
    kit::initialise();
    kit::setDenormalsFlushed (true);
}

BrinkProcessor::BrinkProcessor()
{
    ProcessorSettingsManager::initialise (this);
}

BrinkProcessor::~BrinkProcessor() = default;

Guid BrinkProcessor::getProcessorId() const
{
    return Guid (0x328E1182, 0xBA46, 0x447D, 0xE6AE9A205F2CBE8Eull);
}

bool BrinkProcessor::hasEditor() const
{
    // Hosts show their own controls while the product editor does not exist; an
    // editor flag without an editor would give them an empty window.
    return false;
}

ProcessorUI* BrinkProcessor::createEditor()
{
    return nullptr;
}

} // namespace rimo::audio
