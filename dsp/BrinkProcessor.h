#pragma once

#include "dsp/Limiter.h"
#include "framework/values/Guid.h"
#include "framework/presets/ProcessorSettingsManager.h"

namespace rimo::audio
{

/** Starts the signal-processing kit when a module is loaded: selects the code path
    for the processor it runs on, then turns flush-to-zero and denormals-are-zero on
    for the calling thread only (the audio thread gets its own around every block).
    Once, from the module's static initialisation, on the loading thread. */
void initialiseIpp();

/** The product processor: the limiter with the preset, undo and A/B machinery and
    the product's processor identifier. The plug-in creation function makes one per
    instance, together with its shared-pointer control block. Deleting it through
    either base destroys the whole object, the settings-manager part first. */
class BrinkProcessor : public Limiter, public ProcessorSettingsManager
{
public:
    /** The limiter at its defaults, then the settings manager bound to it (first
        A/B snapshot, this identifier accepted, preset folders and tree). Message
        thread; allocates; reads and writes the preset folders. */
    BrinkProcessor();
    ~BrinkProcessor() override;

    /** 328e1182-ba46-447d-8ebe2c5f209aaee6, the identifier preset files carry. Any
        thread. */
    Guid getProcessorId() const override;

    /** False until the product editor exists, so hosts show their own controls
        rather than an empty window. Any thread. */
    bool hasEditor() const override;

    /** A new editor owned by the caller; null until the product editor exists.
        Message thread. */
    ProcessorUI* createEditor() override;
};

} // namespace rimo::audio
