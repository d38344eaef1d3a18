#include "host/ProcessorWrapper.h"

#include "framework/processor/BaseCustomData.h"
#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "framework/streams/MemoryStream.h"
#include "framework/processor/ProcessorState.h"
#include "host/HostEnvironment.h"
#include "host/ParameterWrapper.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/SystemLanguage.h"
#include "platform/kit/Kit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <limits>

namespace rimo
{
namespace
{
    constexpr const char* makerName = "Rimo Digital";
    constexpr const char* editorName = "Sonfield";
    constexpr int headerBytes = 12;

    // JUCE channel type -> speaker type; every other JUCE type has no speaker type.
    constexpr std::array<std::pair<int, std::int32_t>, 24> speakerTypes { {
        { juce::AudioChannelSet::left, 2 },
        { juce::AudioChannelSet::right, 3 },
        { juce::AudioChannelSet::centre, 4 },
        { juce::AudioChannelSet::LFE, 5 },
        { juce::AudioChannelSet::leftSurround, 6 },
        { juce::AudioChannelSet::rightSurround, 7 },
        { juce::AudioChannelSet::leftCentre, 8 },
        { juce::AudioChannelSet::rightCentre, 9 },
        { juce::AudioChannelSet::centreSurround, 10 },
        { juce::AudioChannelSet::leftSurroundSide, 13 },
        { juce::AudioChannelSet::rightSurroundSide, 14 },
        { juce::AudioChannelSet::topMiddle, 19 },
        { juce::AudioChannelSet::topFrontLeft, 15 },
        { juce::AudioChannelSet::topFrontCentre, 16 },
        { juce::AudioChannelSet::topFrontRight, 17 },
        { juce::AudioChannelSet::topRearLeft, 21 },
        { juce::AudioChannelSet::topRearCentre, 22 },
        { juce::AudioChannelSet::topRearRight, 23 },
        { juce::AudioChannelSet::leftSurroundRear, 6 },
        { juce::AudioChannelSet::rightSurroundRear, 7 },
        { juce::AudioChannelSet::wideLeft, 11 },
        { juce::AudioChannelSet::wideRight, 12 },
        { juce::AudioChannelSet::topSideLeft, 24 },
        { juce::AudioChannelSet::topSideRight, 25 },
    } };

    std::int32_t speakerTypeOf (juce::AudioChannelSet::ChannelType type)
    {
        for (const auto& [juceType, speakerType] : speakerTypes)
            if (juceType == type)
                return speakerType;

        return 0;
    }

    template <typename T>
    void writeLittleEndian (files::BinaryOutputStream& out, T value)
    {
        std::array<std::uint8_t, sizeof (T)> bytes {};
        auto bits = static_cast<std::make_unsigned_t<T>> (value);

        for (auto& byte : bytes)
        {
            byte = static_cast<std::uint8_t> (bits & 0xff);
            bits = static_cast<std::make_unsigned_t<T>> (bits >> 8);
        }

        out.write (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    }

    /** False, with value untouched, when fewer than sizeof (T) bytes are left. */
    template <typename T>
    bool readLittleEndian (files::BinaryInputStream& in, T& value)
    {
        std::array<std::uint8_t, sizeof (T)> bytes {};

        if (in.read (bytes.data(), static_cast<std::int32_t> (bytes.size())) != static_cast<std::int32_t> (bytes.size()))
            return false;

        std::make_unsigned_t<T> bits = 0;

        for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
            bits = static_cast<std::make_unsigned_t<T>> ((bits << 8) | *byte);

        value = static_cast<T> (bits);
        return true;
    }

    std::int64_t bytesLeft (files::BinaryInputStream& in)
    {
        return in.getTotalLength() - in.getPosition();
    }

    // Decoding stops at the terminator std::string keeps after its bytes, so a
    // multi-byte sequence cut off at the end cannot make JUCE read past them.
    juce::String fromUtf8Bytes (const std::string& bytes)
    {
        return juce::String::fromUTF8 (bytes.c_str());
    }

    juce::String withoutBlanksAndColons (const juce::String& text)
    {
        return text.removeCharacters (" :");
    }

    bool channelSetHasSpeakers (const juce::AudioChannelSet& set)
    {
        const auto types = set.getChannelTypes();
        return std::any_of (types.begin(), types.end(),
                            [] (auto type) { return type < juce::AudioChannelSet::discreteChannel0; });
    }

    // A stored code names a file, so only the characters of language codes pass.
    bool isPlausibleLanguageCode (const juce::String& code)
    {
        return code.isNotEmpty() && code.length() <= 16
            && code.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    }

    std::unique_ptr<juce::LocalisedStrings> loadTranslations (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() > ProcessorWrapper::maxTranslationFileBytes)
            return nullptr;

        return std::make_unique<juce::LocalisedStrings> (file.loadFileAsString(), false);
    }
}

ProcessorWrapper::ProcessorWrapper (std::shared_ptr<audio::BaseAudioProcessor> processorToWrap, const juce::String& suite,
                                    const juce::String& product, const juce::String& versionText, const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      productName (product),
      suiteName (suite),
      majorVersion (versionText.upToFirstOccurrenceOf (".", false, false).getIntValue()),
      version (versionText),
      processor (std::move (processorToWrap))
{
    settingsFile = createPropertiesFile();
    processor->setProperty (suiteNameProperty, suiteName.toStdString());
    initialiseLanguage();
    processor->addListener (this);

    try
    {
        createParameterWrappers();
        loadProcessorSettings();
    }
    catch (...)
    {
        // The destructor will not run; the processor must not keep calling us.
        processor->removeListener (this);
        throw;
    }
}

ProcessorWrapper::~ProcessorWrapper()
{
    try
    {
        // The framework's codes pass through the translation hook; the file keeps
        // the code itself, so the next start finds the language again.
        localization::setTranslationFunction ({});
        const auto code = localization::getCurrentLanguageCode();
        localization::setTranslationFunction (translateText);

        settingsFile->setValue (uiLanguageKey, juce::String (code));
        saveProcessorSettings();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what();
    }

    processor->removeListener (this);
}

//==============================================================================
const juce::String ProcessorWrapper::getName() const
{
    return juce::String (makerName) + " " + productName;
}

juce::String ProcessorWrapper::getProductName() const
{
    return productName;
}

double ProcessorWrapper::getTailLengthSeconds() const
{
    return 0.0;
}

bool ProcessorWrapper::acceptsMidi() const
{
    return false;
}

bool ProcessorWrapper::producesMidi() const
{
    return false;
}

int ProcessorWrapper::getVersionNumber() const
{
    return versionNumberOf (version);
}

int ProcessorWrapper::versionNumberOf (const juce::String& versionText)
{
    const auto parts = juce::StringArray::fromTokens (versionText, ".", "");
    return parts[0].getIntValue() * 65536 + parts[1].getIntValue() * 256 + parts[2].getIntValue();
}

std::shared_ptr<audio::BaseAudioProcessor> ProcessorWrapper::getProcessor() const
{
    return processor;
}

void ProcessorWrapper::createParameterWrappers()
{
    for (std::int32_t index = 0; index < processor->getNumParameters(); ++index)
    {
        if (! processor->hasParameter (index))
            continue;

        auto parameter = std::make_unique<ParameterWrapper> (processor, index);
        parameterWrappers[index] = parameter.get();
        addParameter (parameter.release());
    }
}

//==============================================================================
void ProcessorWrapper::prepareToPlay (double sampleRateHz, int maximumBlockSize)
{
    processor->setMaximumBlockSize (maximumBlockSize);

    const auto layout = getBusesLayout();
    const auto input = makeSignalFormat (layout.getMainInputChannelSet(), sampleRateHz);
    const auto output = makeSignalFormat (layout.getMainOutputChannelSet(), sampleRateHz);

    if (input.getNumChannels() == 0 || output.getNumChannels() == 0)
    {
        setSingleChannelFormats (input, output);
    }
    else
    {
        if (processor->getInputFormat() != input || processor->getOutputFormat() != output)
            processor->setSignalFormats (input, output);

        processor->reset();
        reportLatency();
    }

    // Built in both cases: a block may follow a prepare that saw no channels.
    rebuildOutputFifos();
}

void ProcessorWrapper::releaseResources()
{
}

void ProcessorWrapper::reset()
{
    processor->reset();
    blockDelay = processor->getLatencyInfo().blockDelay;
    restartOutputFifos();
}

void ProcessorWrapper::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockInternal (buffer, false);
}

void ProcessorWrapper::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockInternal (buffer, true);
}

void ProcessorWrapper::processBlockInternal (juce::AudioBuffer<float>& buffer, bool bypass)
{
    const kit::ScopedDenormalsFlushed denormalsFlushed;

    if (buffer.getNumSamples() <= 0)
        return;

    try
    {
        followLatencyInfo();

        if (processor->getInputFormat().getNumChannels() != getChannelCountOfBus (true, 0))
        {
            buffer.clear();
            return;
        }

        copyOutputsToBuffer (buffer, processBuses (buffer, bypass));
    }
    catch (const std::exception& e)
    {
        silenceAfterFailure (buffer, e.what());
    }
    catch (...)
    {
        silenceAfterFailure (buffer, "Unknown exception while processing");
    }
}

void ProcessorWrapper::silenceAfterFailure (juce::AudioBuffer<float>& buffer, const char* message)
{
    std::cerr << message;
    buffer.clear();

    // The block never reached the FIFOs, and a processor working in blocks may hold
    // part of one: both start over, so the output stays exactly as late as the host
    // was told.
    try
    {
        reset();
    }
    catch (const std::exception&)
    {
    }
}

void ProcessorWrapper::followLatencyInfo()
{
    const auto info = processor->getLatencyInfo();

    if (info.blockDelay + info.latency != reportedLatency)
    {
        reportedLatency = info.blockDelay + info.latency;
        setLatencySamples (reportedLatency);
    }

    if (info.blockDelay != blockDelay)
    {
        blockDelay = info.blockDelay;
        for (auto& fifo : outputFifos)
            fifo.clear();
        processor->reset();
        primeOutputFifos();
    }
}

std::vector<audio::Signal<float>> ProcessorWrapper::processBuses (juce::AudioBuffer<float>& buffer, bool bypass)
{
    const auto numSamples = buffer.getNumSamples();
    std::vector<audio::Signal<float>> inputs;

    for (int bus = 0; bus < getBusCount (true); ++bus)
    {
        const auto view = getBusBuffer (buffer, true, bus);
        audio::Signal<float> input (view.getNumChannels(), numSamples);

        for (int c = 0; c < view.getNumChannels(); ++c)
            kit::copy (view.getReadPointer (c), input.getWritePointer (c), numSamples);

        inputs.push_back (std::move (input));
    }

    std::vector<audio::Signal<float>> outputs;

    if (inputs.size() == 1 && getBusCount (false) == 1)
        outputs.push_back (processor->processSignal (inputs.front(), bypass));
    else
        processor->processSignals (inputs, outputs, bypass);

    return outputs;
}

void ProcessorWrapper::copyOutputsToBuffer (juce::AudioBuffer<float>& buffer, const std::vector<audio::Signal<float>>& outputs)
{
    const auto numSamples = buffer.getNumSamples();

    for (int bus = 0; bus < getBusCount (false); ++bus)
    {
        const auto index = static_cast<std::size_t> (bus);
        const auto result = alignOutput (index, index < outputs.size() ? outputs[index] : audio::Signal<float>(), numSamples);
        auto view = getBusBuffer (buffer, false, bus);

        for (int c = 0; c < view.getNumChannels(); ++c)
        {
            if (result.hasData() && result.getNumChannels() > 0 && result.getNumSamples() >= numSamples)
                view.copyFrom (c, 0, result.getReadPointer (std::min (c, result.getNumChannels() - 1)), numSamples);
            else
                view.clear (c, 0, numSamples);
        }
    }
}

audio::Signal<float> ProcessorWrapper::alignOutput (std::size_t bus, const audio::Signal<float>& output, int numSamples)
{
    if (blockDelay > 0)
    {
        // A bus without a FIFO stays silent rather than reading past the list.
        if (bus >= outputFifos.size())
            return {};

        auto& fifo = outputFifos[bus];
        fifo.push (output);
        return fifo.getNumSamples() >= numSamples ? fifo.read (numSamples) : audio::Signal<float>();
    }

    if (output.getNumSamples() >= numSamples)
        return output;

    audio::Signal<float> padded (output.getNumChannels(), numSamples, 0.0f);
    padded.copyFrom (0, output);
    return padded;
}

void ProcessorWrapper::setSingleChannelFormats (const audio::SignalFormat& input, const audio::SignalFormat& output)
{
    auto singleInput = input;
    auto singleOutput = output;
    singleInput.setLayout (1);
    singleOutput.setLayout (1);
    processor->setSignalFormats (singleInput, singleOutput);
}

void ProcessorWrapper::reportLatency()
{
    const auto info = processor->getLatencyInfo();
    reportedLatency = info.blockDelay + info.latency;
    setLatencySamples (reportedLatency);
}

void ProcessorWrapper::rebuildOutputFifos()
{
    outputFifos.clear();
    outputFifos.resize (static_cast<std::size_t> (std::max (0, getBusCount (false))));
    primeOutputFifos();
}

void ProcessorWrapper::restartOutputFifos()
{
    for (auto& fifo : outputFifos)
        fifo.clear();

    primeOutputFifos();
}

void ProcessorWrapper::primeOutputFifos()
{
    if (blockDelay <= 0)
        return;

    const audio::Signal<float> silence (getChannelCountOfBus (false, 0), blockDelay, 0.0f);

    for (auto& fifo : outputFifos)
        fifo.push (silence);
}

bool ProcessorWrapper::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (layout.inputBuses.size() > processor->getMaxInputBuses() || layout.outputBuses.size() > processor->getMaxOutputBuses())
        return false;

    const auto name = HostEnvironment::getHostApplicationName();
    const auto path = HostEnvironment::getHostApplicationPath();
    const bool narrowHost = name.containsIgnoreCase ("edius")
                         || (name.containsIgnoreCase ("adobe premiere") && path.containsIgnoreCase ("cs"));
    const auto channelCap = narrowHost ? 2 : maxChannels;

    const auto inSet = layout.getMainInputChannelSet();
    const auto outSet = layout.getMainOutputChannelSet();

    if (inSet.size() == 0 || outSet.size() == 0)
        return false;

    if (inSet != outSet && (name.containsIgnoreCase ("live") || ! processor->supportsDifferentInOutFormats()))
        return false;

    if (inSet.size() > channelCap || outSet.size() > channelCap)
        return false;

    return channelSetHasSpeakers (inSet) && channelSetHasSpeakers (outSet);
}

audio::SignalFormat ProcessorWrapper::makeSignalFormat (const juce::AudioChannelSet& set, double sampleRateHz)
{
    audio::SignalFormat format;
    format.setLayout (set.size());
    format.sampleRate = sampleRateHz;

    for (int channel = 0; channel < set.size(); ++channel)
        format.setChannelType (channel, speakerTypeOf (set.getTypeOfChannel (channel)));

    return format;
}

//==============================================================================
juce::AudioProcessorEditor* ProcessorWrapper::createEditor()
{
    return nullptr;
}

bool ProcessorWrapper::hasEditor() const
{
    return false;
}

void ProcessorWrapper::updateTrackProperties (const TrackProperties& properties)
{
    processor->setProperty (trackNameProperty, properties.name.toStdString());
    processor->setProperty (trackColourProperty, Variant (static_cast<std::uint32_t> (properties.colour.getARGB())), true);
}

//==============================================================================
ProcessorSettingsManager* ProcessorWrapper::getSettingsManager() const
{
    return dynamic_cast<ProcessorSettingsManager*> (processor.get());
}

int ProcessorWrapper::getNumPrograms()
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getNumPresets() : 0;
}

int ProcessorWrapper::getCurrentProgram()
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getCurrentPresetIndex() : 0;
}

void ProcessorWrapper::setCurrentProgram (int index)
{
    if (millisecondCounter() - lastStateLoadTime < programChangeHoldOffMs)
        return;

    if (auto* manager = getSettingsManager(); manager != nullptr && index >= 0 && index < manager->getNumPresets())
        manager->loadPreset (index);
}

const juce::String ProcessorWrapper::getProgramName (int index)
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getPresetName (index) : juce::String();
}

void ProcessorWrapper::changeProgramName (int index, const juce::String& newName)
{
    if (auto* manager = getSettingsManager())
        manager->renamePreset (index, wrapperType == wrapperType_VST ? utf8FromByteCharacters (newName) : newName);
}

juce::String ProcessorWrapper::utf8FromByteCharacters (const juce::String& text)
{
    std::string bytes;

    for (const auto character : text)
    {
        if (character > 0xff)
            return text;

        bytes.push_back (static_cast<char> (character));
    }

    if (! juce::CharPointer_UTF8::isValidString (bytes.c_str(), static_cast<int> (bytes.size())))
        return text;

    return fromUtf8Bytes (bytes);
}

//==============================================================================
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
        readStateChunk (in);
    }

    lastStateLoadTime = millisecondCounter();
}

void ProcessorWrapper::writeStateChunk (juce::OutputStream& out)
{
    const auto chunk = std::make_shared<files::MemoryStream>();
    writeLittleEndian (*chunk, chunkMagic);
    writeLittleEndian (*chunk, productCode);
    writeLittleEndian (*chunk, static_cast<std::int32_t> (getVersionNumber()));
    processor->saveState (chunk);
    writeLittleEndian (*chunk, presetNameTag);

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

    const auto chunk = std::make_shared<files::MemoryStream>();
    chunk->write (bytes.data(), static_cast<std::int32_t> (length));
    chunk->setPosition (0);

    std::int32_t magic = 0, code = 0, chunkVersion = 0;
    readLittleEndian (*chunk, magic);
    readLittleEndian (*chunk, code);
    readLittleEndian (*chunk, chunkVersion);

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

    if (bytesLeft (in) == 0)
        return true;

    if (! readLittleEndian (in, tag))
        return false;

    if (tag == presetNameTag)
    {
        std::int32_t length = 0;

        if (! readLittleEndian (in, length) || length < 0 || length > bytesLeft (in))
            return false;

        std::string bytes (static_cast<std::size_t> (length), '\0');
        in.read (bytes.data(), length);
        name = fromUtf8Bytes (bytes);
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

//==============================================================================
juce::String ProcessorWrapper::getSettingsApplicationName() const
{
    const auto last = suiteName.getLastCharacter();
    const auto name = juce::CharacterFunctions::isLetterOrDigit (last) ? suiteName : suiteName + juce::String (majorVersion);
    return withoutBlanksAndColons (name);
}

std::unique_ptr<juce::PropertiesFile> ProcessorWrapper::createPropertiesFile() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = getSettingsApplicationName();
    options.filenameSuffix = "prop";
    options.folderName = makerName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // The folder comes from our platform layer (XDG on Linux), not JUCE's default.
    const auto userFolder = platform::getUserApplicationDataFolder();
    const auto file = userFolder.empty() ? juce::File()
                                         : juce::File (juce::String (userFolder))
                                               .getChildFile (options.folderName)
                                               .getChildFile (options.applicationName + "." + options.filenameSuffix);
    return std::make_unique<juce::PropertiesFile> (file, options);
}

juce::String ProcessorWrapper::getProcessorSettingsKey() const
{
    return juce::String (processor->getName()).replaceCharacter (' ', '-') + "-Processor-Settings";
}

ProcessorWrapper::PersistentProperties ProcessorWrapper::getPersistentProperties() const
{
    PersistentProperties list;

    if (auto* manager = getSettingsManager())
        manager->getPersistentProperties (list);

    return list;
}

void ProcessorWrapper::storeSettingsElement (const juce::String& elementName, const juce::String& key,
                                             const PropertyContainer& container, const PersistentProperties& list)
{
    juce::XmlElement element (elementName);

    for (const auto& [textKey, id] : list)
        if (const auto value = container.getVariant (id); ! value.isEmpty())
            element.createNewChildElement (juce::String (textKey))->setAttribute ("val", juce::String (value.toString()));

    settingsFile->setValue (key, &element);
}

void ProcessorWrapper::applySettingsElement (const juce::String& key, PropertyContainer& container, const PersistentProperties& list)
{
    std::map<std::string, std::int32_t> ids;

    for (const auto& [textKey, id] : list)
        ids[textKey] = id;

    const auto stored = settingsFile->getXmlValue (key);

    if (stored == nullptr)
        return;

    for (const auto* child : stored->getChildIterator())
    {
        const auto id = ids.find (child->getTagName().toStdString());

        if (id == ids.end())
            continue;

        try
        {
            const auto value = container.getVariant (id->second);

            if (value.isEmpty())
                continue;

            value.fromString (child->getStringAttribute ("val").toStdString());
            container.setProperty (id->second, value, true);
        }
        catch (const std::exception&)
        {
            // This value is damaged or of another type; the others still apply.
        }
    }
}

void ProcessorWrapper::saveProcessorSettings()
{
    const auto list = getPersistentProperties();

    if (! list.empty())
        storeSettingsElement ("PROCESSOR-SETTINGS", getProcessorSettingsKey(), *processor, list);
}

void ProcessorWrapper::loadProcessorSettings()
{
    applySettingsElement (getProcessorSettingsKey(), *processor, getPersistentProperties());
}

juce::File ProcessorWrapper::getTranslationFile (const juce::String& name, const juce::String& languageCode)
{
    const auto commonFolder = platform::getCommonApplicationDataFolder();

    if (commonFolder.empty())
        return {};

    return juce::File (juce::String (commonFolder))
        .getChildFile (makerName)
        .getChildFile (name.replaceCharacter (':', ' '))
        .getChildFile ("Localization")
        .getChildFile (withoutBlanksAndColons (name) + "_" + languageCode + ".loc");
}

std::string ProcessorWrapper::translateText (const std::string& text)
{
    return juce::translate (juce::String (text)).toStdString();
}

juce::String ProcessorWrapper::getStoredLanguageCode() const
{
    const auto stored = settingsFile->getValue (uiLanguageKey);
    return isPlausibleLanguageCode (stored) ? stored : juce::String (platform::getSystemLanguageCode());
}

void ProcessorWrapper::initialiseLanguage()
{
    const auto code = getStoredLanguageCode();
    auto file = getTranslationFile (juce::String (processor->getName()), code);

    if (! file.existsAsFile() && processor->hasProperty<std::string> (suiteNameProperty))
        file = getTranslationFile (juce::String (processor->getProperty<std::string> (suiteNameProperty)), code);

    if (! file.existsAsFile())
        file = getTranslationFile (editorName, code);

    getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::languageFromCode (code.toStdString()));
    juce::LocalisedStrings::setCurrentMappings (loadTranslations (file).release());
    localization::setTranslationFunction (translateText);
}

//==============================================================================
void ProcessorWrapper::parameterInfoChanged (std::int32_t index)
{
    if (const auto parameter = parameterWrappers.find (index); parameter != parameterWrappers.end())
        parameter->second->refreshInfo();
}

juce::pointer_sized_int ProcessorWrapper::handleVstPluginCanDo (juce::int32, juce::pointer_sized_int, void* text, float)
{
    return text != nullptr && std::strcmp (static_cast<const char*> (text), "wantsChannelCountNotifications") == 0 ? 1 : 0;
}

juce::pointer_sized_int ProcessorWrapper::handleVstManufacturerSpecific (juce::int32, juce::pointer_sized_int, void*, float)
{
    return 0;
}

} // namespace rimo
