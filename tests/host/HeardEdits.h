#pragma once

// What a host hears of a plug-in's parameters, and what it is to hear of each
// change the user makes in the editor or the host makes itself. Shared by the
// tests of both modules. Header-only.

#include <map>
#include <string>
#include <vector>

namespace rimo::test
{

/** The edits a host heard, per parameter index: "begin", "value" and "end" in
    the order heard, a run of values heard as one "value"; and the last value
    heard of each parameter. One thread. */
class HeardEdits
{
public:
    void begin (int index) { add (index, "begin"); }
    void end (int index) { add (index, "end"); }

    void value (int index, float normalised)
    {
        lastValues[index] = normalised;

        if (edits[index].empty() || edits[index].back() != "value")
            add (index, "value");
    }

    /** Each parameter heard of, with its edits as one text: "begin value end". */
    std::map<int, std::string> perParameter() const
    {
        std::map<int, std::string> texts;

        for (const auto& [index, heard] : edits)
            for (const auto& edit : heard)
                texts[index] += (texts[index].empty() ? "" : " ") + edit;

        return texts;
    }

    /** The last value heard of each parameter. */
    std::map<int, float> lastValues;

private:
    void add (int index, const char* edit) { edits[index].emplace_back (edit); }

    std::map<int, std::vector<std::string>> edits;
};

/** A change to the plug-in's parameters: the user's, in its editor, or the
    host's own. */
enum class Change
{
    oversamplingSelector, // the user chooses 2x
    shiftLink, // the user drags Input level with Shift held; Output level follows
    undo, // of a choice of 2x
    redo, // of that choice, after its undo
    compareSwitch, // to B, after a Shift drag on A
    stateLoad, // the host loads a state with another oversampling factor
    programChange, // the host chooses the program "Warm", whose release time is 250 ms
    hostParameter, // the host sets Input level
    // The user clicks the Attack time knob, then presses one key.
    knobUp,
    knobDown,
    knobLeft,
    knobRight,
    knobPageUp,
};

/** A change, the parameters whose value it changes, and whether the host is to
    hear exactly those as one gesture each ("begin value end") or nothing at all. */
struct ChangeCase
{
    const char* name;
    Change change;
    std::vector<int> changed;
    bool heard;
};

inline const ChangeCase changeCases[] = {
    { "the oversampling selector", Change::oversamplingSelector, { 7 }, true },
    { "the Shift link", Change::shiftLink, { 0, 1 }, true },
    { "undo", Change::undo, { 7 }, true },
    { "redo", Change::redo, { 7 }, true },
    { "the A/B switch", Change::compareSwitch, { 0, 1 }, true },
    { "the host's state load", Change::stateLoad, { 7 }, false },
    { "the host's program change", Change::programChange, { 3 }, false },
    { "the host's parameter change", Change::hostParameter, { 0 }, false },
    { "Up on a knob", Change::knobUp, { 2 }, true },
    { "Down on a knob", Change::knobDown, { 2 }, true },
    { "Left on a knob", Change::knobLeft, { 2 }, true },
    { "Right on a knob", Change::knobRight, { 2 }, true },
    // A key the knob does not step with (the editor's own tests try the others).
    { "Page Up on a knob", Change::knobPageUp, {}, false },
};

/** The user preset the program change chooses, as the file's text. */
inline constexpr const char* warmPreset = "<Preset><ParameterSettings><Parameter id=\"3\" value=\"250\"/></ParameterSettings><CustomData/></Preset>";

/** What the host is to hear of a case. */
inline std::map<int, std::string> expectedHearing (const ChangeCase& c)
{
    std::map<int, std::string> heard;

    if (c.heard)
        for (const auto index : c.changed)
            heard[index] = "begin value end";

    return heard;
}

} // namespace rimo::test
