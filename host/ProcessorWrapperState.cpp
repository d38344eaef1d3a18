#include "host/ProcessorWrapper.h"

#include "framework/processor/BaseCustomData.h"
#include "framework/streams/MemoryStream.h"
#include "host/StateChunk.h"

#include <limits>
#include <thread>
#include <vector>

namespace rimo
{

void ProcessorWrapper::getStateInformation (juce::MemoryBlock& destination)
{
    getCurrentProgramStateInformation (destination);
}

void ProcessorWrapper::getCurrentProgramStateInformation (juce::MemoryBlock& destination)
{
    changeSettingsForHost ([&] {
        juce::MemoryOutputStream out (destination, false);
        writeStateChunk (out);
    });
}

void ProcessorWrapper::setStateInformation (const void* data, int sizeInBytes)
{
    setCurrentProgramStateInformation (data, sizeInBytes);
}

void ProcessorWrapper::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    bool loaded = false;
    changeSettingsForHost ([&] {
        // The state is the host's last word: a program handed over before it is
        // not loaded after it.
        programHandoff.drop();

        // JUCE's VST3 wrapper can pass a negative size for a crafted component state.
        if (data != nullptr && sizeInBytes > 0)
        {
            juce::MemoryInputStream in (data, static_cast<size_t> (sizeInBytes), false);
            loaded = readStateChunk (in);
        }

        if (loaded)
            takeLoadedSettings();

        lastStateLoadTime = millisecondCounter();
    });

    if (loaded)
        tellHostOfLoadedSettings (false);
}

// One host call changes or reads the settings at a time, a program handed over to
// the message thread included. The host is called only once the lock is free:
// the latency asked for meanwhile is told afterwards.
void ProcessorWrapper::changeSettingsForHost (const std::function<void()>& change)
{
    const std::scoped_lock lock (hostSettingsMutex);
    hostSettingsChanger.store (std::this_thread::get_id());
    const juce::ScopeGuard changed { [this] { hostSettingsChanger.store ({}); } };
    change();
}

// A host between a release and the next prepare may read the latency before it
// prepares (JUCE's VST3 hosting does), so the processor takes the settings at once
// there.
void ProcessorWrapper::takeLoadedSettings()
{
    if (! prepared)
        reset();
}

// The latency of the loaded settings is announced as they load. VST 2.4 hosts
// keep a copy of the parameter values, which the load changed without telling
// them; after a program every host reads them again.
void ProcessorWrapper::tellHostOfLoadedSettings (bool programChanged)
{
    tellHostLatency();

    auto details = ChangeDetails().withProgramChanged (programChanged);

    if (wrapperType == wrapperType_VST)
        details = details.withParameterInfoChanged (true);

    if (details.programChanged || details.parameterInfoChanged)
        updateHostDisplay (details);
}

void ProcessorWrapper::writeStateChunk (juce::OutputStream& out)
{
    const auto state = std::make_shared<files::MemoryStream>();
    processor->saveState (state);

    const auto* manager = getSettingsManager();
    const auto chunk = StateChunk::encode ({ productCode, static_cast<std::int32_t> (getVersionNumber()) },
                                           { state->getData(), state->getData() + state->getTotalLength() },
                                           manager != nullptr ? manager->getCurrentPresetName() : juce::String());

    out.write (chunk.data(), chunk.size());
}

bool ProcessorWrapper::readStateChunk (juce::InputStream& in)
{
    const auto length = in.getTotalLength() - in.getPosition();

    if (length < StateChunk::headerBytes || length > std::numeric_limits<std::int32_t>::max())
        return false;

    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (length), 0);
    in.read (bytes.data(), static_cast<int> (length));
    const auto chunk = files::makeMemoryStream (bytes.data(), bytes.size());
    const auto header = StateChunk::decodeHeader (*chunk);

    if (! header.has_value() || header->productCode != productCode)
        return false;

    return readStateBody (chunk, header->version);
}

bool ProcessorWrapper::readStateBody (std::shared_ptr<files::BinaryInputStream> in, int)
{
    // Decoded whole before anything is applied, so a chunk damaged anywhere leaves
    // the instance as it was.
    const auto body = StateChunk::decodeBody (*in, dynamic_cast<audio::BaseCustomData*> (processor.get()) != nullptr);

    if (! body.has_value() || ! processor->loadState (files::makeMemoryStream (body->processorState.data(), body->processorState.size())))
        return false;

    if (auto* manager = getSettingsManager(); manager != nullptr && body->nameForm != StateChunk::NameForm::none)
        manager->setCurrentPresetName (body->presetName);

    return true;
}

void ProcessorWrapper::setMillisecondCounter (MillisecondCounter counter)
{
    millisecondCounter = std::move (counter);
}

} // namespace rimo
