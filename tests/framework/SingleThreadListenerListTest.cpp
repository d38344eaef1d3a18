/*
 * Checks a listener list whose entries are changed from inside its own call loop. Counter only
 * counts how often the list handed it to a callback.
 */
#include "framework/values/SingleThreadListenerList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Counter
{
    int calls = 0;
};
}

TEST (SingleThreadListenerListTest, SizeCountsDuplicatesAndSkipsRemovedEntriesWhileNotifying)
{
    rimo::SingleThreadListenerList<Counter> list;
    Counter a, b;
    list.add (&a);
    list.add (&b);
    list.add (&a);
    // The list keeps duplicates, so adding a twice counts twice.
    EXPECT_EQ (list.size(), 3u);

    list.call ([&] (Counter& counter) {
        ++counter.calls;
        // The first callback goes to a, and removing a drops both of its entries at once. The size
        // falls to 1 inside the loop, and a's later entry is skipped.
        list.remove (&a);
        EXPECT_EQ (list.size(), 1u);
    });

    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (list.size(), 1u);
}

TEST (SingleThreadListenerListTest, AssigningDuringANotificationCallsNoneTwiceAndNoneStale)
{
    rimo::SingleThreadListenerList<Counter> list, other;
    Counter a, b, c;
    list.add (&a);
    list.add (&b);
    other.add (&c);

    list.call ([&] (Counter& counter) {
        ++counter.calls;
        // Replacing the list mid-loop stops the loop. b is never reached, and c, newly copied in,
        // is not called in this pass either.
        list = other;
    });

    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 0);
    EXPECT_EQ (c.calls, 0);

    list.call ([] (Counter& counter) { ++counter.calls; });
    EXPECT_EQ (c.calls, 1);
    EXPECT_EQ (list.size(), 1u);
}
