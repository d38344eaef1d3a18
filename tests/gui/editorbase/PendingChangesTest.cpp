/*
 * Tests PendingChanges, which holds marks for a parameter count fixed at construction until a
 * taker drains them. take reports each marked parameter once with its newest value in index order,
 * or calls the refresh callback once when everything is marked, and then clears the marks. A mark
 * with an index outside the range turns into a full refresh. The threaded test checks that marks
 * from another thread are never lost and never reported out of order.
 */
#include "gui/editorbase/PendingChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

namespace rimo::gui
{
namespace
{
    /** What one take reported: the parameter calls, and how many full refreshes. */
    struct Taken
    {
        std::vector<std::pair<std::int32_t, float>> parameters;
        int everything = 0;
    };

    // Collects both callbacks of one take into a Taken value.
    Taken take (PendingChanges& changes)
    {
        Taken taken;
        changes.take ([&taken] (std::int32_t index, float value) { taken.parameters.emplace_back (index, value); },
                      [&taken] { ++taken.everything; });
        return taken;
    }

    using Changes = std::vector<std::pair<std::int32_t, float>>;
} // namespace

TEST (PendingChangesTest, ReportsEachMarkedParameterOnceWithItsNewestValueInIndexOrder)
{
    PendingChanges changes (4);
    EXPECT_FALSE (changes.isPending());

    // Worked through: index 3 gets 1, 5, then 0.5 and index 1 gets 2, then -2, so the take reports
    // (1, -2) before (3, 0.5), even though 3 was marked first.
    for (const auto& [index, value] : { std::pair { 3, 1.0f }, { 1, 2.0f }, { 3, 5.0f }, { 1, -2.0f }, { 3, 0.5f } })
        changes.markParameter (index, value);

    EXPECT_TRUE (changes.isPending());
    const auto taken = take (changes);
    EXPECT_EQ (taken.parameters, (Changes { { 1, -2.0f }, { 3, 0.5f } }));
    EXPECT_EQ (taken.everything, 0);

    EXPECT_FALSE (changes.isPending());
    EXPECT_TRUE (take (changes).parameters.empty()) << "a take clears the marks";
}

TEST (PendingChangesTest, MarkingEverythingCoversTheParameters)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> parameterMarks;
        bool everything;
    };

    // An index outside 0 .. 2 cannot be told apart, so it refreshes everything.
    const Case cases[] = {
        { "everything alone", {}, true },
        { "everything after a parameter", { 1 }, true },
        { "a negative index", { -1 }, false },
        { "an index past the end", { 0, 3 }, false },
    };

    for (const auto& c : cases)
    {
        PendingChanges changes (3);

        for (const auto index : c.parameterMarks)
            changes.markParameter (index, 1.0f);

        if (c.everything)
            changes.markEverything();

        const auto taken = take (changes);
        // When everything is refreshed, no single parameter is reported alongside the refresh.
        EXPECT_TRUE (taken.parameters.empty()) << c.name;
        EXPECT_EQ (taken.everything, 1) << c.name;
        // The refresh mark is cleared as well, so a second take calls the refresh callback zero
        // times.
        EXPECT_EQ (take (changes).everything, 0) << c.name;
    }
}

// A writer thread marks while the taker takes: the last value of every parameter is
// reported at the latest by the take after the writer stopped, and a value once
// reported is never followed by an older one.
TEST (PendingChangesTest, NoMarkFromAnotherThreadIsLost)
{
    constexpr std::int32_t numParameters = 8;
    // 20000 rounds of 8 marks each, with every round marking larger values than the one before.
    constexpr int rounds = 20000;
    PendingChanges changes (numParameters);
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        for (int round = 1; round <= rounds; ++round)
            for (std::int32_t i = 0; i < numParameters; ++i)
                changes.markParameter (i, static_cast<float> (round));
        // Set only after the last mark, so the final take after the join sees every value.
        done = true;
    });

    std::vector<float> newest (numParameters, 0.0f);
    bool ordered = true;
    const auto record = [&] {
        changes.take (
            [&] (std::int32_t index, float value) {
                // The writer only ever raises values, so a lower value arriving after a higher one
                // would be an older value reported late.
                ordered = ordered && value >= newest[static_cast<std::size_t> (index)];
                newest[static_cast<std::size_t> (index)] = value;
            },
            [] {});
    };

    while (! done)
        record();

    writer.join();
    // Picks up any marks made after the loop's last take.
    record();

    EXPECT_TRUE (ordered);
    // Every parameter must end at the final round's value, 20000.
    EXPECT_EQ (newest, std::vector<float> (numParameters, static_cast<float> (rounds)));
}

} // namespace rimo::gui
