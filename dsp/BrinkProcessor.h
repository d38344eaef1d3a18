#pragma once

#include "dsp/Limiter.h"
#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/values/Guid.h"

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
    either base destroys the whole object, the settings-manager part first.

    The editor belongs to a layer above this one: the code that links both hands
    the processor the function that makes it. */
class BrinkProcessor : public Limiter, public ProcessorSettingsManager
{
public:
    /** Makes the product editor for processor; the caller owns the result. Message
        thread; allocates. */
    using EditorFactory = ProcessorUI* (*) (BrinkProcessor& processor);

    /** The limiter at its defaults, then the settings manager bound to it (first
        A/B snapshot, this identifier accepted, preset folders and tree).
        editorFactory makes what createEditor returns; without one createEditor
        returns null. Message thread; allocates; reads and writes the preset
        folders. */
    explicit BrinkProcessor (EditorFactory editorFactory = nullptr);
    ~BrinkProcessor() override;

    /** 328e1182-ba46-447d-8ebe2c5f209aaee6, the identifier preset files carry. Any
        thread. */
    Guid getProcessorId() const override;

    /** True: the product has an editor. Any thread. */
    bool hasEditor() const override;

    /** A new product editor for this processor, owned by the caller; null when
        the processor was made without an editor factory. Message thread;
        allocates. */
    ProcessorUI* createEditor() override;

private:
    EditorFactory editorFactory = nullptr;
};

} // namespace rimo::audio
