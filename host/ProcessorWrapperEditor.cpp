/*
 * Creates the processor's editor framed for the host, and stores or restores the UI's persistent
 * properties under the product's settings key.
 */
#include "host/ProcessorWrapper.h"

#include "host/ProcessorEditorWrapper.h"

#include <memory>

namespace rimo
{
namespace
{
    constexpr const char* uiSettingsSuffix = "-Settings";

    ProcessorWrapper::PersistentProperties persistentPropertiesOf (audio::ProcessorUI& ui)
    {
        ProcessorWrapper::PersistentProperties list;
        ui.getPersistentProperties (list);
        return list;
    }
}

bool ProcessorWrapper::hasEditor() const
{
    return processor->hasEditor();
}

juce::AudioProcessorEditor* ProcessorWrapper::createEditor()
{
    SharedTheme::makeDefaultLook();

    std::unique_ptr<audio::ProcessorUI> ui (processor->createEditor());
    if (ui == nullptr)
        return nullptr;

    // Stored settings are applied before the frame is built, so the frame brings its controls up
    // to date and takes ui's size from the restored state.
    loadUiSettings (*ui);
    return new ProcessorEditorWrapper (std::move (ui), *this);
}

void ProcessorWrapper::saveUiSettings (audio::ProcessorUI& ui)
{
    storeSettingsElement ("UI-SETTINGS", getSettingsKey (uiSettingsSuffix), ui, persistentPropertiesOf (ui));
}

void ProcessorWrapper::loadUiSettings (audio::ProcessorUI& ui)
{
    applySettingsElement (getSettingsKey (uiSettingsSuffix), ui, persistentPropertiesOf (ui));
}

} // namespace rimo
