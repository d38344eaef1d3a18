/*
 * Tests how PropertyContainer stores values and notifies about changes. RecordingListener and
 * OwnedContainer both append "name:id" entries to one shared log, so each test can compare the
 * exact order in which the container's own propertyChanged hook and each registered listener are
 * called. A listener's action runs from inside a notification. This lets tests add, remove or
 * destroy listeners, nest another setProperty, or throw partway through, and then check what the
 * next notification reaches. Other tests check typed reads with defaults or exceptions, that
 * stored Variants share one value object, and that copies keep the listener pointers.
 */
#include "framework/values/PropertyContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using rimo::PropertyContainer;
using rimo::localization::Language;

namespace
{
/** Writes "name:id" to a shared log for each notification, and runs an action
        from inside the notification when one is set. */
struct RecordingListener : PropertyContainer::Listener
{
    RecordingListener (std::string n, std::vector<std::string>& l)
        : name (std::move (n)),
          log (l)
    {}

    // Logs before running the action, so a listener that removes itself still records the call
    // that triggered the removal.
    void propertyChanged (std::int32_t id, const Variant&) override
    {
        log.push_back (name + ":" + std::to_string (id));

        // A copy, so an action may replace itself.
        if (auto run = action)
            run();
    }

    std::string name;
    std::vector<std::string>& log;
    // Empty unless a test sets it. Setting it to nullptr from inside the action is how the
    // one-shot cases stop it repeating on later notifications.
    std::function<void()> action;
};

/** A container whose own hook writes "own:id" to the same log. */
struct OwnedContainer : PropertyContainer
{
    explicit OwnedContainer (std::vector<std::string>& l)
        : log (l)
    {}

    // Replaces the container's own hook. The first test expects this "own:" entry before every
    // listener entry for the same id.
    void propertyChanged (std::int32_t id, const Variant&) override { log.push_back ("own:" + std::to_string (id)); }

    std::vector<std::string>& log;
};

using Log = std::vector<std::string>;
}

TEST (PropertyContainerTest, NotifiesTheOwnHookFirstThenListenersInOrderPerEntry)
{
    Log log;
    OwnedContainer container (log);
    RecordingListener a ("a", log), b ("b", log);
    container.addListener (&a);
    container.addListener (&b);
    // The list keeps duplicates, so a is called twice per change, once in first place and once in
    // third.
    container.addListener (&a);

    container.setProperty (1, Variant (std::int32_t { 5 }), true);
    EXPECT_EQ (log, (Log { "own:1", "a:1", "b:1", "a:1" }));

    log.clear();
    container.setProperty (1, Variant (std::int32_t { 5 }), true);
    EXPECT_EQ (log.size(), 4u) << "an equal value still notifies";

    log.clear();
    // Passing false stores the value without calling the hook or any listener. The reads below
    // show the values still arrive.
    container.setProperty (2, 1.5f, false);
    container.setProperty (3, std::int32_t { 7 }, false);
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (container.getProperty<float> (2), 1.5f);
    EXPECT_EQ (container.getProperty<std::int32_t> (3), 7);

    // With the flag left out the call notifies, as the expected log shows.
    container.setProperty (4, std::string ("text"));
    container.setProperty (5, Language::German);
    EXPECT_EQ (log, (Log { "own:4", "a:4", "b:4", "a:4", "own:5", "a:5", "b:5", "a:5" }));

    container.removeListener (&a);
    log.clear();
    container.setProperty (6, "x");
    EXPECT_EQ (log, (Log { "own:6", "b:6" })) << "removal drops every entry of a listener";
}

TEST (PropertyContainerTest, TypedReadsAndDefaults)
{
    PropertyContainer container;
    container.setProperty (5, std::int32_t { 3 }, false);
    container.setProperty (6, Variant (std::uint32_t { 3 }), false);
    container.setProperty (7, "abc");

    // Typed reads need the exact stored type: an int32 read as float gives back the default
    // instead of a converted value.
    EXPECT_EQ (container.getProperty<float> (5, 1.0f), 1.0f);
    EXPECT_EQ (container.getProperty<std::int32_t> (5, 1), 3);
    EXPECT_EQ (container.getProperty<std::int32_t> (99, -1), -1);
    EXPECT_EQ (container.getProperty<std::string> (7, "none"), "abc");
    // A stored string is not read as a Language, so the Dutch default comes back.
    EXPECT_EQ (container.getProperty<Language> (7, Language::Dutch), Language::Dutch);
    // Without a default, both a type mismatch and a missing id throw std::runtime_error.
    EXPECT_THROW (container.getProperty<float> (5), std::runtime_error);
    EXPECT_THROW (container.getProperty<float> (99), std::runtime_error);

    EXPECT_TRUE (container.hasProperty<std::int32_t> (5));
    // int32 and uint32 count as different types, so hasProperty checks the type as well as the id.
    EXPECT_FALSE (container.hasProperty<std::int32_t> (6));
    EXPECT_TRUE (container.hasProperty<std::uint32_t> (6));
    EXPECT_FALSE (container.hasProperty<std::int32_t> (99));
    // A missing id yields an empty Variant instead of throwing.
    EXPECT_TRUE (container.getVariant (99).isEmpty());
}

TEST (PropertyContainerTest, StoredVariantsShareTheirValueObject)
{
    PropertyContainer container;
    const Variant value (std::int32_t { 1 });
    container.setProperty (1, value, false);

    // The container holds the same value object that was passed in, so writing through getVariant
    // changes the const `value` too.
    container.getVariant (1).fromString ("9");
    EXPECT_EQ (value.get<std::int32_t>(), 9);

    const PropertyContainer copy = container;
    // The copy shares stored values with the original, so writing through the const copy shows up
    // in the original container.
    copy.getVariant (1).fromString ("10");
    EXPECT_EQ (container.getProperty<std::int32_t> (1), 10);
}

TEST (PropertyContainerTest, CopiesKeepTheListenerPointers)
{
    Log log;
    PropertyContainer container;
    RecordingListener a ("a", log);
    container.addListener (&a);

    // Copying keeps the raw listener pointer, so changing the copy notifies a, which was
    // registered on the original.
    PropertyContainer copy = container;
    copy.setProperty (2, "y");
    EXPECT_EQ (log, (Log { "a:2" }));
}

TEST (PropertyContainerTest, ListenersMayChangeTheListDuringANotification)
{
    struct Case
    {
        const char* label;
        /** Wires actions onto listeners a, b, c (registered in that order). */
        std::function<void (PropertyContainer&, RecordingListener& a, RecordingListener& b, RecordingListener& c,
                            RecordingListener& d)>
            wire;
        // The log when the actions run. secondNotification shows what the list looks like after
        // that first round.
        Log firstNotification;
        Log secondNotification;
    };

    // Together these cases show that a removal takes effect at once, even for listeners still due
    // in the current round. A listener added during a round, including a re-added one, is first
    // called in the next round, at the end of the list.
    const Case cases[] = {
        { "a removes itself",
          [] (auto& p, auto& a, auto&, auto&, auto&) { a.action = [&] { p.removeListener (&a); }; },
          { "a:1", "b:1", "c:1" },
          { "b:1", "c:1" } },
        { "a removes a later one",
          [] (auto& p, auto& a, auto&, auto& c, auto&) { a.action = [&] { p.removeListener (&c); }; },
          { "a:1", "b:1" },
          { "a:1", "b:1" } },
        { "b removes an earlier one",
          [] (auto& p, auto& a, auto& b, auto&, auto&) { b.action = [&] { p.removeListener (&a); }; },
          { "a:1", "b:1", "c:1" },
          { "b:1", "c:1" } },
        { "b removes every listener",
          [] (auto& p, auto& a, auto& b, auto& c, auto&) { b.action = [&] { p.removeListener (&a); p.removeListener (&b); p.removeListener (&c); }; },
          { "a:1", "b:1" },
          {} },
        { "a adds d",
          [] (auto& p, auto& a, auto&, auto&, auto& d) { a.action = [&] { p.addListener (&d); a.action = nullptr; }; },
          { "a:1", "b:1", "c:1" },
          { "a:1", "b:1", "c:1", "d:1" } },
        { "b removes itself and re-adds",
          [] (auto& p, auto&, auto& b, auto&, auto&) { b.action = [&] { p.removeListener (&b); p.addListener (&b); b.action = nullptr; }; },
          { "a:1", "b:1", "c:1" },
          { "a:1", "c:1", "b:1" } },
        { "nested notification removes the outer caller",
          [] (auto& p, auto& a, auto& b, auto&, auto&) {
              // a clears its own action before nesting so the inner setProperty does not recurse
              // again. The inner round calls a, b and c for id 2, and b removes a there. The outer
              // round then goes on with b and c.
              a.action = [&] { a.action = nullptr; p.setProperty (2, "nested"); };
              b.action = [&] { p.removeListener (&a); };
          },
          { "a:1", "a:2", "b:2", "c:2", "b:1", "c:1" },
          { "b:1", "c:1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Log log;
        PropertyContainer container;
        RecordingListener a ("a", log), b ("b", log), cl ("c", log), d ("d", log);
        container.addListener (&a);
        container.addListener (&b);
        container.addListener (&cl);
        c.wire (container, a, b, cl, d);

        container.setProperty (1, "first");
        EXPECT_EQ (log, c.firstNotification);

        // Clearing every action first means the second log reflects only the list state that the
        // first round left behind.
        for (auto* listener : { &a, &b, &cl, &d })
            listener->action = nullptr;

        log.clear();
        container.setProperty (1, "second");
        EXPECT_EQ (log, c.secondNotification);
    }
}

TEST (PropertyContainerTest, AListenerMayDestroyAnotherAfterRemovingIt)
{
    Log log;
    PropertyContainer container;
    RecordingListener a ("a", log);
    auto b = std::make_unique<RecordingListener> ("b", log);
    container.addListener (&a);
    container.addListener (b.get());

    // b is removed before it is destroyed. The log shows the running round never calls b
    // afterwards.
    a.action = [&] { container.removeListener (b.get()); b.reset(); };
    container.setProperty (1, "x");

    EXPECT_EQ (log, (Log { "a:1" }));
    EXPECT_EQ (b, nullptr);
}

TEST (PropertyContainerTest, AThrowingListenerLeavesTheListUsable)
{
    Log log;
    PropertyContainer container;
    RecordingListener a ("a", log), b ("b", log);
    container.addListener (&a);
    container.addListener (&b);
    // a removes itself and then throws. setProperty passes the exception on, and b is not reached
    // in that round.
    a.action = [&] { container.removeListener (&a); throw std::runtime_error ("listener failed"); };

    EXPECT_THROW (container.setProperty (1, "x"), std::runtime_error);

    log.clear();
    // The removal made before the throw still holds, and the list still serves later
    // notifications.
    container.setProperty (1, "y");
    EXPECT_EQ (log, (Log { "b:1" }));
}
