/*
 * Turns processor state into preset XML and back. A "Preset" element holds "ParameterSettings",
 * with one "Parameter" child per registered index plus processor-id and optional preset-name
 * attributes, and "CustomData", with one child per item whose bytes sit in a JUCE base-64
 * "binaryData" attribute. Loading validates everything through `checkPreset` before changing
 * anything: the processor id must be accepted and every custom block must decode. Only then does
 * it reset to defaults and apply. The helpers in the anonymous namespace guard the number and text
 * parsing that reads file contents.
 */
#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/presets/PresetFile.h"
#include "framework/values/Utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace rimo
{
namespace
{
    /** JUCE's base-64 form of a block: the byte count, ".", 6 bits a character.
        JUCE itself trusts the count and allocates it, so it is checked against
        the characters first. */
    bool decodeBinaryData (const juce::String& text, juce::MemoryBlock& block)
    {
        // Empty text leaves the block empty and counts as success.
        if (text.isEmpty())
            return true;

        const int dot = text.indexOfChar ('.');

        // Ten digits at most, so JUCE's own int32 reading of the count cannot wrap.
        if (dot <= 0 || dot > 10 || ! text.substring (0, dot).containsOnly ("0123456789"))
            return false;

        // At most ten digits here, so the int64 value is exact.
        const auto count = text.substring (0, dot).getLargeIntValue();
        const auto characters = static_cast<std::int64_t> (text.length() - dot - 1);

        // Each character carries 6 bits: "3.abcd" has 4 characters, 4 * 6 / 8 + 1 = 4, so a count
        // up to 4 passes while "100.abcd" is refused.
        if (count > characters * 6 / 8 + 1)
            return false;

        return block.fromBase64Encoding (text);
    }

    /** A decimal integer after optional white space and sign, up to the first
        other character; no digits read as 0. Nothing for a value beyond int32. */
    std::optional<std::int32_t> readDecimalInteger (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        // The sign is noted before it is skipped; "+" and "-" alone read as 0.
        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        std::int64_t value = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + static_cast<std::int64_t> (*p - '0');

            // Stopping here keeps a long run of digits from overflowing int64. One above the int32
            // maximum is let through so that "-2147483648" can still be read.
            if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t { 1 })
                return std::nullopt;
        }

        value = negative ? -value : value;

        // "2147483648" without a minus sign ends up here and is refused. "  -12abc" reads as -12.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;

        return static_cast<std::int32_t> (value);
    }

    /** The first child named name in any letter case. JUCE's getChildByName does
        the same but asserts in debug builds when the case differs. */
    const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* name)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (name))
                return child;

        return nullptr;
    }

    /** A value as a parameter takes it: nothing when not finite, else clamped to
        the float range (converting a larger double to float is undefined). */
    std::optional<float> toParameterValue (double value)
    {
        if (! std::isfinite (value))
            return std::nullopt;

        constexpr double largest = std::numeric_limits<float>::max();
        // For example 1e300 becomes the largest float and -1e300 its negative.
        return static_cast<float> (juce::jlimit (-largest, largest, value));
    }
}

std::unique_ptr<juce::XmlElement> ProcessorSettingsManager::createPresetXml (const juce::String& presetName) const
{
    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    auto* parameterSettings = preset->createNewChildElement ("ParameterSettings");

    // Indices with no registered parameter are skipped, so "id" values can have gaps.
    for (std::int32_t i = 0; i < processor->getNumParameters(); ++i)
    {
        if (! processor->hasParameter (i))
            continue;

        const auto info = processor->getParameterInfo (i);
        auto* parameter = parameterSettings->createNewChildElement ("Parameter");
        // The id is the parameter index that `applyParameters` reads back.
        parameter->setAttribute ("id", i);
        parameter->setAttribute ("unit", files::fromUtf8 (info.unit));
        parameter->setAttribute ("value", static_cast<double> (processor->getParameterValue (i)));
        parameter->setAttribute ("name", files::fromUtf8 (info.name));
    }

    // `checkPreset` compares this id with `acceptedProcessorIds` on load.
    parameterSettings->setAttribute ("processor-id", files::fromUtf8 (processor->getProcessorId().toString()));

    // `savePresetFile` passes an empty name, so the attribute is left out and the name comes from
    // the file name on load.
    if (presetName.isNotEmpty())
        parameterSettings->setAttribute ("preset-name", presetName);

    // release() hands ownership of the element to preset.
    preset->addChildElement (createCustomDataXml().release());
    return preset;
}

std::unique_ptr<juce::XmlElement> ProcessorSettingsManager::createCustomDataXml() const
{
    auto customDataXml = std::make_unique<juce::XmlElement> ("CustomData");
    std::vector<audio::CustomDataItem> items;
    auto* customData = getCustomDataProcessor();

    // With no custom-data processor, or when `getCustomData` fails, the element stays empty.
    if (customData == nullptr || ! customData->getCustomData (items))
        return customDataXml;

    for (const auto& item : items)
    {
        const auto name = files::fromUtf8 (item.name);

        // The item name becomes the tag name, so items whose names are not valid XML names are
        // dropped.
        if (! juce::XmlElement::isValidXmlName (name))
            continue;

        juce::MemoryBlock bytes;

        // A null or empty data stream still gets an element, with an empty block encoded.
        if (item.data != nullptr && item.data->getTotalLength() > 0)
            bytes.append (item.data->getData(), static_cast<std::size_t> (item.data->getTotalLength()));

        customDataXml->createNewChildElement (name)->setAttribute ("binaryData", bytes.toBase64Encoding());
    }

    return customDataXml;
}

bool ProcessorSettingsManager::applyPresetXml (const juce::XmlElement& preset)
{
    try
    {
        const auto* parameterSettings = findChild (preset, "ParameterSettings");
        const auto* customDataXml = findChild (preset, "CustomData");
        std::vector<audio::CustomDataItem> items;

        // Every check runs before any state changes, so a refused preset leaves the processor as
        // it was.
        if (processor == nullptr || parameterSettings == nullptr || ! checkPreset (*parameterSettings, customDataXml, items))
            return false;

        // Parameters the preset does not mention end at their defaults, and custom data is
        // cleared.
        resetToDefaults();

        // When `handlePresetXml` takes the preset, the preset name, parameters and custom data
        // below are skipped.
        if (handlePresetXml (preset))
        {
            processor->notifyStateLoaded();
            return true;
        }

        const auto presetName = parameterSettings->getStringAttribute ("preset-name");

        if (presetName.isNotEmpty())
            setCurrentPresetName (presetName);

        // Parameters are applied and notified before the custom data is set.
        applyParameters (*parameterSettings);
        processor->notifyStateLoaded();

        // items were filled by `checkPreset`; it leaves them empty when there is no custom-data
        // processor.
        if (customDataXml != nullptr)
            if (auto* customData = getCustomDataProcessor())
                customData->setCustomData (items);

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ProcessorSettingsManager::isAcceptedPresetXml (const juce::XmlElement& preset) const
{
    try
    {
        const auto* parameterSettings = findChild (preset, "ParameterSettings");
        std::vector<audio::CustomDataItem> items;
        // The same checks as `applyPresetXml`, with the decoded items thrown away.
        return processor != nullptr && parameterSettings != nullptr && checkPreset (*parameterSettings, findChild (preset, "CustomData"), items);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ProcessorSettingsManager::checkPreset (const juce::XmlElement& parameterSettings, const juce::XmlElement* customDataXml,
                                            std::vector<audio::CustomDataItem>& items) const
{
    const auto processorId = parameterSettings.getStringAttribute ("processor-id");

    // A missing or empty processor-id is accepted for any processor.
    if (processorId.isNotEmpty())
    {
        Guid id;

        try
        {
            // An id that cannot be parsed refuses the preset.
            id = Guid::fromString (processorId.toStdString());
        }
        catch (const std::logic_error&)
        {
            return false;
        }

        // The id must be one added through `addAcceptedProcessorId`.
        if (std::find (acceptedProcessorIds.begin(), acceptedProcessorIds.end(), id) == acceptedProcessorIds.end())
            return false;
    }

    // Custom data is not checked when nothing would receive it.
    if (customDataXml == nullptr || getCustomDataProcessor() == nullptr)
        return true;

    for (const auto* child : customDataXml->getChildIterator())
    {
        juce::MemoryBlock bytes;

        if (! decodeBinaryData (child->getStringAttribute ("binaryData"), bytes))
            return false;

        // Items are appended in XML order, with the tag name as the item name; callers pass a
        // fresh vector.
        items.push_back ({ child->getTagName().toStdString(), files::makeMemoryStream (bytes.getData(), bytes.getSize()) });
    }

    return true;
}

void ProcessorSettingsManager::applyParameters (const juce::XmlElement& parameterSettings)
{
    for (const auto* parameter : parameterSettings.getChildIterator())
    {
        // Children without an "id" attribute are ignored.
        if (! parameter->hasAttribute ("id"))
            continue;

        const auto index = readDecimalInteger (parameter->getStringAttribute ("id"));
        // A missing "value" reads as 0.0.
        const auto value = toParameterValue (parameter->getDoubleAttribute ("value", 0.0));

        // Ids that are non-numeric, negative, outside int32 or unregistered are skipped. Each
        // value is set as its own gesture.
        if (index.has_value() && *index >= 0 && value.has_value() && processor->hasParameter (*index))
            processor->setParameterValueAsGesture (*index, *value);
    }
}

bool ProcessorSettingsManager::restoreCustomData (const juce::XmlElement& customDataXml)
{
    auto* customData = getCustomDataProcessor();
    std::vector<audio::CustomDataItem> items;

    for (const auto* child : customDataXml.getChildIterator())
    {
        juce::MemoryBlock bytes;

        // Fails on the first undecodable block, or on any child when there is no custom-data
        // processor.
        if (customData == nullptr || ! decodeBinaryData (child->getStringAttribute ("binaryData"), bytes))
            return false;

        items.push_back ({ child->getTagName().toStdString(), files::makeMemoryStream (bytes.getData(), bytes.getSize()) });
    }

    // With no children this passes an empty list when a processor exists, and fails when none
    // does.
    return customData != nullptr && customData->setCustomData (items);
}

void ProcessorSettingsManager::resetToDefaults()
{
    if (processor == nullptr)
        return;

    for (std::int32_t i = 0; i < processor->getNumParameters(); ++i)
        if (processor->hasParameter (i))
            processor->resetParameter (i);

    // An empty list clears all custom data.
    if (auto* customData = getCustomDataProcessor())
        customData->setCustomData ({});
}

bool ProcessorSettingsManager::loadPresetFile (const juce::File& file, const juce::String& presetName)
{
    try
    {
        // A file that cannot be read gives a null element and false.
        const auto preset = readPresetXmlFile (file);

        if (preset == nullptr || ! applyPresetXml (*preset))
            return false;

        // This overrides any preset-name that `applyPresetXml` set: the caller's name wins, then
        // the file name.
        setCurrentPresetName (presetName.isNotEmpty() ? presetName : file.getFileNameWithoutExtension());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ProcessorSettingsManager::loadPresetFromPath (const juce::String& path, const juce::String& presetName)
{
    // The reset path is compared first, since it is not required to be absolute.
    if (path == resetPresetPath)
    {
        loadResetPreset();
        return true;
    }

    // A relative path would be resolved against the process's current directory,
    // which belongs to the host.
    if (! juce::File::isAbsolutePath (path))
        return false;

    return loadPresetFile (juce::File (path), presetName);
}

bool ProcessorSettingsManager::savePresetFile (const juce::File& file)
{
    // No preset name is written into the file.
    const auto preset = createPresetXml ({});

    if (! writePresetXmlFile (*preset, file))
        return false;

    // Assigned only after the write succeeded.
    currentPresetName = file.getFileNameWithoutExtension();
    return true;
}

void ProcessorSettingsManager::addAcceptedProcessorId (const Guid& processorId)
{
    // Duplicates are not filtered; each copy is searched the same way.
    acceptedProcessorIds.push_back (processorId);
}

} // namespace rimo
