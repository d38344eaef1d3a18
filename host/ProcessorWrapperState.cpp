#include "host/ProcessorWrapper.h"

#include "framework/processor/BaseCustomData.h"
#include "framework/processor/ProcessorState.h"
#include "framework/streams/LittleEndian.h"
#include "framework/streams/MemoryStream.h"
#include "framework/values/Utf8.h"

#include <limits>
#include <vector>

namespace rimo
{
namespace
{
    constexpr int headerBytes = 12;
}

void ProcessorWrapper::getStateInformation (juce::MemoryBlock& destination)
{
    getCurrentProgramStateInformation (destination);
}

void ProcessorWrapper::getCurrentProgramStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream out (destination, false);
    writeStateChunk (out);
}

void ProcessorWrapper::setStateInformation (const void* data, int sizeInBytes)
{
    setCurrentProgramStateInformation (data, sizeInBytes);
}

void ProcessorWrapper::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's VST3 wrapper can pass a negative size for a crafted component state.
    if (data != nullptr && sizeInBytes > 0)
    {
        juce::MemoryInputStream in (data, static_cast<size_t> (sizeInBytes), false);

        // A host between a release and the next prepare may read the latency
        // before it prepares (JUCE's VST3 hosting does): the loaded settings'.
        if (readStateChunk (in) && ! prepared)
        {
            processor->reset();
            reportLatency();
        }
    }

    lastStateLoadTime = millisecondCounter();
}

void ProcessorWrapper::writeStateChunk (juce::OutputStream& out)
{
    const auto chunk = std::make_shared<files::MemoryStream>();
    files::writeLittleEndian (*chunk, chunkMagic);
    files::writeLittleEndian (*chunk, productCode);
    files::writeLittleEndian (*chunk, static_cast<std::int32_t> (getVersionNumber()));
    processor->saveState (chunk);
    files::writeLittleEndian (*chunk, presetNameTag);

    const auto* manager = getSettingsManager();
    chunk->writeString (manager != nullptr ? manager->getCurrentPresetName().toStdString() : std::string());

    out.write (chunk->getData(), static_cast<size_t> (chunk->getTotalLength()));
}

bool ProcessorWrapper::readStateChunk (juce::InputStream& in)
{
    const auto length = in.getTotalLength() - in.getPosition();

    if (length < headerBytes || length > std::numeric_limits<std::int32_t>::max())
        return false;

    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (length), 0);
    in.read (bytes.data(), static_cast<int> (length));
    const auto chunk = files::makeMemoryStream (bytes.data(), bytes.size());

    std::int32_t magic = 0, code = 0, chunkVersion = 0;
    files::readLittleEndian (*chunk, magic);
    files::readLittleEndian (*chunk, code);
    files::readLittleEndian (*chunk, chunkVersion);

    if (magic != chunkMagic || code != productCode)
        return false;

    return readStateBody (chunk, chunkVersion);
}

bool ProcessorWrapper::readStateBody (std::shared_ptr<files::BinaryInputStream> in, int)
{
    // Checked whole before anything is applied, so a chunk damaged anywhere leaves
    // the instance as it was. The processor's stream is the framework's state
    // stream, which ProcessorState reads without applying it.
    const auto start = in->getPosition();
    audio::ProcessorState state;
    std::optional<juce::String> name;

    if (! state.read (*in, dynamic_cast<audio::BaseCustomData*> (processor.get()) != nullptr) || ! readPresetName (*in, name))
        return false;

    in->setPosition (start);

    if (! processor->loadState (in))
        return false;

    if (auto* manager = getSettingsManager(); manager != nullptr && name.has_value())
        manager->setCurrentPresetName (*name);

    return true;
}

bool ProcessorWrapper::readPresetName (files::BinaryInputStream& in, std::optional<juce::String>& name) const
{
    std::uint64_t tag = 0;

    // Fewer bytes than a tag are no tag: the state before them still applies.
    if (! files::readLittleEndian (in, tag))
        return true;

    if (tag == presetNameTag)
    {
        std::int32_t length = 0;

        if (! files::readLittleEndian (in, length) || length < 0 || length > files::bytesLeft (in))
            return false;

        std::string bytes (static_cast<std::size_t> (length), '\0');
        in.read (bytes.data(), length);
        name = files::fromUtf8 (bytes);
        return true;
    }

    if (tag == snapshotPresetNameTag)
    {
        juce::String characters;

        for (std::uint8_t byte = 0; in.read (&byte, 1) == 1 && byte != 0;)
            characters += static_cast<juce::juce_wchar> (byte);

        name = characters;
        return true;
    }

    // Another record follows the state; the name stays as it is.
    in.setPosition (in.getPosition() - 8);
    return true;
}

void ProcessorWrapper::setMillisecondCounter (MillisecondCounter counter)
{
    millisecondCounter = std::move (counter);
}

} // namespace rimo
