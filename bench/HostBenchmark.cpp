// Speed as a user sees it in a host: the built Brink.vst3 beside peer limiters
// (LV2), each loaded through JUCE's plug-in hosting, fed the same streamed noise and
// timed by the thread CPU spent inside the process call.
//
//     brink_host_benchmark [--rounds N] [--only NAME] [--allocations] [--trace-allocations]
//
// The peers come from bench/install-peers.sh; a peer that is not installed is
// left out of the table. Last comes the allocation report: Brink's VST3 and VST 2.4
// modules played in real time on an audio thread while the main thread runs the
// messages, with and without the editor and automation. --allocations runs only
// the report; --trace-allocations adds the call stacks the allocations come from.

#include "bench/Vst2Effect.h"
#include "tests/host/X11HostWindow.h"
#include "tests/support/DisplayAtoms.h"
#include "tests/support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

//==============================================================================
// System allocations made inside a call into a plug-in, counted by wrapping the C
// allocator: every allocation of the process (the plug-ins' included) goes through
// these, and only those of a thread while it is inside a call are counted.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

namespace
{
// The counter of the call into a plug-in that this thread is inside, if any.
thread_local std::atomic<long>* callCounter = nullptr;
std::atomic<long> allocationsInCalls { 0 };
std::atomic<long> allocationsInParameterCalls { 0 };

// With --trace-allocations: the distinct call stacks of the counted allocations and
// how often each came, kept in place, since they are taken inside the allocator.
// Only the audio thread writes them, while the main thread waits to read them.
constexpr int maxFrames = 32;
constexpr int maxStacks = 256;

struct AllocationStack
{
    std::array<void*, maxFrames> frames {};
    int depth = 0;
    long count = 0;
};

bool tracingAllocations = false;
std::array<AllocationStack, maxStacks> allocationStacks;
int numAllocationStacks = 0;

// Neither is inlined, so every stack starts with the same three frames: these two
// and the allocator's.
constexpr int allocatorFrames = 3;

__attribute__ ((noinline)) void traceAllocation() noexcept
{
    AllocationStack stack;
    stack.depth = backtrace (stack.frames.data(), maxFrames);

    for (int i = 0; i < numAllocationStacks; ++i)
    {
        auto& known = allocationStacks[static_cast<std::size_t> (i)];
        if (known.depth == stack.depth && known.frames == stack.frames)
        {
            ++known.count;
            return;
        }
    }

    if (numAllocationStacks < maxStacks)
    {
        stack.count = 1;
        allocationStacks[static_cast<std::size_t> (numAllocationStacks++)] = stack;
    }
}

__attribute__ ((noinline)) void noteAllocation() noexcept
{
    auto* const counter = callCounter;
    if (counter == nullptr)
        return;

    counter->fetch_add (1, std::memory_order_relaxed);
    if (tracingAllocations)
    {
        callCounter = nullptr; // backtrace allocates the first time it unwinds
        traceAllocation();
        callCounter = counter;
    }
}

// Counts the allocations this thread makes into counter while it lives: it wraps
// one call into a plug-in.
class CountedCall
{
public:
    explicit CountedCall (std::atomic<long>& counter) noexcept { callCounter = &counter; }
    ~CountedCall() { callCounter = nullptr; }
    CountedCall (const CountedCall&) = delete;
    CountedCall& operator= (const CountedCall&) = delete;
};
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** block, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *block = __libc_memalign (alignment, size);
        return *block != nullptr ? 0 : 12; // ENOMEM
    }
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr int streamSeconds = 20;
constexpr float driveDb = 12.0f;
constexpr int memoryInstances = 16;

enum class Oversampling
{
    fourTimes,
    none
};

const char* className (Oversampling oversampling) { return oversampling == Oversampling::fourTimes ? "4x" : "1x"; }

//==========================================================================
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

double residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE));
}

std::string loadAverage()
{
    std::string one, five, fifteen;
    std::ifstream ("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The same uniform noise in [-1, 1) for every plug-in.
juce::AudioBuffer<float> makeNoise()
{
    const int numSamples = streamSeconds * static_cast<int> (sampleRate);
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (c, i, value (random));
    return noise;
}

//==========================================================================
// One product under test: where it is found and how it is set for a class.
struct Product
{
    std::string name;
    juce::AudioPluginFormat* format;
    juce::String identifier;
    std::function<void (juce::AudioPluginInstance&, Oversampling)> configure;
};

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Sets a parameter by its text (a number, or an item's label); false when the
// plug-in has no parameter of that name.
bool setByText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (plugin, name);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

void requireParameter (bool found, const std::string& product, const char* name)
{
    if (! found)
    {
        std::fprintf (stderr, "%s has no parameter \"%s\"\n", product.c_str(), name);
        std::exit (1);
    }
}

// Brink's host parameters are linear over their ranges: input level 0..32 dB,
// oversampling 1..4.
constexpr float brinkInputLevel = driveDb / 32.0f;
constexpr float brinkFourTimes = 1.0f;

void configureBrink (juce::AudioPluginInstance& plugin, Oversampling oversampling)
{
    auto* input = findParameter (plugin, "Input level");
    auto* factor = findParameter (plugin, "Oversampling");
    requireParameter (input != nullptr, "Brink", "Input level");
    requireParameter (factor != nullptr, "Brink", "Oversampling");
    input->setValueNotifyingHost (brinkInputLevel);
    factor->setValueNotifyingHost (oversampling == Oversampling::fourTimes ? brinkFourTimes : 0.0f);
}

void configureDpl (juce::AudioPluginInstance& plugin, Oversampling oversampling)
{
    requireParameter (setByText (plugin, "Input Gain", juce::String (driveDb)), "x42-dpl", "Input Gain");
    requireParameter (setByText (plugin, "True Peak", oversampling == Oversampling::fourTimes ? "1" : "0"), "x42-dpl", "True Peak");
}

// LSP's gains are linear factors; "Full" oversamples the whole signal path, as
// Brink does.
void configureLsp (juce::AudioPluginInstance& plugin, Oversampling oversampling)
{
    const auto gain = juce::String (std::pow (10.0f, driveDb / 20.0f), 6);
    requireParameter (setByText (plugin, "Input gain", gain), "LSP", "Input gain");
    requireParameter (setByText (plugin, "Oversampling", oversampling == Oversampling::fourTimes ? "Full x4(3L)" : "None"), "LSP", "Oversampling");
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const Product& product, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> types;
    product.format->findAllTypesForFile (types, product.identifier);
    if (types.isEmpty())
        return {};

    juce::String error;
    auto plugin = product.format->createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
        return {};

    auto layout = plugin->getBusesLayout();
    for (auto& set : layout.inputBuses)
        set = juce::AudioChannelSet::stereo();
    for (auto& set : layout.outputBuses)
        set = juce::AudioChannelSet::stereo();
    plugin->setBusesLayout (layout);
    return plugin;
}

//==========================================================================
// The noise streamed block by block, as a host plays a track: every block is
// copied from the stream into the host buffer first.
class NoiseStream
{
public:
    explicit NoiseStream (const juce::AudioBuffer<float>& noiseToPlay)
        : noise (noiseToPlay)
    {}

    void fillNextBlock (juce::AudioBuffer<float>& buffer)
    {
        const int blockSize = buffer.getNumSamples();
        if (position + blockSize > noise.getNumSamples())
            position = 0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, noise, c % numChannels, position, blockSize);

        position += blockSize;
    }

private:
    const juce::AudioBuffer<float>& noise;
    int position = 0;
};

// Streams the noise through one instance. Parameters are set once it is prepared:
// JUCE's LV2 host makes the plug-in anew in prepareToPlay.
class Runner
{
public:
    Runner (std::unique_ptr<juce::AudioPluginInstance> pluginToRun, const juce::AudioBuffer<float>& noiseToPlay, int blockSizeToUse)
        : plugin (std::move (pluginToRun)),
          stream (noiseToPlay),
          blockSize (blockSizeToUse),
          buffer (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSizeToUse)
    {
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    ~Runner() { plugin->releaseResources(); }

    juce::AudioPluginInstance& getPlugin() { return *plugin; }

    // Runs numSamples of the stream; returns the thread CPU seconds spent
    // inside the process calls.
    double play (int numSamples)
    {
        double busy = 0.0;

        for (int done = 0; done + blockSize <= numSamples; done += blockSize)
        {
            stream.fillNextBlock (buffer);
            const double start = threadCpuSeconds();
            process();
            busy += threadCpuSeconds() - start;
        }

        return busy;
    }

    void playBlock()
    {
        stream.fillNextBlock (buffer);
        process();
    }

private:
    void process()
    {
        {
            const CountedCall counted (allocationsInCalls);
            plugin->processBlock (buffer, midi);
        }
        midi.clear();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    NoiseStream stream;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

//==========================================================================
struct Measurement
{
    std::vector<double> realTimeFactors;
    long allocations = 0;
    long blocks = 0;
};

struct Entry
{
    const Product* product = nullptr;
    Oversampling oversampling = Oversampling::fourTimes;
    std::unique_ptr<Runner> runner;
    Measurement measurement;
};

// Every product of both classes at one block size, in rounds whose order turns,
// so a change of machine load falls on all of them alike.
std::vector<Entry> measure (const std::vector<Product>& products, const juce::AudioBuffer<float>& noise, int blockSize, int rounds)
{
    std::vector<Entry> entries;

    for (const auto oversampling : { Oversampling::fourTimes, Oversampling::none })
        for (const auto& product : products)
        {
            auto plugin = createInstance (product, blockSize);
            if (plugin == nullptr)
                continue;
            Entry entry;
            entry.product = &product;
            entry.oversampling = oversampling;
            entry.runner = std::make_unique<Runner> (std::move (plugin), noise, blockSize);
            product.configure (entry.runner->getPlugin(), oversampling);
            entry.runner->play (static_cast<int> (sampleRate)); // settles parameters, latency and caches
            entries.push_back (std::move (entry));
        }

    const int streamSamples = noise.getNumSamples();

    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            auto& entry = entries[(i + static_cast<std::size_t> (round)) % entries.size()];
            const long before = allocationsInCalls.load();
            const double busy = entry.runner->play (streamSamples);
            entry.measurement.allocations += allocationsInCalls.load() - before;
            entry.measurement.blocks += streamSamples / blockSize;
            entry.measurement.realTimeFactors.push_back (streamSeconds / busy);
        }

    return entries;
}

double medianFactor (const std::vector<Entry>& entries, const std::string& name, Oversampling oversampling)
{
    for (const auto& entry : entries)
        if (entry.product->name == name && entry.oversampling == oversampling)
            return median (entry.measurement.realTimeFactors);
    return 0.0;
}

std::string factorText (double factor)
{
    char text[32];
    if (factor > 0.0)
        std::snprintf (text, sizeof (text), "%.0fx", factor);
    else
        std::snprintf (text, sizeof (text), "-");
    return text;
}

std::string ratioText (double brink, double peer)
{
    char text[32];
    if (brink > 0.0 && peer > 0.0)
        std::snprintf (text, sizeof (text), "%.2f", brink / peer);
    else
        std::snprintf (text, sizeof (text), "-");
    return text;
}

void printTable (const std::vector<std::vector<Entry>>& bySize, const std::vector<int>& blockSizes)
{
    std::printf ("\nReal-time factor (audio seconds per thread CPU second in the process call), median of rounds\n");
    std::printf ("%-6s %-6s %10s %10s %10s %10s %10s\n", "block", "class", "Brink", "x42-dpl", "LSP", "Brink/x42", "Brink/LSP");

    for (std::size_t s = 0; s < blockSizes.size(); ++s)
        for (const auto oversampling : { Oversampling::fourTimes, Oversampling::none })
        {
            const double brink = medianFactor (bySize[s], "Brink", oversampling);
            const double dpl = medianFactor (bySize[s], "x42-dpl", oversampling);
            const double lsp = medianFactor (bySize[s], "LSP", oversampling);
            std::printf ("%-6d %-6s %10s %10s %10s %10s %10s\n", blockSizes[s], className (oversampling), factorText (brink).c_str(),
                         factorText (dpl).c_str(), factorText (lsp).c_str(), ratioText (brink, dpl).c_str(), ratioText (brink, lsp).c_str());
        }

    for (const auto oversampling : { Oversampling::fourTimes, Oversampling::none })
    {
        const double at512 = medianFactor (bySize.front(), "Brink", oversampling);
        const double at480 = medianFactor (bySize.back(), "Brink", oversampling);
        std::printf ("Brink %s: cost per sample at %d over %d blocks %s\n", className (oversampling), blockSizes.back(),
                     blockSizes.front(), ratioText (at512, at480).c_str());
    }

    std::printf ("\nEvery round, and system allocations inside process calls after the first second\n");
    for (std::size_t s = 0; s < blockSizes.size(); ++s)
        for (const auto& entry : bySize[s])
        {
            std::printf ("%-6d %-6s %-8s", blockSizes[s], className (entry.oversampling), entry.product->name.c_str());
            for (const double factor : entry.measurement.realTimeFactors)
                std::printf (" %7.1f", factor);
            std::printf ("   allocations per block %.3f\n",
                         entry.measurement.blocks > 0 ? static_cast<double> (entry.measurement.allocations) / static_cast<double> (entry.measurement.blocks) : 0.0);
        }
}

// Resident memory that each further instance adds, prepared and run for a block.
void printMemoryPerInstance (const std::vector<Product>& products, const juce::AudioBuffer<float>& noise)
{
    std::printf ("\nResident memory added per instance (%d instances, 48 kHz, 512-sample blocks, 4x class)\n", memoryInstances);

    for (const auto& product : products)
    {
        std::vector<std::unique_ptr<Runner>> runners;
        malloc_trim (0);
        const double before = residentBytes();

        for (int i = 0; i < memoryInstances; ++i)
        {
            auto plugin = createInstance (product, 512);
            if (plugin == nullptr)
                break;
            runners.push_back (std::make_unique<Runner> (std::move (plugin), noise, 512));
            product.configure (runners.back()->getPlugin(), Oversampling::fourTimes);
            runners.back()->play (2 * 512);
        }

        if (runners.empty())
            continue;

        const double perInstance = (residentBytes() - before) / static_cast<double> (runners.size());
        std::printf ("%-8s %8.0f KiB\n", product.name.c_str(), perInstance / 1024.0);
    }
}

//==========================================================================
// The allocation report: Brink's modules as a host runs them, the audio in real
// time on a thread of its own while the main thread, the message thread, runs the
// messages and the editor.
constexpr int reportBlockSize = 512;
constexpr double warmUpSeconds = 1.5; // the editor's first paints, the first latency change, the pools filling
constexpr double reportSeconds = 5.0;

struct AllocationCase
{
    const char* name;
    bool editor;
    bool automated;
    // Look-ahead and oversampling re-plan the limiter's filters and change the
    // latency, which the design does at the next block.
    bool latencyParametersHeld;
    // Every tenth block the audio thread chooses a program, as a host playing
    // program automation does; counted with the parameter calls.
    bool programsChosen = false;
};

const AllocationCase allocationCases[] = {
    { "no editor", false, false, false },
    { "editor open", true, false, false },
    { "editor open, automated", true, true, false },
    { "editor open, automated, latency parameters held", true, true, true },
    { "no editor, programs chosen", false, false, false, true },
};

// The user presets the programs are, in a private user folder for the whole run:
// the modules read the folder from $XDG_CONFIG_HOME.
class PrivatePresets
{
public:
    PrivatePresets()
    {
        std::filesystem::create_directories (presets);
        std::ofstream (presets / "Loud.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-3\"/>"
                                                "</ParameterSettings><CustomData/></Preset>";
        std::ofstream (presets / "Soft.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-6\"/>"
                                                "</ParameterSettings><CustomData/></Preset>";
        setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
    }

    ~PrivatePresets()
    {
        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    PrivatePresets (const PrivatePresets&) = delete;
    PrivatePresets& operator= (const PrivatePresets&) = delete;

private:
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("brink-bench-" + std::to_string (getpid()));
    const std::filesystem::path presets = root / "Rimo Digital" / "Brink" / "Presets";
};

// One of Brink's modules as a host drives it: loading, the editor and the messages
// on the message thread, parameters and process calls on the audio thread.
class HostedModule
{
public:
    virtual ~HostedModule() = default;
    virtual std::vector<std::string> getParameterNames() = 0;
    virtual void setParameter (int index, float value) = 0;
    // A program the host chooses; false when the module loads it where it is
    // chosen, as VST 2.4 hosts expect.
    virtual bool chooseProgram (int index) = 0;
    // Streams the next block through the plug-in, counting what its process call
    // allocates.
    virtual void playBlock() = 0;
    virtual bool openEditor() = 0;
    virtual void closeEditor() = 0;
    // Runs the messages for about that long.
    virtual void runMessages (int milliseconds) = 0;
};

// A host's plug-in window on the desktop, with the hosted editor in it.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* hostedEditor)
        : editor (hostedEditor)
    {
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    // JUCE's X embedding posts calls that hold a raw pointer to itself: they run
    // before the embedded editor goes.
    ~EditorWindow() override { rimo::test::runMessageLoop (0); }

    void childBoundsChanged (juce::Component*) override { setSize (editor->getWidth(), editor->getHeight()); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Brink.vst3 through JUCE's VST3 hosting: a hosted parameter's new value reaches the
// plug-in in the next process call, as host automation does. The bypass that JUCE's
// VST3 wrapper adds is left out: the VST 2.4 module has none, and automated it would
// bypass Brink in half the blocks.
class Vst3Module final : public HostedModule
{
public:
    Vst3Module (std::unique_ptr<juce::AudioPluginInstance> plugin, const juce::AudioBuffer<float>& noise)
        : runner (std::move (plugin), noise, reportBlockSize)
    {
        for (auto* parameter : runner.getPlugin().getParameters())
            if (parameter != runner.getPlugin().getBypassParameter())
                parameters.push_back (parameter);
    }

    std::vector<std::string> getParameterNames() override
    {
        std::vector<std::string> names;
        for (auto* parameter : parameters)
            names.push_back (parameter->getName (100).toStdString());
        return names;
    }

    void setParameter (int index, float value) override { parameters[static_cast<std::size_t> (index)]->setValue (value); }
    bool chooseProgram (int index) override
    {
        runner.getPlugin().setCurrentProgram (index);
        return true;
    }
    void playBlock() override { runner.playBlock(); }

    bool openEditor() override
    {
        auto* editor = runner.getPlugin().createEditorIfNeeded();
        if (editor == nullptr)
            return false;
        window = std::make_unique<EditorWindow> (editor);
        runMessages (100);
        return window->isShowing();
    }

    void closeEditor() override { window.reset(); }
    void runMessages (int milliseconds) override { rimo::test::runMessageLoop (milliseconds); }

private:
    Runner runner;
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<EditorWindow> window;
};

// Brink.so driven on its FST declarations. While its editor is open, the module
// runs its messages in effEditIdle, which a host calls every few milliseconds; else
// on a message thread of its own.
class Vst2Module final : public HostedModule
{
public:
    explicit Vst2Module (const juce::AudioBuffer<float>& noise)
        : stream (noise),
          effect (BRINK_VST2_MODULE, static_cast<float> (sampleRate), reportBlockSize)
    {
    }

    ~Vst2Module() override
    {
        if (window)
            closeEditor();
    }

    std::vector<std::string> getParameterNames() override
    {
        std::vector<std::string> names;
        for (int i = 0; i < effect.getNumParameters(); ++i)
            names.push_back (effect.getParameterName (i));
        return names;
    }

    void setParameter (int index, float value) override { effect.setParameter (index, value); }
    bool chooseProgram (int) override { return false; }

    void playBlock() override
    {
        stream.fillNextBlock (input);
        const CountedCall counted (allocationsInCalls);
        effect.processReplacing (input.getArrayOfWritePointers(), output.getArrayOfWritePointers(), reportBlockSize);
    }

    bool openEditor() override
    {
        window.emplace();
        return effect.openEditor (window->getWindowId()) && window->waitForEmbeddedSize ([this] { effect.idle(); });
    }

    void closeEditor() override
    {
        effect.closeEditor();
        window.reset();
    }

    void runMessages (int milliseconds) override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            if (window)
                effect.idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        } while (std::chrono::steady_clock::now() < end);
    }

private:
    NoiseStream stream;
    rimo::bench::Vst2Effect effect;
    juce::AudioBuffer<float> input { numChannels, reportBlockSize };
    juce::AudioBuffer<float> output { numChannels, reportBlockSize };
    std::optional<rimo::test::X11HostWindow> window;
};

std::size_t indexOf (const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find (names.begin(), names.end(), name);
    if (found == names.end())
    {
        std::fprintf (stderr, "Brink has no parameter \"%s\"\n", name.c_str());
        std::exit (1);
    }
    return static_cast<std::size_t> (found - names.begin());
}

// A slow triangle over 0..1, two seconds up and down, each parameter at its own
// phase. The period is even, so its top and bottom fall on blocks and every block
// gives every parameter a new value.
float sweep (long block, std::size_t parameter, std::size_t numParameters)
{
    constexpr long period = 200;
    const long step = (block + static_cast<long> (parameter) * period / static_cast<long> (numParameters)) % period;
    return static_cast<float> (1.0 - std::abs (2.0 * static_cast<double> (step) / period - 1.0));
}

struct AllocationFigures
{
    double perBlock = 0.0;
    double inParameterCallsPerBlock = 0.0;
    long blocks = 0;
};

AllocationFigures measureAllocations (HostedModule& module, const AllocationCase& allocationCase)
{
    const auto names = module.getParameterNames();
    module.setParameter (static_cast<int> (indexOf (names, "Input level")), brinkInputLevel);
    const auto oversampling = indexOf (names, "Oversampling");
    const auto lookAhead = indexOf (names, "Look-ahead time");
    module.setParameter (static_cast<int> (oversampling), brinkFourTimes);

    if (allocationCase.editor && ! module.openEditor())
    {
        std::fprintf (stderr, "the editor did not open\n");
        std::exit (1);
    }
    module.runMessages (200);

    const auto blockTime = std::chrono::nanoseconds (static_cast<long> (1.0e9 * reportBlockSize / sampleRate));
    const auto warmUpBlocks = static_cast<long> (warmUpSeconds * sampleRate / reportBlockSize);
    const auto blocks = static_cast<long> (reportSeconds * sampleRate / reportBlockSize);
    long inCallsBefore = 0, inParameterCallsBefore = 0;
    std::atomic<bool> finished { false };

    std::thread audio ([&] {
        auto deadline = std::chrono::steady_clock::now();
        for (long block = 0; block < warmUpBlocks + blocks; ++block)
        {
            if (block == warmUpBlocks)
            {
                inCallsBefore = allocationsInCalls.load();
                inParameterCallsBefore = allocationsInParameterCalls.load();
                numAllocationStacks = 0;
            }

            if (allocationCase.programsChosen && block % 10 == 0)
            {
                const CountedCall counted (allocationsInParameterCalls);
                module.chooseProgram (1 + static_cast<int> (block / 10 % 2));
            }

            if (allocationCase.automated)
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (! (allocationCase.latencyParametersHeld && (i == oversampling || i == lookAhead)))
                    {
                        const CountedCall counted (allocationsInParameterCalls);
                        module.setParameter (static_cast<int> (i), sweep (block, i, names.size()));
                    }

            module.playBlock();
            // As often as a sound card asks: the editor's meters drain their queues on timers.
            deadline += blockTime;
            std::this_thread::sleep_until (deadline);
        }
        finished = true;
    });

    while (! finished)
        module.runMessages (10);
    audio.join();

    if (allocationCase.editor)
        module.closeEditor();

    const auto perBlock = [&] (long count) { return static_cast<double> (count) / static_cast<double> (blocks); };
    return { perBlock (allocationsInCalls.load() - inCallsBefore), perBlock (allocationsInParameterCalls.load() - inParameterCallsBefore), blocks };
}

// Names each frame "function  [file]" from the symbols of the file it is in, with
// one addr2line for all the frames in a file.
std::map<void*, std::string> nameFrames (const std::set<void*>& frames)
{
    std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> framesByFile;
    std::map<void*, std::string> names;
    for (auto* frame : frames)
    {
        Dl_info info {};
        if (dladdr (frame, &info) == 0 || info.dli_fname == nullptr)
            names[frame] = "?";
        else // the call, one byte before the return address
            framesByFile[info.dli_fname[0] != '\0' ? info.dli_fname : "/proc/self/exe"].emplace_back (
                frame, reinterpret_cast<std::uintptr_t> (frame) - reinterpret_cast<std::uintptr_t> (info.dli_fbase) - 1);
    }

    for (const auto& [file, fileFrames] : framesByFile)
    {
        juce::String command = "addr2line -C -f -e '" + juce::String (file) + "'";
        for (const auto& frame : fileFrames)
            command << " 0x" << juce::String::toHexString (static_cast<juce::int64> (frame.second));

        auto* pipe = popen (command.toRawUTF8(), "r");
        for (const auto& frame : fileFrames)
        {
            char function[4096] = "?", location[4096];
            if (pipe != nullptr && std::fgets (function, sizeof (function), pipe) != nullptr)
                std::fgets (location, sizeof (location), pipe);
            names[frame.first] = juce::String (function).trim().toStdString() + "  [" + juce::File (file).getFileName().toStdString() + "]";
        }
        if (pipe != nullptr)
            pclose (pipe);
    }
    return names;
}

// Where the last case's counted allocations came from, most frequent first: each
// call stack by its functions from the allocation up to the benchmark's own code,
// which tells a process call from a parameter call.
void printAllocationStacks (long blocks)
{
    const auto* const end = allocationStacks.begin() + numAllocationStacks;
    std::set<void*> frames;
    for (const auto* stack = allocationStacks.begin(); stack != end; ++stack)
        frames.insert (stack->frames.begin() + allocatorFrames, stack->frames.begin() + stack->depth);
    const auto names = nameFrames (frames);

    // Stacks that differ only in where inside a function the calls are count as one.
    std::map<std::vector<std::string>, long> countsByFunctions;
    for (const auto* stack = allocationStacks.begin(); stack != end; ++stack)
    {
        std::vector<std::string> functions;
        for (int f = allocatorFrames; f < stack->depth; ++f)
        {
            functions.push_back (names.at (stack->frames[static_cast<std::size_t> (f)]));
            if (functions.back().find ("(anonymous namespace)::") != std::string::npos)
                break;
        }
        countsByFunctions[functions] += stack->count;
    }

    std::vector<std::pair<long, std::vector<std::string>>> sources;
    for (const auto& [functions, count] : countsByFunctions)
        sources.emplace_back (count, functions);
    std::sort (sources.begin(), sources.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& [count, functions] : sources)
    {
        std::printf ("    %.3f per block:\n", static_cast<double> (count) / static_cast<double> (blocks));
        for (const auto& function : functions)
            std::printf ("      %s\n", function.c_str());
    }
    if (numAllocationStacks == maxStacks)
        std::printf ("    (more call stacks than the %d kept)\n", maxStacks);
}

void printAllocationReport (const Product& brink, const juce::AudioBuffer<float>& noise, bool haveDisplay)
{
    std::printf ("\nSystem allocations per block inside Brink's calls, %d-sample blocks at 48 kHz in real time on an audio thread\n"
                 "while the main thread runs the messages; %.1f s after %.1f s. Process: the process call (for VST3 with\n"
                 "JUCE's hosting around it). Parameter calls: the new values set before each block (VST3: the hosted\n"
                 "parameters, which JUCE hands over in the process call; VST 2.4: setParameter), and in the last case\n"
                 "the program chosen every tenth block.\n",
                 reportBlockSize, reportSeconds, warmUpSeconds);
    std::printf ("%-8s %-42s %10s %8s %16s\n", "module", "case", "process", "blocks", "parameter calls");

    const std::pair<const char*, std::function<std::unique_ptr<HostedModule>()>> modules[] = {
        { "VST3",
          [&]() -> std::unique_ptr<HostedModule> {
              auto plugin = createInstance (brink, reportBlockSize);
              return plugin != nullptr ? std::make_unique<Vst3Module> (std::move (plugin), noise) : nullptr;
          } },
        { "VST 2.4",
          [&]() -> std::unique_ptr<HostedModule> {
              try
              {
                  return std::make_unique<Vst2Module> (noise);
              }
              catch (const std::runtime_error& error)
              {
                  std::fprintf (stderr, "%s\n", error.what());
                  return nullptr;
              }
          } },
    };

    for (const auto& [moduleName, load] : modules)
        for (const auto& allocationCase : allocationCases)
        {
            std::fflush (stdout);
            auto module = allocationCase.editor && ! haveDisplay ? nullptr : load();
            if (module == nullptr)
            {
                std::printf ("%-8s %-42s %10s\n", moduleName, allocationCase.name, haveDisplay ? "not loaded" : "no display");
                continue;
            }
            if (allocationCase.programsChosen && ! module->chooseProgram (0))
            {
                std::printf ("%-8s %-42s %10s\n", moduleName, allocationCase.name, "loads where chosen");
                continue;
            }

            const auto figures = measureAllocations (*module, allocationCase);
            std::printf ("%-8s %-42s %10.3f %8ld %16s\n", moduleName, allocationCase.name, figures.perBlock, figures.blocks,
                         allocationCase.automated || allocationCase.programsChosen ? juce::String (figures.inParameterCallsPerBlock, 3).toRawUTF8() : "-");
            if (tracingAllocations)
                printAllocationStacks (figures.blocks);
        }
}

struct Options
{
    int rounds = 5;
    std::string only;
    bool allocationsOnly = false;
};

Options parseOptions (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--rounds" && i + 1 < argc)
            options.rounds = std::max (1, std::atoi (argv[++i]));
        else if (option == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else if (option == "--allocations")
            options.allocationsOnly = true;
        else if (option == "--trace-allocations")
            options.allocationsOnly = tracingAllocations = true;
    }
    return options;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    const PrivatePresets presets;
    // Before JUCE starts: a bare Xvfb display lacks atoms that JUCE's windows read.
    const bool haveDisplay = rimo::test::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    const Product brink { "Brink", &vst3, BRINK_VST3_BUNDLE, configureBrink };
    const auto noise = makeNoise();

    if (! options.allocationsOnly)
    {
        std::vector<Product> products {
            brink,
            { "x42-dpl", &lv2, "http://gareus.org/oss/lv2/dpl#stereo", configureDpl },
            { "LSP", &lv2, "http://lsp-plug.in/plugins/lv2/limiter_stereo", configureLsp },
        };

        if (! options.only.empty())
            products.erase (std::remove_if (products.begin(), products.end(), [&] (const Product& p) { return p.name != options.only; }),
                            products.end());

        std::printf ("Stereo %d s noise at 48 kHz, +%.0f dB, %d rounds; load %s\n", streamSeconds, static_cast<double> (driveDb),
                     options.rounds, loadAverage().c_str());

        const std::vector<int> blockSizes { 512, 480 };
        std::vector<std::vector<Entry>> bySize;

        for (const int blockSize : blockSizes)
            bySize.push_back (measure (products, noise, blockSize, options.rounds));

        printTable (bySize, blockSizes);
        bySize.clear();
        printMemoryPerInstance (products, noise);
    }

    printAllocationReport (brink, noise, haveDisplay);
    std::printf ("\nload %s\n", loadAverage().c_str());
    return 0;
}
