#pragma once

// Processors and an editor for the tests of the editor base and what builds on it.
//
//   ManagedTestProcessor   TestCustomDataProcessor that is its own settings manager,
//                          with one processor setting of its own (id 8192, an int
//                          the preferences offer) unless made without it.
//   RecordingEditor        a ProcessorUI that counts its refreshes and layouts and
//                          records the parameter changes that reach it.

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/representations/TextEditorRepresentation.h"
#include "gui/editorbase/ProcessorUI.h"

#include "tests/framework/TestProcessors.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo::test
{

class ManagedTestProcessor : public TestCustomDataProcessor, public ProcessorSettingsManager
{
public:
    static constexpr std::int32_t settingId = 8192;

    static const Guid& id()
    {
        static const Guid processorId (0x12345678, 0x9abc, 0xdef0, 0x1122334455667788ull);
        return processorId;
    }

    explicit ManagedTestProcessor (bool withSetting = true)
        : hasSetting (withSetting)
    {
        setProperty (settingId, std::int32_t { 7 }, false);
        initialise (this);
    }

    Guid getProcessorId() const override { return id(); }

    void getPropertyRepresentations (std::vector<std::shared_ptr<BasePropertyRepresentation>>& representations) override
    {
        if (hasSetting)
            representations.push_back (std::make_shared<TextEditorRepresentation> (settingId, "Setting", std::vector<std::string> {}));
    }

    void getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& persistent) override
    {
        if (hasSetting)
            persistent.emplace_back ("Setting", settingId);
    }

private:
    bool hasSetting;
};

class RecordingEditor : public audio::ProcessorUI
{
public:
    explicit RecordingEditor (audio::BaseAudioProcessor* editedProcessor)
        : ProcessorUI (editedProcessor)
    {}

    void updateFromProcessor() override { ++refreshes; }

    void resized() override
    {
        ProcessorUI::resized();
        ++layouts;
    }

    void parameterValueChanged (std::int32_t index, float value) override
    {
        changes.emplace_back (index, value);
    }

    int refreshes = 0;
    int layouts = 0;
    std::vector<std::pair<std::int32_t, float>> changes;
};

} // namespace rimo::test
