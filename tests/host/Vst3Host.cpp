/*
 * Loads a VST3 module with dlopen, makes the first audio-effect class it offers together with its
 * controller, connects the two and then drives them the way a host does. Handler is the host
 * context and component handler, and it records every edit and restart the controller reports.
 * Frame embeds the view in an X11 window and supplies the run loop that the view registers with.
 * Stream carries state bytes in memory. Edits from editParameter reach the controller at once and
 * the processor with the next process call, through the pendingEdits/sentEdits pair guarded by
 * editLock. The destructor undoes the setup in reverse and closes the module last.
 */
#include "tests/host/Vst3Host.h"

#include "tests/host/X11HostWindow.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace rimo::test
{
namespace
{
    using namespace Steinberg;

    /** The FUnknown of an object the host owns: it answers for each of its
        interfaces, and its lifetime is the host's, not the plug-in's count. */
    template <typename First, typename... Others>
    class HostObject : public First, public Others...
    {
    public:
        // The pointer is cleared first so that an unknown id leaves it null. FUnknown maps to
        // First, and then each listed interface is checked in turn; kNoInterface is returned only
        // when nothing matched.
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
        {
            *object = nullptr;
            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid.toTUID()))
                *object = static_cast<First*> (this);
            findInterface<First, Others...> (interfaceId, object);
            return *object != nullptr ? kResultOk : kNoInterface;
        }

        // There is no counting: the owner keeps the object alive, so a release from the plug-in
        // never deletes it.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        // The comma fold tests every interface id. The static_cast moves the pointer to the right
        // base subobject, which matters under multiple inheritance.
        template <typename... Interfaces>
        void findInterface (const TUID interfaceId, void** object)
        {
            ((FUnknownPrivate::iidEqual (interfaceId, Interfaces::iid.toTUID()) ? (void) (*object = static_cast<Interfaces*> (this))
                                                                                : (void) 0),
             ...);
        }
    };

    // Stops at the first zero or after 128 units, and turns every unit of 0x80 or above into '?'.
    // So "Gain" stays "Gain", but a title holding 'Ü' comes out with '?', and findParameter has to
    // be given that form.
    std::string fromString128 (const Vst::String128 text)
    {
        std::string result;
        for (int i = 0; i < 128 && text[i] != 0; ++i)
            result += text[i] < 0x80 ? static_cast<char> (text[i]) : '?';
        return result;
    }

    // By the VST3 convention, a successful queryInterface adds a reference, so every non-null
    // result here must be passed to release later. The result is null for a null object or a
    // failed query.
    template <typename Interface>
    Interface* queried (FUnknown* object)
    {
        void* found = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid.toTUID(), &found) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (found);
    }

    // Taking the pointer by reference lets it be nulled, so a second call on the same pointer does
    // nothing.
    template <typename Object>
    void release (Object*& object)
    {
        if (object != nullptr)
            object->release();
        object = nullptr;
    }
} // namespace

//==============================================================================
/** The host context and component handler. */
class Vst3Host::Handler : public HostObject<Vst::IHostApplication, Vst::IComponentHandler>
{
public:
    // The whole buffer is zeroed, then the text is copied including its terminating zero, with
    // each char widened to a 16-bit unit.
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "Brink test host";
        std::fill (name, name + 128, 0);
        std::copy (std::begin (text), std::end (text), name);
        return kResultOk;
    }

    // The host makes no objects for the plug-in.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    // Each edit call is stored with its kind, id and value, and always answers kResultOk.
    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ({ Call::Kind::beginEdit, id }); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        return record ({ Call::Kind::performEdit, id, value });
    }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ({ Call::Kind::endEdit, id }); }

    // The handler is copied under the lock and called outside it, because callsLock is not
    // recursive and a handler that calls getCalls or onRestart would otherwise deadlock. The
    // restart is recorded only after the handler returns.
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        std::function<void (int32)> handler;
        {
            const std::scoped_lock lock (callsLock);
            handler = restartHandler;
        }
        if (handler)
            handler (flags);
        return record ({ Call::Kind::restartComponent, 0, 0.0, flags });
    }

    // Returns a copy, so callers can walk it while the plug-in keeps recording from other threads.
    std::vector<Call> getCalls() const
    {
        const std::scoped_lock lock (callsLock);
        return calls;
    }

    void onRestart (std::function<void (int32)> handler)
    {
        const std::scoped_lock lock (callsLock);
        restartHandler = std::move (handler);
    }

private:
    tresult record (const Call& call)
    {
        const std::scoped_lock lock (callsLock);
        calls.push_back (call);
        return kResultOk;
    }

    // Guards both calls and restartHandler. It is mutable so that the const getCalls can lock it.
    mutable std::mutex callsLock;
    std::vector<Call> calls;
    std::function<void (int32)> restartHandler;
};

//==============================================================================
/** The view's frame and the run loop a Linux view asks its frame for. */
class Vst3Host::Frame : public HostObject<IPlugFrame, Linux::IRunLoop>
{
public:
    // Keeps only a reference, so the window must outlive the frame; closeEditor resets the frame
    // before it returns.
    explicit Frame (X11HostWindow& hostWindow)
        : window (hostWindow)
    {
    }

    // Resizes the host's X window first, then hands the size back to the view and returns what
    // onSize answers.
    tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* size) override
    {
        window.setSize (size->getWidth(), size->getHeight());
        return resized->onSize (size);
    }

    // Duplicate pairs are kept as separate entries. unregisterEventHandler removes every entry of
    // that handler, whatever its descriptor.
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        eventHandlers.emplace_back (handler, fd);
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(),
                                             [handler] (const auto& entry) { return entry.first == handler; }),
                             eventHandlers.end());
        return kResultOk;
    }

    // lastRun starts at registration, so the first onTimer comes no sooner than one interval
    // later.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (milliseconds), Clock::now() });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }),
                      timers.end());
        return kResultOk;
    }

    /** One round: the handlers of the descriptors that are ready, then the timers
        that are due. A handler may change the registrations, so each round works
        on a copy and skips what went meanwhile. */
    void runOnce (std::chrono::milliseconds wait)
    {
        // Works on a copy, and the pollfd array is built in the same order, so index i names the
        // same handler in both.
        const auto handlers = eventHandlers;
        std::vector<pollfd> descriptors;
        for (const auto& entry : handlers)
            descriptors.push_back ({ entry.second, POLLIN, 0 });

        // A timeout or an error skips the descriptors but still lets the timers run. isRegistered
        // stops a handler that an earlier handler removed during this round from being called.
        if (::poll (descriptors.data(), descriptors.size(), static_cast<int> (wait.count())) > 0)
            for (std::size_t i = 0; i < descriptors.size(); ++i)
                if ((descriptors[i].revents & POLLIN) != 0 && isRegistered (handlers[i]))
                    handlers[i].first->onFDIsSet (handlers[i].second);

        // One time stamp is used for the whole round. A 10 ms timer registered at t0 and checked
        // at t0+12 fires and is stamped t0+12, so it is next due at t0+22; a late timer fires at
        // most once per round and never catches up.
        const auto now = Clock::now();
        for (const auto& timer : std::vector<Timer> (timers))
            if (now - timer.lastRun >= timer.interval && isRegistered (timer.handler))
            {
                // Stamped with the round's time before the callback, so intervals are measured
                // from start to start however long onTimer takes.
                markRun (timer.handler, now);
                timer.handler->onTimer();
            }
    }

private:
    using Clock = std::chrono::steady_clock;
    using EventHandler = std::pair<Linux::IEventHandler*, Linux::FileDescriptor>;

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point lastRun;
    };

    // A match needs both the handler and the descriptor.
    bool isRegistered (const EventHandler& entry) const
    {
        return std::find (eventHandlers.begin(), eventHandlers.end(), entry) != eventHandlers.end();
    }

    bool isRegistered (Linux::ITimerHandler* handler) const
    {
        return std::any_of (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; });
    }

    // Every entry of that handler is stamped.
    void markRun (Linux::ITimerHandler* handler, Clock::time_point now)
    {
        for (auto& timer : timers)
            if (timer.handler == handler)
                timer.lastRun = now;
    }

    X11HostWindow& window;
    std::vector<EventHandler> eventHandlers;
    std::vector<Timer> timers;
};

//==============================================================================
/** A block's parameter changes: one point at the block's start for each. */
class Vst3Host::ParameterChanges : public HostObject<Vst::IParameterChanges>
{
public:
    // Keeps one queue per id, so a later edit before the next block replaces the earlier one. For
    // example, 0.2 and then 0.7 for id 3 leave a single queue holding 0.7.
    void set (Vst::ParamID id, double value)
    {
        for (auto& queue : queues)
            if (queue.id == id)
            {
                queue.value = value;
                return;
            }
        queues.push_back ({ id, value });
    }

    void clear() { queues.clear(); }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }

    // Indices outside 0 to count-1 give null. The pointer addresses a vector element, which only
    // set or clear can move, and process calls these on pendingEdits, not on the set being sent.
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<std::size_t> (index)] : nullptr;
    }

    // Refuses additions: the plug-in gets no way to add changes here.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = -1;
        return nullptr;
    }

private:
    // Presents a single point at sample offset 0; getPoint answers only for index 0, and addPoint
    // is refused.
    class Queue : public HostObject<Vst::IParamValueQueue>
    {
    public:
        Queue (Vst::ParamID parameter, double normalizedValue)
            : id (parameter),
              value (normalizedValue)
        {
        }

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
        {
            if (index != 0)
                return kResultFalse;
            sampleOffset = 0;
            pointValue = value;
            return kResultOk;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32& index) override
        {
            index = -1;
            return kResultFalse;
        }

        Vst::ParamID id;
        double value;
    };

    std::vector<Queue> queues;
};

//==============================================================================
/** A stream over bytes in memory, as a host keeps a state in its project. */
class Vst3Host::Stream : public HostObject<IBStream>
{
public:
    Stream() = default;
    explicit Stream (std::vector<char> content)
        : bytes (std::move (content))
    {
    }

    // The count is clamped to what remains, and a short read still answers kResultOk. For 10 bytes
    // at position 8, a read of 4 copies 2, leaves position at 10 and reports 2 read; a negative
    // request reads nothing.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = std::clamp<std::int64_t> (numBytes, 0, static_cast<std::int64_t> (bytes.size()) - position);
        std::copy_n (bytes.begin() + position, count, static_cast<char*> (buffer));
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32> (count);
        return kResultOk;
    }

    // The buffer grows only as far as position plus count. With 6 bytes at position 2, writing 3
    // keeps the size at 6, overwrites bytes 2 to 4 and leaves position at 5.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* const first = static_cast<const char*> (buffer);
        const auto count = std::max (numBytes, 0);
        bytes.resize (std::max (bytes.size(), static_cast<std::size_t> (position + count)));
        std::copy_n (first, count, bytes.begin() + position);
        position += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = count;
        return kResultOk;
    }

    // Any mode other than set or current counts from the end. The result is clamped to 0 to size,
    // so seeking never extends the stream: with 10 bytes, seek (-4, end) gives 6 and seek (5, end)
    // gives 10.
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto origin = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position
                                                                        : static_cast<std::int64_t> (bytes.size());
        position = std::clamp<std::int64_t> (origin + pos, 0, static_cast<std::int64_t> (bytes.size()));
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

    const std::vector<char>& getBytes() const noexcept { return bytes; }

private:
    std::vector<char> bytes;
    std::int64_t position = 0;
};

//==============================================================================
Vst3Host::Vst3Host (const std::string& modulePath)
    : handler (std::make_unique<Handler>()),
      pendingEdits (std::make_unique<ParameterChanges>()),
      sentEdits (std::make_unique<ParameterChanges>())
{
    // load must come first because makeAndConnect uses its factory. handler already exists here,
    // so initialize can receive it as the host context.
    load (modulePath);
    makeAndConnect();
}

Vst3Host::~Vst3Host()
{
    // The view goes before anything is torn down; processing and activation are stopped before the
    // component and controller are disconnected and terminated.
    closeEditor();
    audioProcessor->setProcessing (false);
    component->setActive (false);

    // Queried again because makeAndConnect released its connection points after connecting.
    auto* componentPoint = queried<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queried<Vst::IConnectionPoint> (controller);
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    release (componentPoint);
    release (controllerPoint);

    // Clearing the handler before terminate stops the controller from reporting edits to a host
    // that is going away.
    controller->setComponentHandler (nullptr);
    controller->terminate();
    component->terminate();
    release (audioProcessor);
    release (controller);
    release (component);
    release (factory);

    // ModuleExit is optional and runs only if it is exported. dlclose comes last, because the
    // plug-in's code lives in the module.
    if (auto* moduleExit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit")))
        moduleExit();
    dlclose (module);
}

void Vst3Host::load (const std::string& modulePath)
{
    // RTLD_NOW resolves every symbol now, so a missing one fails here with dlerror's text;
    // RTLD_LOCAL keeps the module's symbols out of the global namespace.
    module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw std::runtime_error ("cannot load " + modulePath + ": " + dlerror());

    auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (module, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (module, "GetPluginFactory"));
    // Short-circuiting means GetPluginFactory is called only after ModuleEntry succeeded; factory
    // is assigned inside the condition.
    if (moduleEntry == nullptr || getFactory == nullptr || ! moduleEntry (module) || (factory = getFactory()) == nullptr)
        throw std::runtime_error (modulePath + " has no plug-in factory");
}

void Vst3Host::makeAndConnect()
{
    // Takes the first class in the audio-effect category. A failed createInstance leaves component
    // null, and the search goes on.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid.toTUID(), reinterpret_cast<void**> (&component));
    }
    if (component == nullptr || component->initialize (static_cast<Vst::IHostApplication*> (handler.get())) != kResultOk)
        throw std::runtime_error ("the module makes no audio effect");

    // The controller comes from the same factory, using the class id the component names, and is
    // initialized with the same host context.
    TUID controllerClass {};
    if (component->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid.toTUID(), reinterpret_cast<void**> (&controller))
               != kResultOk
        || controller->initialize (static_cast<Vst::IHostApplication*> (handler.get())) != kResultOk)
        throw std::runtime_error ("the effect has no controller");

    // audioProcessor keeps its reference until the destructor. The connection points are only
    // needed to connect, so they are released at once.
    audioProcessor = queried<Vst::IAudioProcessor> (component);
    auto* componentPoint = queried<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queried<Vst::IConnectionPoint> (controller);
    if (audioProcessor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
        throw std::runtime_error ("the effect's component and controller cannot be connected");
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    release (componentPoint);
    release (controllerPoint);

    // Only the first audio input and output buses are activated, matching the one two-channel bus
    // that process passes each way.
    controller->setComponentHandler (handler.get());
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
}

bool Vst3Host::setupProcessing (double sampleRateHz, int maximumBlockSize)
{
    // Realtime mode and 32-bit samples, the same as process uses. The result is true only on
    // kResultOk.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maximumBlockSize, sampleRateHz };
    return audioProcessor->setupProcessing (setup) == kResultOk;
}

void Vst3Host::setActive (bool active)
{
    component->setActive (active);
}

void Vst3Host::setProcessing (bool processing)
{
    audioProcessor->setProcessing (processing);
}

// The swap under editLock makes every edit queued before this block go with it, while edits made
// during it land in the cleared set for the next block. Both the inputs and outputs arrays need
// two channels of numSamples each, and the result of process is not checked.
void Vst3Host::process (float** inputs, float** outputs, int numSamples)
{
    {
        const std::scoped_lock lock (editLock);
        std::swap (pendingEdits, sentEdits);
        pendingEdits->clear();
    }

    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.channelBuffers32 = outputs;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = sentEdits.get();
    audioProcessor->process (data);
}

namespace
{
    // True on a thread only while editParameter's setParamNormalized call runs on it, so code
    // called back from the controller during that call can tell it from the plug-in's own changes.
    thread_local bool insideHostEdit = false;
}

bool Vst3Host::isInsideHostEdit() noexcept
{
    return insideHostEdit;
}

void Vst3Host::editParameter (Vst::ParamID id, double normalizedValue)
{
    // The controller is updated at once; the processor gets the value only with the next process
    // call.
    insideHostEdit = true;
    controller->setParamNormalized (id, normalizedValue);
    insideHostEdit = false;
    const std::scoped_lock lock (editLock);
    pendingEdits->set (id, normalizedValue);
}

std::vector<char> Vst3Host::getState() const
{
    Stream state;
    component->getState (&state);
    return state.getBytes();
}

void Vst3Host::setState (const std::vector<char>& state)
{
    // Two streams, each starting at position 0, because the component and the controller both read
    // the state from its start; a single stream would leave the controller at its end.
    Stream forComponent (state), forController (state);
    component->setState (&forComponent);
    controller->setComponentState (&forController);
}

std::optional<Vst::ParamID> Vst3Host::findParameter (const std::string& title) const
{
    // Returns the id of the first parameter whose converted title matches, or nullopt when none
    // does.
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
        if (Vst::ParameterInfo info {}; controller->getParameterInfo (i, info) == kResultOk && fromString128 (info.title) == title)
            return info.id;
    return std::nullopt;
}

std::optional<Vst::ParamID> Vst3Host::findProgramParameter() const
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
        if (Vst::ParameterInfo info {};
            controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            return info.id;
    return std::nullopt;
}

double Vst3Host::getValue (Vst::ParamID id) const
{
    return controller->getParamNormalized (id);
}

std::string Vst3Host::getValueText (Vst::ParamID id) const
{
    Vst::String128 text {};
    // The text is for the controller's current normalized value.
    controller->getParamStringByValue (id, controller->getParamNormalized (id), text);
    return fromString128 (text);
}

bool Vst3Host::openEditor (X11HostWindow& window)
{
    // Any earlier view is closed first, so only one is open at a time. Without X11 embedding
    // support the result is false.
    closeEditor();
    view = controller->createView (Vst::ViewType::kEditor);
    if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;

    // The frame is set before attached so that the view can register its handlers and timers while
    // it attaches, and the window is sized to the view's own size first.
    frame = std::make_unique<Frame> (window);
    view->setFrame (frame.get());
    if (ViewRect size; view->getSize (&size) == kResultOk)
        window.setSize (size.getWidth(), size.getHeight());

    // The X window id travels as a pointer value, as the X11 embed platform type expects.
    auto* parent = reinterpret_cast<void*> (static_cast<std::uintptr_t> (window.getWindowId()));
    return view->attached (parent, kPlatformTypeX11EmbedWindowID) == kResultOk;
}

void Vst3Host::closeEditor()
{
    if (view == nullptr)
        return;

    // The frame is reset last, because removed may still unregister handlers and timers with it.
    view->removed();
    view->setFrame (nullptr);
    release (view);
    frame.reset();
}

// Runs at least one round even for a zero duration. With no editor open it only sleeps, so no
// handler of the plug-in runs.
void Vst3Host::runLoop (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    do
    {
        if (frame != nullptr)
            frame->runOnce (std::chrono::milliseconds (1));
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    } while (std::chrono::steady_clock::now() < end);
}

// Only calls from index since onward count, clamped to the list's length, so passing
// getCalls().size() taken before a change ignores older restarts. The calls are checked before the
// clock, so a zero timeout still looks once.
bool Vst3Host::waitForRestart (int32 flags, std::size_t since, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto calls = getCalls();
        if (std::any_of (calls.begin() + static_cast<std::ptrdiff_t> (std::min (since, calls.size())), calls.end(),
                         [flags] (const Call& call) { return call.kind == Call::Kind::restartComponent && (call.flags & flags) != 0; }))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        runLoop (std::chrono::milliseconds (5));
    }
}

std::vector<Vst3Host::Call> Vst3Host::getCalls() const
{
    return handler->getCalls();
}

// The handler runs on whichever thread the plug-in calls restartComponent from, and it runs before
// that call is recorded.
void Vst3Host::onRestart (std::function<void (int32)> restartHandler)
{
    handler->onRestart (std::move (restartHandler));
}

} // namespace rimo::test
