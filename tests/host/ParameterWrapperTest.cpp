/*
 * Tests ParameterWrapper, which presents one parameter of a BaseAudioProcessor to JUCE as an
 * AudioProcessorParameter. MappingProcessor has one parameter per mapping, Fixture wraps each of
 * them by index around one shared processor, and HostLog records what a JUCE listener hears. The
 * tests cover value mapping, texts and steps, parsing of typed text, and which processor changes
 * reach the host as gestures. They also check when the wrapper rereads a range and that it lets go
 * of the processor. HostChangeOnAnotherThread keeps a host change open on a second thread so
 * gestures can be checked across threads.
 */
#include "host/ParameterWrapper.h"

#include "framework/processor/BoolProcessorParameter.h"
#include "framework/processor/TypedProcessorParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rimo
{
namespace
{
    /** One parameter of each mapping the host sees. */
    class MappingProcessor : public audio::BaseAudioProcessor
    {
    public:
        // These indices both register the parameters and pick which one each wrapper shows.
        static constexpr std::int32_t linearIndex = 0;
        static constexpr std::int32_t logarithmicIndex = 1;
        static constexpr std::int32_t discreteIndex = 2;
        static constexpr std::int32_t switchIndex = 3;

        MappingProcessor()
        {
            linear.setUp ("Balance", "dB", -20.0f, 20.0f, 0.0f, 2);
            logarithmic.setUp ("Frequency", "Hz", 10.0f, 1000.0f, 100.0f, 1);
            // With scaleType 1 the mapping is logarithmic, so 0.5 lands on 100 Hz, the geometric
            // mean of 10 and 1000.
            logarithmic.scaleType = 1;
            discrete.setUp ("Factor", "", 1, 4, 4, 0);
            toggle.setUp ("Auto", "", true);
            // Set to the opposite of what the linear parameter reports in
            // GivesNamesUnitsTextsAndSteps, so both flags are shown to pass through.
            toggle.isAutomatable = false;
            toggle.isMetaParameter = true;

            registerParameter (linearIndex, &linear);
            registerParameter (logarithmicIndex, &logarithmic);
            registerParameter (discreteIndex, &discrete);
            registerParameter (switchIndex, &toggle);
        }

        audio::TypedProcessorParameter<float> linear;
        audio::TypedProcessorParameter<float> logarithmic;
        audio::TypedProcessorParameter<std::int32_t> discrete;
        audio::BoolProcessorParameter toggle;
    };

    /** What a host hears from a parameter, one line per event. */
    class HostLog : public juce::AudioProcessorParameter::Listener
    {
    public:
        // Values are written with three decimals, so 5 dB on a range of −20 to 20 arrives as
        // "value 0.625".
        void parameterValueChanged (int, float value) override { lines.push_back ("value " + juce::String (value, 3).toStdString()); }
        void parameterGestureChanged (int, bool starting) override { lines.push_back (starting ? "begin" : "end"); }

        std::vector<std::string> lines;
    };

    struct Fixture
    {
        // Declared before the wrappers, so it is built before them. Every wrapper gets a copy of
        // this shared pointer.
        std::shared_ptr<MappingProcessor> processor = std::make_shared<MappingProcessor>();
        ParameterWrapper linear { processor, MappingProcessor::linearIndex };
        ParameterWrapper logarithmic { processor, MappingProcessor::logarithmicIndex };
        ParameterWrapper discrete { processor, MappingProcessor::discreteIndex };
        ParameterWrapper toggle { processor, MappingProcessor::switchIndex };
    };

    /** The host's own change held open on a thread of its own, as a host applies
        a program on its audio thread, until release. */
    class HostChangeOnAnotherThread
    {
    public:
        explicit HostChangeOnAnotherThread (const audio::BaseAudioProcessor& processor)
            : thread ([this, &processor] {
                  const audio::BaseAudioProcessor::HostChangeScope hostChange (processor);
                  entered.set_value();
                  released.get_future().wait();
              })
        {
            // Returns only once the scope is open on the other thread, so the caller's next step
            // runs inside the host change.
            entered.get_future().wait();
        }

        ~HostChangeOnAnotherThread() { release(); }

        HostChangeOnAnotherThread (const HostChangeOnAnotherThread&) = delete;
        HostChangeOnAnotherThread& operator= (const HostChangeOnAnotherThread&) = delete;

        // After the first call the thread is no longer joinable, so a second call, such as the
        // destructor's after an explicit release, does nothing.
        void release()
        {
            if (! thread.joinable())
                return;
            released.set_value();
            thread.join();
        }

    private:
        // Both promises are declared before thread, so they exist before the lambda can use them.
        std::promise<void> entered;
        std::promise<void> released;
        std::thread thread;
    };
}

TEST (ParameterWrapperTest, MapsLinearAndLogarithmicRangesWithoutClamping)
{
    Fixture f;

    // On the range −20 to 20: 0.5 → 0, and 10 → (10 + 20) / 40 = 0.75. 40 gives 1.5 because
    // normalise does not clamp.
    EXPECT_FLOAT_EQ (f.linear.denormalise (0.5f), 0.0f);
    EXPECT_FLOAT_EQ (f.linear.normalise (10.0f), 0.75f);
    EXPECT_FLOAT_EQ (f.linear.normalise (40.0f), 1.5f) << "not clamped";
    EXPECT_FLOAT_EQ (f.linear.getDefaultValue(), 0.5f);
    EXPECT_NEAR (f.logarithmic.denormalise (0.5f), 100.0f, 1e-3f);
    EXPECT_NEAR (f.logarithmic.normalise (1000.0f), 1.0f, 1e-6f);
    EXPECT_NEAR (f.logarithmic.getDefaultValue(), 0.5f, 1e-6f);

    // 0.25 → −20 + 0.25 × 40 = −10 dB. Then 2.0 asks for 60, which the processor stores as 20.
    f.linear.setValue (0.25f);
    EXPECT_FLOAT_EQ (f.processor->linear.value.load(), -10.0f);
    EXPECT_FLOAT_EQ (f.linear.getValue(), 0.25f);

    f.linear.setValue (2.0f);
    EXPECT_FLOAT_EQ (f.processor->linear.value.load(), 20.0f) << "the processor clamps what the wrapper passes";

    f.logarithmic.setValue (0.0f);
    EXPECT_NEAR (f.processor->logarithmic.value.load(), 10.0f, 1e-4f);
}

TEST (ParameterWrapperTest, DropsHostValuesWhileTheProcessorIgnoresThem)
{
    Fixture f;
    // While the processor ignores host changes, setValue leaves the value at its default, 0.5.
    f.processor->setIgnoreHostParameterChanges (true);
    f.linear.setValue (1.0f);
    EXPECT_FLOAT_EQ (f.linear.getValue(), 0.5f);
}

TEST (ParameterWrapperTest, GivesNamesUnitsTextsAndSteps)
{
    Fixture f;

    EXPECT_EQ (f.linear.getName (100), "Balance");
    // getName shortens the name to the length asked: 3 gives "Bal" and 0 gives "". getText with 3
    // likewise cuts "10.00 dB" to "10.".
    EXPECT_EQ (f.linear.getName (3), "Bal");
    EXPECT_EQ (f.linear.getName (0), "");
    EXPECT_EQ (f.linear.getLabel(), "dB");

    EXPECT_EQ (f.linear.getText (0.75f, 0), "10.00 dB");
    EXPECT_EQ (f.linear.getText (0.75f, 3), "10.");
    EXPECT_EQ (f.toggle.getText (1.0f, 0), "On");

    EXPECT_FLOAT_EQ (f.linear.getValueForText ("10 dB"), 0.75f);
    EXPECT_FLOAT_EQ (f.linear.getValueForText ("-20"), 0.0f);

    EXPECT_FALSE (f.linear.isDiscrete());
    // A continuous parameter reports 2147483647 steps, the largest int. The integer range 1 to 4
    // has four values, and the switch has two.
    EXPECT_EQ (f.linear.getNumSteps(), 2147483647);
    EXPECT_TRUE (f.discrete.isDiscrete());
    EXPECT_EQ (f.discrete.getNumSteps(), 4);
    EXPECT_EQ (f.toggle.getNumSteps(), 2);

    EXPECT_TRUE (f.linear.isAutomatable());
    EXPECT_FALSE (f.toggle.isAutomatable());
    EXPECT_FALSE (f.linear.isMetaParameter());
    EXPECT_TRUE (f.toggle.isMetaParameter());
}

TEST (ParameterWrapperTest, TypedTextsGiveAValueTheParameterCanHold)
{
    Fixture f;
    // The values are set away from their defaults. A text with no number must leave the value as
    // it is, and this keeps that case from looking like a reset to the default.
    f.processor->linear.setValue (-6.0f);
    f.processor->logarithmic.setValue (500.0f);
    f.processor->discrete.setValue (2);

    // The plain value each text asks for; nothing for a text that holds no number.
    struct Case
    {
        std::string text;
        std::optional<float> asked;
    };
    // Infinite and overflowing texts count as the largest float, positive or negative, and are
    // then clamped like any other number. "nan" counts as no number.
    constexpr auto huge = std::numeric_limits<float>::max();
    const std::vector<Case> cases {
        { "", {} },
        { "abc", {} },
        { "nan", {} },
        { "inf", huge },
        { "-inf", -huge },
        { "1e999", huge },
        { "-1e400", -huge },
        { "-6 dB", -6.0f },
        { "0.5", 0.5f },
        { "100", 100.0f },
        { "-5", -5.0f },
        { std::string (10240, '7'), huge },
    };

    for (auto* parameter : { &f.linear, &f.logarithmic, &f.discrete, &f.toggle })
    {
        float low = 0.0f, high = 0.0f;
        f.processor->getParameterRange (parameter->getProcessorIndex(), &low, &high);

        for (const auto& c : cases)
        {
            // A requested value is clamped to the parameter's own range before it is normalised.
            // The jlimit on the next lines only absorbs rounding past 0 or 1.
            const auto expected = c.asked ? parameter->normalise (std::clamp (*c.asked, low, high)) : parameter->getValue();
            const auto value = parameter->getValueForText (c.text);
            // Only the first 20 characters of the text go into the trace, which keeps the
            // 10240-character case readable.
            SCOPED_TRACE (parameter->getName (100) + " \"" + c.text.substr (0, 20) + "\"");
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
            EXPECT_NEAR (value, juce::jlimit (0.0f, 1.0f, expected), 1e-6f);
        }
    }
}

TEST (ParameterWrapperTest, PassesValuesToTheHostOnlyInsideAGestureOnTheSameParameter)
{
    // Its address is the sender for changes that stand for the editor's; only its identity
    // matters.
    const int control = 0;

    struct Case
    {
        const char* what;
        void (*change) (MappingProcessor& processor, ParameterWrapper& wrapper, const void* control);
        std::vector<std::string> heard;
    };

    const Case cases[] = {
        { "editor drag",
          [] (MappingProcessor& p, ParameterWrapper&, const void* c) {
              // 5 and 10 dB on the range −20 to 20 are heard as 0.625 and 0.750.
              p.notifyParameterGestureBegin (0);
              p.setParameterValue (0, 5.0f, c, true);
              p.setParameterValue (0, 10.0f, c, true);
              p.notifyParameterGestureEnd (0);
          },
          { "begin", "value 0.625", "value 0.750", "end" } },
        { "processor's own gesture (no sender)",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) { p.setParameterValueAsGesture (0, -20.0f); },
          { "begin", "value 0.000", "end" } },
        { "gesture the host's own change brings (a program it chose)",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              // A gesture made inside the host's own change, on the same thread, is not passed
              // back to the host.
              const audio::BaseAudioProcessor::HostChangeScope hostChange (p);
              p.setParameterValueAsGesture (0, -20.0f);
          },
          {} },
        { "editor gesture after the host's own change",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              {
                  const audio::BaseAudioProcessor::HostChangeScope hostChange (p);
                  p.setParameterValueAsGesture (0, 5.0f);
              }
              // Once the scope has closed on this thread, the next gesture is heard again.
              p.setParameterValueAsGesture (0, -20.0f);
          },
          { "begin", "value 0.000", "end" } },
        { "editor gesture while another thread applies the host's own change",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              // A host change open on another thread does not silence a gesture on this one.
              const HostChangeOnAnotherThread hostChange (p);
              p.setParameterValueAsGesture (0, -20.0f);
          },
          { "begin", "value 0.000", "end" } },
        { "editor gesture after the host's changes overlapped on two threads",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              {
                  // Two overlapping scopes on other threads, the first closed while the second is
                  // still open, leave nothing silenced once both have ended.
                  HostChangeOnAnotherThread first (p);
                  HostChangeOnAnotherThread second (p);
                  first.release();
              }
              p.setParameterValueAsGesture (0, -20.0f);
          },
          { "begin", "value 0.000", "end" } },
        { "gesture after a host change nested in another, still inside the outer",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              const audio::BaseAudioProcessor::HostChangeScope outer (p);
              {
                  // Closing the inner scope must not end the outer scope's silence.
                  const audio::BaseAudioProcessor::HostChangeScope inner (p);
              }
              p.setParameterValueAsGesture (0, -20.0f);
          },
          {} },
        { "change without a gesture (state)",
          [] (MappingProcessor& p, ParameterWrapper&, const void* c) { p.setParameterValue (0, 5.0f, c, true); },
          {} },
        { "gesture on another parameter",
          [] (MappingProcessor& p, ParameterWrapper&, const void* c) {
              // The gesture is on parameter 2, so the value for parameter 0 in between is not
              // passed to this wrapper's listener.
              p.notifyParameterGestureBegin (2);
              p.setParameterValue (0, 5.0f, c, true);
              p.notifyParameterGestureEnd (2);
          },
          {} },
        { "host automation during a gesture is not echoed",
          [] (MappingProcessor& p, ParameterWrapper& w, const void*) {
              p.notifyParameterGestureBegin (0);
              // The host's own value, set during a gesture, is not echoed back to the host; only
              // the edges of the gesture are heard.
              w.setValue (0.75f);
              p.notifyParameterGestureEnd (0);
          },
          { "begin", "end" } },
        { "change sent by the processor itself",
          [] (MappingProcessor& p, ParameterWrapper&, const void*) {
              p.notifyParameterGestureBegin (0);
              // A change that names the processor as its sender counts as the processor's own, so
              // only begin and end are heard.
              p.setParameterValue (0, 5.0f, &p, true);
              p.notifyParameterGestureEnd (0);
          },
          { "begin", "end" } },
        { "end without begin still ends the host gesture, and closes it",
          [] (MappingProcessor& p, ParameterWrapper&, const void* c) {
              // An end with no begin is still passed on. The value after it is not, because no
              // gesture is open.
              p.notifyParameterGestureEnd (0);
              p.setParameterValue (0, 5.0f, c, true);
          },
          { "end" } },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh processor and wrappers, so one case's gesture state cannot carry
        // into the next.
        Fixture f;
        HostLog host;
        f.linear.addListener (&host);
        c.change (*f.processor, f.linear, &control);
        EXPECT_EQ (host.lines, c.heard) << c.what;
        f.linear.removeListener (&host);
    }
}

TEST (ParameterWrapperTest, RereadsItsDescriptionOnlyWhenAsked)
{
    Fixture f;
    // The range is changed behind the wrapper's back. normalise(20) still gives 1.0 on the cached
    // range of −20 to 20.
    f.processor->linear.maxValue = 60.0f;
    EXPECT_FLOAT_EQ (f.linear.normalise (20.0f), 1.0f) << "the host keeps the old range until it is told";

    f.linear.refreshInfo();
    // After refreshInfo the range is −20 to 60, so (20 + 20) / 80 = 0.5.
    EXPECT_FLOAT_EQ (f.linear.normalise (20.0f), 0.5f);

    f.processor->linear.maxValue = 100.0f;
    audio::SignalFormat mono;
    mono.setLayout (1);
    // Setting the signal formats makes the wrapper reread the range. On −20 to 100, (40 + 20) /
    // 120 = 0.5.
    f.processor->setSignalFormats (mono, mono);
    EXPECT_FLOAT_EQ (f.linear.normalise (40.0f), 0.5f) << "a format change refreshes";
}

TEST (ParameterWrapperTest, LeavesTheProcessorsListenersAndReleasesIt)
{
    auto processor = std::make_shared<MappingProcessor>();
    {
        ParameterWrapper wrapper (processor, 0);
        // While the wrapper lives it holds one reference to the processor, beside the test's own.
        EXPECT_EQ (processor.use_count(), 2);
    }
    EXPECT_EQ (processor.use_count(), 1);
    // The wrapper is gone by now, so this gesture must find no listener of it among the
    // processor's listeners.
    processor->setParameterValueAsGesture (0, 3.0f);
}

} // namespace rimo
