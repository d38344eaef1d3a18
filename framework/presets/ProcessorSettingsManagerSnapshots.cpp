/*
 * Stores the processor's full state as a byte stream and restores it, backing the undo and redo
 * stacks and the A/B compare slot. A snapshot holds the processor's own saved state. When a
 * custom-data processor exists, it then holds an int32 item count and each item's name and
 * length-prefixed bytes. Last come a tag and the current preset name. `stepTo` moves snapshots
 * between the undo and redo stacks, pushing the current state onto the other stack before
 * restoring.
 */
#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/streams/LittleEndian.h"
#include "framework/values/Utf8.h"

#include <algorithm>

namespace rimo
{
namespace
{
    bool holdSameBytes (files::MemoryStream& first, files::MemoryStream& second)
    {
        const auto length = first.getTotalLength();
        // Lengths are compared first so that std::equal reads only within second.
        return length == second.getTotalLength()
               && std::equal (first.getData(), first.getData() + length, second.getData());
    }

    /** The custom-data items that follow the processor state in a snapshot. */
    bool readSnapshotItems (files::BinaryInputStream& stream, std::vector<audio::CustomDataItem>& items)
    {
        std::int32_t count = 0;

        if (! files::readLittleEndian (stream, count))
            return false;

        // A negative count runs no iterations and yields no items.
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::string name;
            std::string data;

            if (! files::readLengthPrefixed (stream, name) || ! files::readLengthPrefixed (stream, data))
                return false;

            items.push_back ({ std::move (name), files::makeMemoryStream (data.data(), data.size()) });
        }

        return true;
    }
}

bool ProcessorSettingsManager::storeState (const std::shared_ptr<files::MemoryStream>& stream)
{
    if (stream == nullptr || processor == nullptr)
        return false;

    // Writing starts at position 0 of the given stream.
    stream->setPosition (0);
    processor->saveState (stream);

    if (auto* customData = getCustomDataProcessor())
    {
        std::vector<audio::CustomDataItem> items;
        customData->getCustomData (items);
        files::writeLittleEndian (*stream, static_cast<std::int32_t> (items.size()));

        for (const auto& item : items)
        {
            stream->writeString (item.name);
            // Lengths are written as int32, and a null data stream as 0 with no bytes.
            const auto length = item.data != nullptr ? static_cast<std::int32_t> (item.data->getTotalLength()) : 0;
            files::writeLittleEndian (*stream, length);

            if (length > 0)
                stream->write (item.data->getData(), length);
        }
    }

    // The tag lets `restoreState` tell the preset name apart from whatever else may follow.
    files::writeLittleEndian (*stream, snapshotPresetNameTag);
    stream->writeString (currentPresetName.toStdString());
    return true;
}

bool ProcessorSettingsManager::restoreState (const std::shared_ptr<files::MemoryStream>& stream)
{
    // Streams shorter than 16 bytes are refused before any parsing.
    constexpr std::int64_t shortestSnapshot = 16;

    if (stream == nullptr || processor == nullptr || stream->getTotalLength() < shortestSnapshot)
        return false;

    stream->setPosition (0);

    if (! processor->loadStateAsGestures (stream))
        return false;

    if (auto* customData = getCustomDataProcessor())
    {
        std::vector<audio::CustomDataItem> items;

        // When the items cannot be read, the parameters already loaded stay, and the call still
        // reports success without touching custom data or the preset name.
        if (! readSnapshotItems (*stream, items))
            return true;

        customData->setCustomData (items);
    }

    const auto tagPosition = stream->getPosition();
    std::uint64_t tag = 0;

    // The tag is read only when more than its 8 bytes remain: with exactly 8 left, the stream is
    // rewound instead.
    if (tagPosition + 8 < stream->getTotalLength() && files::readLittleEndian (*stream, tag) && tag == snapshotPresetNameTag)
        setCurrentPresetName (files::fromUtf8 (stream->readString()));
    else
        stream->setPosition (tagPosition);

    return true;
}

std::shared_ptr<files::MemoryStream> ProcessorSettingsManager::takeSnapshot()
{
    auto snapshot = std::make_shared<files::MemoryStream>();
    // The result of `storeState` is ignored; with no processor the snapshot stays empty.
    storeState (snapshot);
    return snapshot;
}

void ProcessorSettingsManager::pushUndoState()
{
    undoStates.push_back (takeSnapshot());
    // Any new change drops the redo history.
    redoStates.clear();
}

bool ProcessorSettingsManager::pushUndoStateIfChanged (std::shared_ptr<files::MemoryStream> earlierState)
{
    // The fresh snapshot includes the preset name, so a name change alone counts as a change.
    if (earlierState == nullptr || holdSameBytes (*earlierState, *takeSnapshot()))
        return false;

    undoStates.push_back (std::move (earlierState));
    redoStates.clear();
    return true;
}

void ProcessorSettingsManager::stepTo (std::vector<std::shared_ptr<files::MemoryStream>>& from, std::vector<std::shared_ptr<files::MemoryStream>>& keep)
{
    if (from.empty())
        return;

    // The current state goes onto keep first, so undo followed by redo returns here.
    keep.push_back (takeSnapshot());
    const auto target = from.back();
    from.pop_back();
    restoreState (target);
}

void ProcessorSettingsManager::undo()
{
    stepTo (undoStates, redoStates);
}

void ProcessorSettingsManager::redo()
{
    stepTo (redoStates, undoStates);
}

void ProcessorSettingsManager::swapCompareState()
{
    auto current = takeSnapshot();
    // With a null compareState nothing is restored, yet compareState still becomes the current
    // snapshot.
    restoreState (compareState);
    compareState = std::move (current);
}

bool ProcessorSettingsManager::storeCompareState()
{
    // Fails when no compare stream exists yet.
    return storeState (compareState);
}

} // namespace rimo
