#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct AEffect;

namespace rimo::test
{

/** A VST 2.4 host for tests, written on Debian's reverse-engineered declarations
    alone: loads a module with dlopen, creates one effect through "VSTPluginMain" and
    drives it through its dispatcher the way a host does.

    Called from one thread, but for processReplacing, which may run on a second
    one meanwhile, as a host's audio thread does. The effect calls back from that thread and from a
    message thread of its own (a JUCE module on Linux runs one while no editor is
    open), so what the callback reads and records is locked. Like a host that
    guards its engine, it holds a lock of its own across the rate, block-size and
    suspend or resume calls, and takes it again to answer the time and
    process-level queries. Every call allocates freely; a module, entry point or effect that is
    missing throws std::runtime_error from the constructor. */
class Vst2Host
{
public:
    /** One call the effect made to the host callback. */
    struct Callback
    {
        int opcode = 0;
        int index = 0;
        std::intptr_t value = 0;
        float opt = 0.0f;
        /** Whether it came on the thread that created the host. */
        bool onHostThread = true;

        /** audioMasterAutomate, audioMasterBeginEdit or audioMasterEndEdit: the
            effect telling the host about a parameter. */
        bool isParameterNotification() const noexcept;
    };

    /** Loads the module at modulePath and creates its effect, not yet opened. */
    explicit Vst2Host (const std::string& modulePath);
    /** Suspends and closes the effect when still needed, then unloads the module. */
    ~Vst2Host();

    Vst2Host (const Vst2Host&) = delete;
    Vst2Host& operator= (const Vst2Host&) = delete;

    /** effOpen. */
    void open();
    /** effSetSampleRate, in Hz; also what the host callback reports. */
    void setSampleRate (float sampleRateHz);
    /** effSetBlockSize, the largest block in samples; also what the callback reports. */
    void setBlockSize (int maximumSamples);
    /** effMainsChanged with 1 (resume) or 0 (suspend). */
    void resume();
    void suspend();
    /** effStopProcess, which hosts send before they suspend. */
    void stopProcess();
    /** effClose: the effect frees itself; no other call is allowed afterwards. */
    void close();
    /** effEditIdle, through which a Linux module runs its pending messages. */
    void idle();

    /** Fields of the effect record. initialDelay is the latency in samples. */
    int getUniqueId() const;
    int getVersion() const;
    int getNumInputs() const;
    int getNumOutputs() const;
    int getNumParameters() const;
    int getNumPrograms() const;
    int getInitialDelay() const;
    bool canProcessReplacing() const;
    bool storesStateInChunks() const;

    /** effGetEffectName, effGetVendorString, effGetProductString. */
    std::string getEffectName();
    std::string getVendorName();
    std::string getProductName();
    /** effGetVendorVersion. */
    int getVendorVersion();
    /** effGetPlugCategory. */
    int getCategory();
    /** effCanDo: 1 yes, -1 no, 0 unknown. */
    int canDo (const std::string& capability);
    /** effVendorSpecific with the given arguments; its result. */
    std::intptr_t vendorSpecific (int index, std::intptr_t value, void* pointer, float opt);

    /** The effect's parameter value, 0..1, and setting it. Any index the effect
        accepts. */
    float getParameter (int index) const;
    void setParameter (int index, float value);
    /** effGetParamName, effGetParamDisplay (the value as text), effGetParamLabel
        (the unit). */
    std::string getParameterName (int index);
    std::string getParameterText (int index);
    std::string getParameterLabel (int index);
    /** effString2Parameter: sets the parameter from a value's text, passed on as
        bytes; true when the effect took it. */
    bool setParameterFromText (int index, const std::string& text);
    /** effCanBeAutomated: whether the host may record automation of the parameter. */
    bool canBeAutomated (int index);

    /** effGetProgram, effSetProgram, effGetProgramName and effSetProgramName: the
        current program, choosing one, its name, and renaming it. */
    int getProgram();
    void setProgram (int index);
    std::string getProgramName();
    void setProgramName (const std::string& name);

    /** processReplacing over the whole input, one vector per input channel, all of
        the same length; returns one vector per output channel of that length. */
    std::vector<std::vector<float>> processReplacing (const std::vector<std::vector<float>>& input);

    /** processReplacing with the host's own channel pointers, which may repeat or
        be null, as some hosts pass them. */
    void processReplacing (float** inputs, float** outputs, int numSamples);

    /** Any dispatcher call, for calls outside the rules; its result. */
    std::intptr_t dispatchUnchecked (int opcode, int index, std::intptr_t value, void* pointer, float opt);

    /** effSetSpeakerArrangement for the main input and output: mono, stereo, or
        that many channels without speaker assignments. True when accepted. */
    bool setSpeakerArrangement (int inputChannels, int outputChannels);
    /** effGetSpeakerArrangement: the channel counts of the main input and output;
        {-1, -1} when the effect gives none. */
    std::pair<int, int> getSpeakerArrangement();

    /** effGetChunk: a copy of the effect's state (the bank, or the current program
        when programOnly). */
    std::vector<char> getChunk (bool programOnly = false);
    /** effSetChunk with a copy of chunk. */
    void setChunk (const std::vector<char>& chunk, bool programOnly = false);

    /** The editor rectangle's width and height from effEditGetRect; none when the
        effect answers without one. */
    std::optional<std::pair<int, int>> getEditorRectangle();
    /** effEditOpen into the host window with that X window id; true when the
        effect opened its editor. */
    bool openEditor (unsigned long window);
    /** effEditClose. */
    void closeEditor();

    /** A copy of every call the effect made to the host so far, oldest first. */
    std::vector<Callback> getCallbacks() const;

    /** The effect asking the host to read its latency and pins again
        (audioMasterIOChanged) and its parameter values again
        (audioMasterUpdateDisplay). */
    static const int ioChangedOpcode;
    static const int updateDisplayOpcode;

    /** The effect telling the host of the user's edit of a parameter: its begin
        (audioMasterBeginEdit), a value (audioMasterAutomate) and its end
        (audioMasterEndEdit). */
    static const int beginEditOpcode;
    static const int automateOpcode;
    static const int endEditOpcode;

    /** From then on the host answers as MusE does, calling the effect back on the
        callback's thread before it answers: each notice (ioChangedOpcode,
        updateDisplayOpcode) on any thread, and every call arriving on a thread
        other than the one that created the host, with effEditIdle, the first
        parameter's value and effGetChunk. The calls the effect makes inside those
        it answers plainly. */
    void callBackFromCallbacks();

    /** Runs the effect's messages until it has called back with opcode after the
        first since callbacks, for at most timeoutMs; whether it did. */
    bool waitForCallback (int opcode, std::size_t since, int timeoutMs = 2000);

private:
    static std::intptr_t hostCallback (AEffect* effect, int opcode, int index, std::intptr_t value,
                                       void* pointer, float opt);
    void callBackIfAsked (int opcode);
    std::intptr_t answer (int opcode, int index, std::intptr_t value, void* pointer, float opt);
    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0,
                            void* pointer = nullptr, float opt = 0.0f);
    std::string dispatchForText (int opcode, int index = 0);
    const AEffect& record() const;

    void* module = nullptr;
    AEffect* effect = nullptr;
    const std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<bool> callsBack { false };
    // Held across the format calls and taken by the time and process-level
    // answers, always before callbackLock.
    std::recursive_mutex engineLock;
    // Guards the members below it, which the host callback reads or changes.
    mutable std::mutex callbackLock;
    bool resumed = false;
    float sampleRate = 44100.0f;
    int blockSize = 1024;
    std::vector<Callback> callbacks;
};

} // namespace rimo::test
