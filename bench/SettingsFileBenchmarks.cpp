// How long the largest settings files within SettingsFile's bounds take to read
// (an instance's construction waits for it) and to write back (its destruction).

#include "host/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
using rimo::SettingsFile;

/** Entries until the file is within 1 % of the size bound, inside the root:
        room for the header that a single-line write adds. */
std::string fillTheBound (const std::function<std::string (int)>& entry)
{
    // Grows the root's content entry by entry and stops before the first entry that would take the
    // text, closing tag included, past 99 % of maxFileBytes. The loop ends only through that
    // bound.
    std::string xml = "<PROPERTIES>";
    const std::string end = "</PROPERTIES>";

    for (int i = 0;; ++i)
    {
        const auto next = entry (i);
        if (xml.size() + next.size() + end.size() > SettingsFile::maxFileBytes * 99 / 100)
            break;
        xml += next;
    }

    return xml + end;
}

std::string plainValues()
{
    return fillTheBound ([] (int i) { return "<VALUE name=\"" + std::to_string (i) + "\" val=\"\"/>"; });
}

std::string elementValues()
{
    return fillTheBound ([] (int i) { return "<VALUE name=\"k" + std::to_string (i) + "\"><S><W val=\"1\"/></S></VALUE>"; });
}

std::string deepestValue()
{
    // PROPERTIES and VALUE take two levels, so the innermost a element sits at exactly
    // maxNestingDepth.
    const int levels = SettingsFile::maxNestingDepth - 2;
    std::string open, close;
    for (int i = 0; i < levels; ++i)
    {
        open += "<a b=\"" + std::to_string (i) + "\">";
        // Prepended, so the closing tags come in reverse order of the opening ones.
        close = "</a>" + close;
    }
    return fillTheBound ([&] (int i) { return "<VALUE name=\"k" + std::to_string (i) + "\">" + open + close + "</VALUE>"; });
}

juce::File writeSettings (const std::string& xml)
{
    // A fixed name in the temporary directory, overwritten by each benchmark and deleted at its
    // end.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("brink-settings-benchmark.prop");
    file.replaceWithData (xml.data(), xml.size());
    return file;
}

void load (benchmark::State& state, const std::string& xml)
{
    const auto file = writeSettings (xml);
    for (auto _ : state)
    {
        SettingsFile settings (file, -1);
        benchmark::DoNotOptimize (settings.getAllProperties().size());
    }
    // Counted from one more load after the timed loop, so the count adds nothing to the timing.
    state.counters["keys"] = SettingsFile (file, -1).getAllProperties().size();
    file.deleteFile();
}

void loadAndSave (benchmark::State& state, const std::string& xml)
{
    const auto file = writeSettings (xml);
    int round = 0;
    for (auto _ : state)
    {
        SettingsFile settings (file, -1);
        // The counter makes the value differ on every round.
        settings.setValue ("UI-Language", juce::String (++round));
    }
    file.deleteFile();
}
}

BENCHMARK_CAPTURE (load, plainValues, plainValues())->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (load, elementValues, elementValues())->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (load, deepestValues, deepestValue())->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadAndSave, plainValues, plainValues())->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadAndSave, elementValues, elementValues())->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadAndSave, deepestValues, deepestValue())->Unit (benchmark::kMillisecond);
