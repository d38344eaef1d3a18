#pragma once

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rimo::test
{

class X11HostWindow;

/** A VST3 host for tests on the SDK's interfaces alone, as a host without JUCE
    drives a plug-in: loads a bundle's module with dlopen, makes its component and
    controller, connects them, and calls them directly, with no lock of JUCE's
    hosting around set-up and processing.
    The thread that makes it is the host's UI thread: it makes the controller's
    calls, attaches the editor to a window and runs the run loop it offers the
    plug-in's view. The component's set-up, activation and process calls may come
    from a second thread meanwhile, as from a host's audio thread; what the plug-in
    calls back, from any thread, is recorded under a lock. Allocates freely; a
    module or class that is missing throws std::runtime_error. */
class Vst3Host
{
public:
    /** Whether this thread is inside editParameter. */
    static bool isInsideHostEdit() noexcept;

    /** One call of the plug-in's to the host's component handler. */
    struct Call
    {
        enum class Kind
        {
            beginEdit,
            performEdit,
            endEdit,
            restartComponent
        };

        Kind kind = Kind::restartComponent;
        Steinberg::Vst::ParamID id = 0;
        double value = 0.0;
        Steinberg::int32 flags = 0;
        /** The thread the plug-in called from, and whether it called from inside
            the host's own editParameter call on it. */
        std::thread::id thread = std::this_thread::get_id();
        bool insideHostEdit = isInsideHostEdit();

        bool isGesture() const noexcept { return kind != Kind::restartComponent; }
    };

    /** Loads the module inside the bundle at bundlePath and makes the plug-in,
        its stereo buses active, not yet set up. */
    explicit Vst3Host (const std::string& bundlePath);
    /** Closes the editor, deactivates, disconnects and terminates, then unloads. */
    ~Vst3Host();

    Vst3Host (const Vst3Host&) = delete;
    Vst3Host& operator= (const Vst3Host&) = delete;

    Steinberg::Vst::IAudioProcessor& getAudioProcessor() const noexcept { return *audioProcessor; }
    Steinberg::Vst::IEditController& getController() const noexcept { return *controller; }

    /** setupProcessing for real-time blocks of 32-bit samples; true when taken. */
    bool setupProcessing (double sampleRateHz, int maximumBlockSize);
    void setActive (bool active);
    void setProcessing (bool processing);

    /** One process call of numSamples with two input and two output channels; the
        edits made since the last call go with it, at its start. */
    void process (float** inputs, float** outputs, int numSamples);

    /** A host's own edit: the controller's copy takes it, and the next process
        call carries it to the component. UI thread, or another when a test makes
        the controller's calls off it. */
    void editParameter (Steinberg::Vst::ParamID id, double normalizedValue);

    /** The component's state, as a host saves it in its project. */
    std::vector<char> getState() const;
    /** Restores a state as a host opens a project: the component's, then the
        controller's. */
    void setState (const std::vector<char>& state);

    /** The parameter with that title, or the one that changes programs; none when
        the plug-in has no such parameter. UI thread. */
    std::optional<Steinberg::Vst::ParamID> findParameter (const std::string& title) const;
    std::optional<Steinberg::Vst::ParamID> findProgramParameter() const;

    /** The controller's copy of a value, and as the controller writes it. UI thread. */
    double getValue (Steinberg::Vst::ParamID id) const;
    std::string getValueText (Steinberg::Vst::ParamID id) const;

    /** Makes the editor's view and attaches it to window; true when attached. The
        view is removed by closeEditor or the destructor. UI thread. */
    bool openEditor (X11HostWindow& window);
    void closeEditor();

    /** Runs the event handlers and timers the plug-in registered with the view's
        frame, on this thread, for about the given time. UI thread. */
    void runLoop (std::chrono::milliseconds duration);

    /** Runs the loop until the plug-in has asked for a restart with a flag of
        flags after the first since calls; whether it did within the timeout. */
    bool waitForRestart (Steinberg::int32 flags, std::size_t since, std::chrono::milliseconds timeout);

    /** A copy of every call the plug-in made to the component handler so far. */
    std::vector<Call> getCalls() const;

    /** Called inside each restartComponent, on the thread the plug-in calls it
        from, before the call is recorded. */
    void onRestart (std::function<void (Steinberg::int32 flags)> handler);

private:
    class Handler;
    class Frame;
    class ParameterChanges;
    class Stream;

    void load (const std::string& bundlePath);
    void makeAndConnect();

    void* module = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::IPlugView* view = nullptr;
    std::unique_ptr<Handler> handler;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<ParameterChanges> pendingEdits;
    std::unique_ptr<ParameterChanges> sentEdits;
    std::mutex editLock;
};

} // namespace rimo::test
