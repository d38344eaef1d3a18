/*
 * Loads a VST 2 module with dlopen, creates its effect through VSTPluginMain and then drives it
 * through the effect record's dispatcher, parameter and process function pointers; every such call
 * goes through record(), which throws once close() has cleared the effect. The module calls back
 * into hostCallback, which finds the host through the record's user field, or through a
 * thread-local pointer while the effect is still being created. Each callback is logged under
 * callbackLock, with whether it arrived on hostThread, and the tests read that log through
 * getCallbacks and waitForCallback. engineLock makes time and process-level queries wait while
 * another thread changes the sample rate, block size or resume state. After callBackFromCallbacks,
 * callbacks re-enter the effect, so a host that calls back from inside its callbacks can be
 * tested.
 */
#include "tests/host/Vst2Host.h"

#include "host/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace rimo::test
{
namespace
{
    // hostCallback is declared with std::intptr_t, so its address only matches FST's
    // audioMasterCallback type if FST's pointer-sized integer is that same type.
    static_assert (std::is_same_v<t_fstPtrInt, std::intptr_t>,
                   "the host callback is handed to the module as a plain function pointer");

    using EntryPoint = AEffect* (*) (audioMasterCallback);

    // The host that is creating an effect: callbacks arrive before the effect record
    // can carry a pointer back to its host.
    thread_local Vst2Host* hostBeingCreated = nullptr;

    // Modules write more than the nominal 8 or 64 characters, so hosts hand out
    // generous text buffers. The buffers a module hands to the host are only
    // guaranteed the nominal 64.
    constexpr std::size_t textBufferSize = 256;
    // Used for the vendor and product strings that answer() writes into the module's own buffers.
    constexpr std::size_t moduleTextBufferSize = 64;

    // FST declares the speaker list as a flexible array: the record is sized for
    // its channels here.
    std::vector<unsigned char> speakerArrangement (int channels)
    {
        // Sized as the header plus one VstSpeakerProperties per channel, and zero-filled by the
        // vector; a negative count adds no entries. For example, 2 channels give the header plus
        // two entries.
        std::vector<unsigned char> storage (sizeof (VstSpeakerArrangement)
                                            + (std::size_t) std::max (0, channels) * sizeof (VstSpeakerProperties));
        auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (storage.data());
        // One channel is mono and two are stereo; any other count, including 0, is user-defined.
        arrangement->type = channels == 1 ? kSpeakerArrMono : channels == 2 ? kSpeakerArrStereo
                                                                            : kSpeakerArrUserDefined;
        arrangement->numChannels = channels;
        for (int c = 0; c < channels; ++c)
            arrangement->speakers[c].type = channels == 1 ? kSpeakerM : channels == 2 ? (c == 0 ? kSpeakerL : kSpeakerR)
                                                                                      : 0;
        // The caller must keep this storage alive until the dispatch that uses it returns.
        return storage;
    }

    // A text the effect may read through a plain char pointer.
    std::vector<char> terminatedCopy (const std::string& text)
    {
        // The effect gets a writable, null-terminated pointer; the vector must outlive the
        // dispatch.
        std::vector<char> copy (text.begin(), text.end());
        copy.push_back ('\0');
        return copy;
    }

    void copyText (const char* text, void* destination, std::size_t size)
    {
        auto* out = static_cast<char*> (destination);
        // strncpy copies at most size - 1 bytes, and the next line terminates a text that fills
        // them; size must be at least 1.
        std::strncpy (out, text, size - 1);
        out[size - 1] = '\0';
    }
} // namespace

bool Vst2Host::Callback::isParameterNotification() const noexcept
{
    return opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit;
}

Vst2Host::Vst2Host (const std::string& modulePath)
{
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols out of the global namespace, so two modules loaded at once don't share
    // symbols.
    module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        // dlerror may return null, in which case "?" stands in for the reason.
        const auto* reason = dlerror();
        throw std::runtime_error ("cannot load " + modulePath + ": " + (reason != nullptr ? reason : "?"));
    }

    const auto entryPoint = reinterpret_cast<EntryPoint> (dlsym (module, "VSTPluginMain"));
    if (entryPoint != nullptr)
    {
        // Callbacks made during creation come before effect->user is set; this thread-local
        // pointer lets hostCallback route them to this host, and it is cleared straight after.
        hostBeingCreated = this;
        effect = entryPoint (&Vst2Host::hostCallback);
        hostBeingCreated = nullptr;
    }

    // A missing entry point and a record without the VST magic both end here; the message tells
    // them apart by entryPoint. The module is closed here because a throwing constructor runs no
    // destructor.
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        dlclose (module);
        throw std::runtime_error (modulePath + (entryPoint == nullptr ? " has no VSTPluginMain" : " created no effect"));
    }

    // From now on hostCallback finds this host through the record, on any thread.
    effect->user = this;
}

Vst2Host::~Vst2Host()
{
    // Skipped after an explicit close(), which has already cleared effect; otherwise a resumed
    // effect is suspended before it is closed.
    if (effect != nullptr)
    {
        if (resumed)
            suspend();
        close();
    }
    dlclose (module);
}

void Vst2Host::open()
{
    dispatch (effOpen);
}

void Vst2Host::setSampleRate (float sampleRateHz)
{
    // sampleRate is stored before the dispatch, so a GetSampleRate callback made from inside it
    // already gets the new value.
    const std::lock_guard<std::recursive_mutex> engine (engineLock);
    {
        const std::lock_guard<std::mutex> lock (callbackLock);
        sampleRate = sampleRateHz;
    }
    dispatch (effSetSampleRate, 0, 0, nullptr, sampleRateHz);
}

void Vst2Host::setBlockSize (int maximumSamples)
{
    const std::lock_guard<std::recursive_mutex> engine (engineLock);
    {
        const std::lock_guard<std::mutex> lock (callbackLock);
        blockSize = maximumSamples;
    }
    dispatch (effSetBlockSize, 0, maximumSamples);
}

void Vst2Host::resume()
{
    const std::lock_guard<std::recursive_mutex> engine (engineLock);
    // The flag changes only after the effect returns: a process-level query from another thread
    // waits on engineLock until it is updated, while one made from inside this dispatch on this
    // thread sees the previous state.
    dispatch (effMainsChanged, 0, 1);
    const std::lock_guard<std::mutex> lock (callbackLock);
    resumed = true;
}

void Vst2Host::suspend()
{
    const std::lock_guard<std::recursive_mutex> engine (engineLock);
    dispatch (effMainsChanged, 0, 0);
    const std::lock_guard<std::mutex> lock (callbackLock);
    resumed = false;
}

void Vst2Host::stopProcess()
{
    dispatch (effStopProcess);
}

void Vst2Host::close()
{
    dispatch (effClose);
    // After this every record() call throws, and the destructor only unloads the module.
    effect = nullptr;
}

void Vst2Host::idle()
{
    dispatch (effEditIdle);
}

// These read the record's fields directly and make no dispatcher call.
int Vst2Host::getUniqueId() const { return record().uniqueID; }
int Vst2Host::getVersion() const { return record().version; }
int Vst2Host::getNumInputs() const { return record().numInputs; }
int Vst2Host::getNumOutputs() const { return record().numOutputs; }
int Vst2Host::getNumParameters() const { return record().numParams; }
int Vst2Host::getNumPrograms() const { return record().numPrograms; }
int Vst2Host::getInitialDelay() const { return record().initialDelay; }
bool Vst2Host::canProcessReplacing() const { return (record().flags & effFlagsCanReplacing) != 0; }
bool Vst2Host::storesStateInChunks() const { return (record().flags & effFlagsProgramChunks) != 0; }

// Each of these reads into the 256-byte buffer of dispatchForText.
std::string Vst2Host::getEffectName() { return dispatchForText (effGetEffectName); }
std::string Vst2Host::getVendorName() { return dispatchForText (effGetVendorString); }
std::string Vst2Host::getProductName() { return dispatchForText (effGetProductString); }

int Vst2Host::getVendorVersion()
{
    return (int) dispatch (effGetVendorVersion);
}

int Vst2Host::getCategory()
{
    return (int) dispatch (effGetPlugCategory);
}

int Vst2Host::canDo (const std::string& capability)
{
    auto text = terminatedCopy (capability);
    return (int) dispatch (effCanDo, 0, 0, text.data());
}

std::intptr_t Vst2Host::vendorSpecific (int index, std::intptr_t value, void* pointer, float opt)
{
    return dispatch (effVendorSpecific, index, value, pointer, opt);
}

// Goes through the record's getParameter function pointer, not the dispatcher.
float Vst2Host::getParameter (int index) const
{
    return record().getParameter (effect, index);
}

void Vst2Host::setParameter (int index, float value)
{
    record().setParameter (effect, index, value);
}

std::string Vst2Host::getParameterName (int index) { return dispatchForText (effGetParamName, index); }
std::string Vst2Host::getParameterText (int index) { return dispatchForText (effGetParamDisplay, index); }
std::string Vst2Host::getParameterLabel (int index) { return dispatchForText (effGetParamLabel, index); }

bool Vst2Host::setParameterFromText (int index, const std::string& text)
{
    auto terminated = terminatedCopy (text);
    return dispatch (effString2Parameter, index, 0, terminated.data()) != 0;
}

bool Vst2Host::canBeAutomated (int index)
{
    return dispatch (effCanBeAutomated, index) != 0;
}

int Vst2Host::getProgram()
{
    return (int) dispatch (effGetProgram);
}

// Their VST 2.4 numbers, which FST leaves unknown.
const int Vst2Host::ioChangedOpcode = 13;
const int Vst2Host::updateDisplayOpcode = 42;
// The tests compare logged Callback opcodes against these values.
const int Vst2Host::beginEditOpcode = audioMasterBeginEdit;
const int Vst2Host::automateOpcode = audioMasterAutomate;
const int Vst2Host::endEditOpcode = audioMasterEndEdit;

bool Vst2Host::waitForCallback (int opcode, std::size_t since, int timeoutMs)
{
    // Runs at least once, idling the effect on each pass so that editor messages get handled. only
    // callbacks from index since onward are searched, with since clamped to the log's size. For
    // example, with since 10 and 12 logged calls, entries 10 and 11 are checked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    do
    {
        idle();
        const auto calls = getCallbacks();

        if (std::any_of (calls.begin() + (std::ptrdiff_t) std::min (since, calls.size()), calls.end(),
                         [opcode] (const Callback& call) { return call.opcode == opcode; }))
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    } while (std::chrono::steady_clock::now() < deadline);

    return false;
}

void Vst2Host::setProgram (int index)
{
    dispatch (effSetProgram, 0, index);
}

std::string Vst2Host::getProgramName()
{
    return dispatchForText (effGetProgramName);
}

void Vst2Host::setProgramName (const std::string& name)
{
    auto text = terminatedCopy (name);
    dispatch (effSetProgramName, 0, 0, text.data());
}

std::vector<std::vector<float>> Vst2Host::processReplacing (const std::vector<std::vector<float>>& input)
{
    // Every channel must be as long as the first, and there must be one channel per effect input,
    // or the call throws. An empty input means 0 samples, which is valid only for an effect
    // without inputs.
    const auto numSamples = input.empty() ? 0 : input.front().size();
    if (input.size() != (std::size_t) getNumInputs()
        || std::any_of (input.begin(), input.end(), [&] (const auto& c) { return c.size() != numSamples; }))
        throw std::invalid_argument ("one input vector per effect input, all of the same length");

    // The input is copied because the effect takes non-const float pointers; the outputs start
    // zero-filled at numSamples each.
    auto inputCopy = input;
    std::vector<std::vector<float>> output ((std::size_t) getNumOutputs(), std::vector<float> (numSamples));
    std::vector<float*> inputPointers, outputPointers;
    for (auto& channel : inputCopy)
        inputPointers.push_back (channel.data());
    for (auto& channel : output)
        outputPointers.push_back (channel.data());

    record().processReplacing (effect, inputPointers.data(), outputPointers.data(), (int) numSamples);
    return output;
}

// The caller's pointers are passed on without any checks.
void Vst2Host::processReplacing (float** inputs, float** outputs, int numSamples)
{
    record().processReplacing (effect, inputs, outputs, numSamples);
}

std::intptr_t Vst2Host::dispatchUnchecked (int opcode, int index, std::intptr_t value, void* pointer, float opt)
{
    return dispatch (opcode, index, value, pointer, opt);
}

bool Vst2Host::setSpeakerArrangement (int inputChannels, int outputChannels)
{
    auto input = speakerArrangement (inputChannels);
    auto output = speakerArrangement (outputChannels);
    // The input arrangement travels in value and the output in pointer; a nonzero result means the
    // effect accepted them.
    return dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) input.data(), output.data()) != 0;
}

std::pair<int, int> Vst2Host::getSpeakerArrangement()
{
    VstSpeakerArrangement* input = nullptr;
    VstSpeakerArrangement* output = nullptr;
    // The effect points both pointers at its own records; a zero result or a null pointer yields
    // {-1, -1}.
    if (dispatch (effGetSpeakerArrangement, 0, (std::intptr_t) &input, &output) == 0 || input == nullptr
        || output == nullptr)
        return { -1, -1 };
    return { input->numChannels, output->numChannels };
}

std::vector<char> Vst2Host::getChunk (bool programOnly)
{
    void* data = nullptr;
    // The effect points data at a buffer of its own and returns its size, so the bytes are copied
    // out at once; index 1 asks for the current program only, 0 for the whole bank.
    const auto size = dispatch (effGetChunk, programOnly ? 1 : 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void Vst2Host::setChunk (const std::vector<char>& chunk, bool programOnly)
{
    // Copied because effSetChunk takes a non-const pointer.
    auto copy = chunk;
    dispatch (effSetChunk, programOnly ? 1 : 0, (std::intptr_t) copy.size(), copy.data());
}

std::optional<std::pair<int, int>> Vst2Host::getEditorRectangle()
{
    ERect* rectangle = nullptr;
    if (dispatch (effEditGetRect, 0, 0, &rectangle) == 0 || rectangle == nullptr)
        return std::nullopt;
    // For example, left 0 and right 680 give a width of 680.
    return std::pair { rectangle->right - rectangle->left, rectangle->bottom - rectangle->top };
}

bool Vst2Host::openEditor (unsigned long window)
{
    // The X11 window id travels in the pointer argument.
    return dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0;
}

void Vst2Host::closeEditor()
{
    dispatch (effEditClose);
}

std::intptr_t Vst2Host::hostCallback (AEffect* effectRecord, int opcode, int index, std::intptr_t value,
                                      void* pointer, float opt)
{
    // With neither a user pointer in the record nor a host being created on this thread, only the
    // version query gets an answer.
    auto* host = effectRecord != nullptr && effectRecord->user != nullptr
                     ? static_cast<Vst2Host*> (effectRecord->user)
                     : hostBeingCreated;
    if (host == nullptr)
        return opcode == audioMasterVersion ? kVstVersion : 0;
    host->callBackIfAsked (opcode);
    return host->answer (opcode, index, value, pointer, opt);
}

void Vst2Host::callBackFromCallbacks()
{
    callsBack = true;
}

void Vst2Host::callBackIfAsked (int opcode)
{
    // Per thread, this stops re-entry: calls made while calling back that trigger callbacks of
    // their own don't call back again. Update and I/O notices call back on any thread; other
    // opcodes only on threads other than hostThread.
    thread_local bool callingBack = false;
    const auto isNotice = opcode == ioChangedOpcode || opcode == updateDisplayOpcode;

    // While the effect is being created it has no record to call back through.
    if (! callsBack.load() || callingBack || effect == nullptr
        || (! isNotice && std::this_thread::get_id() == hostThread))
        return;

    callingBack = true;
    // These re-enter the effect from inside its own callback.
    idle();
    getParameter (0);
    getChunk();
    callingBack = false;
}

std::vector<Vst2Host::Callback> Vst2Host::getCallbacks() const
{
    // A copy is returned so that callers can iterate it while the effect keeps appending.
    const std::lock_guard<std::mutex> lock (callbackLock);
    return callbacks;
}

std::intptr_t Vst2Host::answer (int opcode, int index, std::intptr_t value, void* pointer, float opt)
{
    // Only time and process-level queries take engineLock, so they wait for a state change in
    // progress on another thread; it is recursive, so a query made from inside such a dispatch on
    // the same thread does not deadlock.
    std::unique_lock<std::recursive_mutex> engine (engineLock, std::defer_lock);
    if (opcode == audioMasterGetTime || opcode == audioMasterGetCurrentProcessLevel)
        engine.lock();

    const std::lock_guard<std::mutex> lock (callbackLock);
    // Every callback is logged before it is answered, including those the switch doesn't handle.
    callbacks.push_back ({ opcode, index, value, opt, std::this_thread::get_id() == hostThread });

    switch (opcode)
    {
        case audioMasterVersion: return kVstVersion;
        // The rate is truncated to an integer: 44100.5 gives 44100.
        case audioMasterGetSampleRate: return (std::intptr_t) sampleRate;
        case audioMasterGetBlockSize: return blockSize;
        case audioMasterGetVendorString:
            copyText ("Rimo Digital", pointer, moduleTextBufferSize);
            return 1;
        case audioMasterGetProductString:
            copyText ("Brink test host", pointer, moduleTextBufferSize);
            return 1;
        case audioMasterGetVendorVersion: return 1;
        case audioMasterGetCurrentProcessLevel:
            // Real-time only while resumed.
            return resumed ? kVstProcessLevelRealtime : kVstProcessLevelUnknown;
        // Any other opcode, including GetTime, gets 0.
        default: return 0;
    }
}

std::intptr_t Vst2Host::dispatch (int opcode, int index, std::intptr_t value, void* pointer, float opt)
{
    return record().dispatcher (effect, opcode, index, value, pointer, opt);
}

std::string Vst2Host::dispatchForText (int opcode, int index)
{
    std::array<char, textBufferSize> text {};
    dispatch (opcode, index, 0, text.data());
    // Forcing the last byte to null keeps the string bounded when a module fills all 256 bytes;
    // the text ends at its first null.
    text.back() = '\0';
    return text.data();
}

const AEffect& Vst2Host::record() const
{
    // Every call into the effect passes through here, so after close() each one throws.
    if (effect == nullptr)
        throw std::logic_error ("the effect is closed");
    return *effect;
}

} // namespace rimo::test
