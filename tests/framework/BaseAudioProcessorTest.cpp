/*
 * Tests BaseAudioProcessor's parameter table, listener notifications, signal formats and default
 * processing through small subclasses. Parameters live at fixed indices, so queries and setters
 * are checked on filled slots, on holes and outside the table, where setters throw
 * std::out_of_range. Listeners record events as strings, and the order of those strings shows how
 * begin, change and end notifications reach each registered entry. A last test adds and destroys
 * listeners on one thread while another thread notifies, checking that no call reaches a listener
 * after its removal and destruction.
 */
#include "framework/processor/BaseAudioProcessor.h"

#include "tests/framework/TestProcessors.h"
#include "tests/support/SignalFormats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::RecordingListener;
    using test::TestProcessor;
    using Events = std::vector<std::string>;

    /** Parameters at indices 0 and 2 only, so index 1 is a hole in the table. */
    class SparseProcessor : public BaseAudioProcessor
    {
    public:
        // Registration order does not matter. The table grows to index 2, so getNumParameters
        // reports 3 with slot 1 empty.
        SparseProcessor()
        {
            // setUp takes name, unit, minimum, maximum, default and decimals, as the range and
            // text checks read them back.
            first.setUp ("First", "%", 0.0f, 100.0f, 50.0f, 1);
            third.setUp ("Third", "ms", 1.0f, 10.0f, 2.0f, 2);
            registerParameter (2, &third);
            registerParameter (0, &first);
        }

        TypedProcessorParameter<float> first;
        TypedProcessorParameter<float> third;
    };

    // Passes only if call throws std::out_of_range with the message Parameter index. Any other
    // exception type is not caught here and fails the test through gtest.
    void expectParameterIndexError (const std::function<void()>& call)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_STREQ (error.what(), "Parameter index");
        }
    }

    /** Counts its calls, and calls that reach it after its destructor ran. */
    struct CheckedListener : BaseAudioProcessor::Listener
    {
        // Cleared in the destructor so that a later parameterChanged can tell it reached a
        // destroyed listener.
        ~CheckedListener() override { alive = false; }

        void parameterChanged (std::int32_t, float, const void*) override
        {
            if (! alive.load())
                deadCalls.fetch_add (1);

            calls.fetch_add (1);
        }

        std::atomic<bool> alive { true };
        std::atomic<int> calls { 0 };
        // Shared by all instances, because a destroyed listener's own counter cannot be read
        // afterwards.
        static inline std::atomic<int> deadCalls { 0 };
    };

    using test::makeFormat;
} // namespace

TEST (BaseAudioProcessorTest, TableHolesAnswerAsIndicesWithoutParameter)
{
    SparseProcessor processor;
    RecordingListener listener;
    processor.addListener (&listener);

    EXPECT_EQ (processor.getNumParameters(), 3);
    EXPECT_TRUE (processor.hasParameter (0));
    EXPECT_FALSE (processor.hasParameter (1));
    // A hole answers like an index without a parameter, with value 0, empty text, invalid info and
    // a null pointer, and does not throw.
    EXPECT_EQ (processor.getParameterValue (1), 0.0f);
    EXPECT_EQ (processor.getParameterText (1, 3.0f), "");
    EXPECT_FALSE (processor.getParameterInfo (1).isValid);
    EXPECT_EQ (processor.getParameter (1), nullptr);

    float min = -7.0f, max = 7.0f;
    // For a hole the range getter leaves both outputs as they were.
    processor.getParameterRange (1, &min, &max);
    EXPECT_EQ (min, -7.0f);
    EXPECT_EQ (max, 7.0f);
    processor.getParameterRange (2, &min, &max);
    EXPECT_EQ (min, 1.0f);
    EXPECT_EQ (max, 10.0f);

    // Setters on a hole change nothing and send no change, but a gesture still sends its begin and
    // end for index 1.
    processor.setParameterValue (1, 5.0f, nullptr, true);
    processor.resetParameter (1);
    processor.setParameterValueAsGesture (1, 5.0f);
    EXPECT_EQ (listener.events, (Events { "begin 1", "end 1" }));

    // Outside the table the queries answer "no parameter" and the others throw.
    for (const auto index : { -1, 3, std::numeric_limits<std::int32_t>::max() })
    {
        EXPECT_FALSE (processor.hasParameter (index));
        EXPECT_FALSE (processor.getParameterInfo (index).isValid);
        EXPECT_EQ (processor.getParameterText (index, 1.0f), "");
        EXPECT_EQ (processor.getParameter (index), nullptr);
        expectParameterIndexError ([&] { processor.getParameterValue (index); });
        expectParameterIndexError ([&] { processor.getParameterRange (index, &min, &max); });
        expectParameterIndexError ([&] { processor.setParameterValue (index, 1.0f, nullptr, true); });
        expectParameterIndexError ([&] { processor.resetParameter (index); });
        expectParameterIndexError ([&] { processor.setParameterValueAsGesture (index, 1.0f); });
    }

    // A bad gesture throws before any notification, so no gesture is left open.
    EXPECT_EQ (listener.events, (Events { "begin 1", "end 1" }));
    processor.removeListener (&listener);
}

TEST (BaseAudioProcessorTest, SetParameterValueStoresPastHalfTheLastDecimalAndNotifiesTheStoredValue)
{
    struct Case
    {
        const char* name;
        int parameterIndex; // TestProcessor: 0 float -24..24, 1 int 1..4
        int decimals;
        float start;
        float value;
        bool notify;
        float expectedValue;
        Events expectedEvents;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // A value is stored only if it differs from the current one by more than half a unit of the
    // last decimal. With 2 decimals 0.004 is not stored and 0.006 is; with 0 decimals exactly 0.5
    // is not. Clamping and int rounding happen before notifying, so listeners see the stored
    // value, and 2.5 rounds to the even 2.
    const Case cases[] = {
        { "below the threshold of 2 decimals", 0, 2, 0.0f, 0.004f, true, 0.0f, {} },
        { "above the threshold of 2 decimals", 0, 2, 0.0f, 0.006f, true, 0.006f, { "changed 0 0.006 sender" } },
        { "exactly half a unit of 0 decimals", 0, 0, 0.0f, 0.5f, true, 0.0f, {} },
        { "just over half a unit", 0, 0, 0.0f, 0.51f, true, 0.51f, { "changed 0 0.51 sender" } },
        { "negative change", 0, 1, 1.0f, 0.9f, true, 0.9f, { "changed 0 0.9 sender" } },
        { "silent store", 0, 1, 0.0f, 3.0f, false, 3.0f, {} },
        { "NaN changes nothing", 0, 1, 2.0f, nan, true, 2.0f, {} },
        { "clamped above, stored value notified", 0, 1, 0.0f, 40.0f, true, 24.0f, { "changed 0 24 sender" } },
        { "infinity clamps", 0, 1, 0.0f, -inf, true, -24.0f, { "changed 0 -24 sender" } },
        { "rounded int notified as stored", 1, 0, 1.0f, 2.6f, true, 3.0f, { "changed 1 3 sender" } },
        { "int half to even", 1, 0, 1.0f, 2.5f, true, 2.0f, { "changed 1 2 sender" } },
    };

    const int sender = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestProcessor processor;
        // Decimals and start value are set directly on the parameter, before the listener is
        // added, so nothing is recorded for them.
        processor.getParameter (c.parameterIndex)->decimals = c.decimals;
        processor.getParameter (c.parameterIndex)->setValue (c.start);

        RecordingListener listener;
        processor.addListener (&listener);
        processor.setParameterValue (c.parameterIndex, c.value, &sender, c.notify);
        processor.removeListener (&listener);

        EXPECT_FLOAT_EQ (processor.getParameterValue (c.parameterIndex), c.expectedValue);
        EXPECT_EQ (listener.events, c.expectedEvents);
    }
}

TEST (BaseAudioProcessorTest, GesturesReachEveryListenerInOrder)
{
    TestProcessor processor;
    Events log;
    RecordingListener first ("A ", &log), second ("B ", &log);
    processor.addListener (&first);
    processor.addListener (&second);

    // Each gesture sends begin, change and end in turn to every listener in the order they were
    // added. A change within the threshold still sends begin and end.
    processor.setParameterValueAsGesture (TestProcessor::gainIndex, 6.0f);
    processor.setParameterValueAsGesture (TestProcessor::gainIndex, 6.02f); // within the threshold: no value
    // resetParameter runs as a gesture and returns gain to its default 0. The mode index then
    // clamps 9 to its maximum of 4.
    processor.resetParameter (TestProcessor::gainIndex);
    processor.setParameterValueAsGesture (TestProcessor::modeIndex, 9.0f);

    EXPECT_EQ (log, (Events { "A begin 0", "B begin 0", "A changed 0 6 null", "B changed 0 6 null", "A end 0", "B end 0",
                              "A begin 0", "B begin 0", "A end 0", "B end 0",
                              "A begin 0", "B begin 0", "A changed 0 0 null", "B changed 0 0 null", "A end 0", "B end 0",
                              "A begin 1", "B begin 1", "A changed 1 4 null", "B changed 1 4 null", "A end 1", "B end 1" }));

    processor.removeListener (&first);
    processor.removeListener (&second);
}

TEST (BaseAudioProcessorTest, ListenersAreCalledPerEntryAndRemovedWithAllDuplicates)
{
    TestProcessor processor;
    Events log;
    RecordingListener first ("A ", &log), second ("B ", &log);
    processor.addListener (&first);
    processor.addListener (&second);
    // Adding first twice gives it two entries, so it hears each notification twice, and one
    // removeListener drops both.
    processor.addListener (&first);

    processor.notifyStateLoaded();
    processor.removeListener (&first);
    processor.notifyParameterInfoChanged (2);
    processor.removeListener (&second);
    processor.notifyStateLoaded();

    EXPECT_EQ (log, (Events { "A loaded", "B loaded", "A loaded", "B info 2" }));
}

TEST (BaseAudioProcessorTest, SignalFormatsNotifyOnlyWhenTheyChange)
{
    TestProcessor processor;
    RecordingListener listener;
    processor.addListener (&listener);

    const auto stereo = makeFormat (2, 48000.0);
    // setSignalFormats returns true every time, but only the three distinct pairs notify.
    EXPECT_TRUE (processor.setSignalFormats (stereo, stereo));
    EXPECT_TRUE (processor.setSignalFormats (stereo, stereo));
    EXPECT_TRUE (processor.setSignalFormats (stereo, makeFormat (2, 44100.0)));
    EXPECT_TRUE (processor.setSignalFormats (makeFormat (1, 48000.0), makeFormat (2, 44100.0)));

    EXPECT_EQ (listener.events, (Events { "formats 2 48000 2 48000", "formats 2 48000 2 44100", "formats 1 48000 2 44100" }));
    EXPECT_EQ (processor.getInputFormat(), makeFormat (1, 48000.0));
    EXPECT_EQ (processor.getOutputFormat(), makeFormat (2, 44100.0));
    processor.removeListener (&listener);
}

TEST (BaseAudioProcessorTest, DefaultProcessingPassesHandlesAndAnEmptyOutputListGivesAnEmptySignal)
{
    struct SilentProcessor : BaseAudioProcessor
    {
        void processSignals (const std::vector<Signal<float>>&, std::vector<Signal<float>>& outputs, bool) override { outputs.clear(); }
    };

    const Signal<float> input (2, 16, 0.25f);
    TestProcessor passing;
    const auto output = passing.processSignal (input, false);
    // The output shares the input's data pointer, so the default passes the input buffer through.
    EXPECT_EQ (output.getData(), input.getData());
    EXPECT_EQ (output.getNumSamples(), 16);

    std::vector<Signal<float>> outputs (3);
    // The output list is resized to the input count, so its 3 entries become 2.
    passing.processSignals ({ input, input }, outputs, true);
    ASSERT_EQ (outputs.size(), 2u);
    EXPECT_EQ (outputs[1].getData(), input.getData());

    SilentProcessor silent;
    // When processSignals leaves no output, processSignal returns a signal with no data and no
    // channels.
    const auto none = silent.processSignal (input, false);
    EXPECT_FALSE (none.hasData());
    EXPECT_EQ (none.getNumChannels(), 0);
}

TEST (BaseAudioProcessorTest, TextsAndDefaults)
{
    SparseProcessor processor;
    EXPECT_EQ (processor.getParameterText (0, 12.34f), "12.3 %");
    EXPECT_EQ (processor.getParameterText (2, 1.5f), "1.50 ms");

    TestProcessor test;
    EXPECT_EQ (test.getParameterText (TestProcessor::enabledIndex, 1.0f), "On");
    EXPECT_EQ (test.getParameterText (TestProcessor::modeIndex, 3.0f), "3 "); // an empty unit keeps its blank

    const auto latency = test.getLatencyInfo();
    // Default latency is zero with a rate factor of 1, and the maximum block size stays -1 until
    // it is set.
    EXPECT_EQ (latency.blockDelay + latency.latency, 0);
    EXPECT_EQ (latency.rateFactor, 1.0);
    EXPECT_EQ (test.getMaximumBlockSize(), -1);
    test.setMaximumBlockSize (512);
    EXPECT_EQ (test.getMaximumBlockSize(), 512);
    EXPECT_EQ (test.getMaxInputBuses(), 1);
    EXPECT_EQ (test.getProcessorId(), Guid());
    EXPECT_EQ (test.createEditor(), nullptr);
}

// One thread sets parameters with notification (as automation does on the audio
// thread) while another adds listeners, removes them and destroys them at once (as
// editors do on the message thread). A call reaching a destroyed listener is a
// use-after-free that the sanitizer build reports; a listener also checks that it
// is still alive on every call.
TEST (BaseAudioProcessorTest, ListenersMayComeAndGoWhileAnotherThreadNotifies)
{
    TestProcessor processor;
    CheckedListener resident;
    processor.addListener (&resident);

    std::atomic<bool> done { false };
    std::thread automation ([&] {
        for (int i = 0; ! done.load(); ++i)
            processor.setParameterValue (TestProcessor::gainIndex, (i % 2 == 0) ? 12.0f : -12.0f, nullptr, true);
    });

    // The resident listener's first call shows that automation is already notifying, so visitors
    // are added only once calls are flowing.
    while (resident.calls.load() == 0)
        std::this_thread::yield();

    // Until calls into visitors overlapped their comings and goings often enough.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    int visitorCalls = 0;

    // Runs at least 2000 rounds and keeps going until the visitors have received 1000 calls,
    // stopping after 5 s whatever the counts.
    for (int round = 0; (round < 2000 || visitorCalls < 1000) && std::chrono::steady_clock::now() < deadline; ++round)
    {
        auto visitor = std::make_unique<CheckedListener>();
        processor.addListener (visitor.get());
        // Added twice so that one removeListener must drop both entries. The visitor is destroyed
        // at the end of the round right after removal, so any later call is counted as dead.
        processor.addListener (visitor.get());
        std::this_thread::yield();
        processor.removeListener (visitor.get());
        visitorCalls += visitor->calls.load();
    }

    done = true;
    automation.join();
    processor.removeListener (&resident);

    EXPECT_EQ (CheckedListener::deadCalls.load(), 0);
    // Confirms that calls did overlap the visitors' time in the list, so the dead-call check was
    // actually exercised.
    EXPECT_GT (visitorCalls, 0);
}

} // namespace rimo::audio
