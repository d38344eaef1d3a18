// Speed as a user sees it in a host: the built Brink.vst3 beside peer limiters
// (LV2), each loaded through JUCE's plug-in hosting, fed the same streamed noise and
// timed by the thread CPU spent inside the process call.
//
//     brink_host_benchmark [--rounds N] [--only NAME]
//
// The peers come from bench/install-peers.sh; a peer that is not installed is
// left out of the table.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

//==============================================================================
// System allocations made inside a process call, counted by wrapping the C
// allocator: every allocation of the process (the plug-ins' included) goes through
// these, and only those on the timed thread while it is inside a call are counted.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

namespace
{
thread_local bool countingAllocations = false;
std::atomic<long> allocationsInCalls { 0 };

void noteAllocation() noexcept
{
    if (countingAllocations)
        allocationsInCalls.fetch_add (1, std::memory_order_relaxed);
}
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
void configureBrink (juce::AudioPluginInstance& plugin, Oversampling oversampling)
{
    auto* input = findParameter (plugin, "Input level");
    auto* factor = findParameter (plugin, "Oversampling");
    requireParameter (input != nullptr, "Brink", "Input level");
    requireParameter (factor != nullptr, "Brink", "Oversampling");
    input->setValueNotifyingHost (driveDb / 32.0f);
    factor->setValueNotifyingHost (oversampling == Oversampling::fourTimes ? 1.0f : 0.0f);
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
// Streams the noise through one instance block by block, as a host plays a
// track: every block is copied from the stream into the host buffer first.
// Parameters are set once it is prepared: JUCE's LV2 host makes the plug-in
// anew in prepareToPlay.
class Runner
{
public:
    Runner (std::unique_ptr<juce::AudioPluginInstance> pluginToRun, const juce::AudioBuffer<float>& noiseToPlay, int blockSizeToUse)
        : plugin (std::move (pluginToRun)),
          noise (noiseToPlay),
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
            fillNextBlock();
            const double start = threadCpuSeconds();
            countingAllocations = true;
            plugin->processBlock (buffer, midi);
            countingAllocations = false;
            busy += threadCpuSeconds() - start;
            midi.clear();
        }

        return busy;
    }

private:
    void fillNextBlock()
    {
        if (position + blockSize > noise.getNumSamples())
            position = 0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, noise, c % numChannels, position, blockSize);

        position += blockSize;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    const juce::AudioBuffer<float>& noise;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int position = 0;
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

struct Options
{
    int rounds = 5;
    std::string only;
};

Options parseOptions (int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--rounds")
            options.rounds = std::max (1, std::atoi (argv[i + 1]));
        else if (option == "--only")
            options.only = argv[i + 1];
    }
    return options;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    std::vector<Product> products {
        { "Brink", &vst3, BRINK_VST3_BUNDLE, configureBrink },
        { "x42-dpl", &lv2, "http://gareus.org/oss/lv2/dpl#stereo", configureDpl },
        { "LSP", &lv2, "http://lsp-plug.in/plugins/lv2/limiter_stereo", configureLsp },
    };

    if (! options.only.empty())
        products.erase (std::remove_if (products.begin(), products.end(), [&] (const Product& p) { return p.name != options.only; }),
                        products.end());

    std::printf ("Stereo %d s noise at 48 kHz, +%.0f dB, %d rounds; load %s\n", streamSeconds, static_cast<double> (driveDb),
                 options.rounds, loadAverage().c_str());

    const auto noise = makeNoise();
    const std::vector<int> blockSizes { 512, 480 };
    std::vector<std::vector<Entry>> bySize;

    for (const int blockSize : blockSizes)
        bySize.push_back (measure (products, noise, blockSize, options.rounds));

    printTable (bySize, blockSizes);
    bySize.clear();
    printMemoryPerInstance (products, noise);
    std::printf ("\nload %s\n", loadAverage().c_str());
    return 0;
}
