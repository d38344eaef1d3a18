/*
 * Checks BrinkProcessor's name, id, accepted ids, editor flag and parameter count. It also checks
 * a preset round trip through the output level, editor creation through an injected factory, and
 * deletion through either base class. The last test checks that initialiseIpp flushes denormals
 * only on the thread that calls it. Each processor test first creates a ScopedPresetFolders guard
 * for "Brink"; because it is declared first, it is destroyed after the processor.
 */
#include "dsp/BrinkProcessor.h"

#include "platform/kit/Kit.h"
#include "tests/support/ScopedPresetFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace rimo::audio
{
TEST (BrinkProcessorTest, IsTheLimiterWithTheProductIdentity)
{
    const test::ScopedPresetFolders folders { "Brink" };
    const auto processor = std::make_shared<BrinkProcessor>();

    EXPECT_EQ (processor->getName(), "Brink");
    EXPECT_EQ (processor->getProcessorId().toString(), "328e1182-ba46-447d-8ebe2c5f209aaee6");
    // Compares against a Guid parsed from the same text, so both the string form and Guid equality
    // are exercised.
    EXPECT_EQ (processor->getProcessorId(), Guid::fromString ("328e1182-ba46-447d-8ebe2c5f209aaee6"));
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumParameters(), Limiter::numParameters);

    ASSERT_EQ (processor->getAcceptedProcessorIds().size(), 1u);
    EXPECT_EQ (processor->getAcceptedProcessorIds().front(), processor->getProcessorId());
    EXPECT_TRUE (processor->getUserPresetFolder().getFullPathName().contains ("Brink"));
    EXPECT_EQ (processor->getCurrentPresetIndex(), 0) << "the Reset entry";
}

TEST (BrinkProcessorTest, PresetsRoundTripThroughTheLimiterParameters)
{
    const test::ScopedPresetFolders folders { "Brink" };
    BrinkProcessor processor;
    processor.setParameterValue (Limiter::outputLevelIndex, -3.0f, nullptr, false);
    const auto preset = processor.createPresetXml ("Loud");
    // Resetting brings the output level back to its default of -1, so reading -3 after applying
    // the preset shows the value came from the XML and not from leftover state.
    processor.resetToDefaults();
    EXPECT_EQ (processor.getParameterValue (Limiter::outputLevelIndex), -1.0f);

    ASSERT_TRUE (processor.applyPresetXml (*preset));
    EXPECT_EQ (processor.getParameterValue (Limiter::outputLevelIndex), -3.0f);
}

TEST (BrinkProcessorTest, CreatesTheEditorThroughTheFactoryItWasGiven)
{
    const test::ScopedPresetFolders folders { "Brink" };
    // Static so the capture-less lambda can write to it; it records which processor the factory
    // was called with, and stays null until the factory runs.
    static BrinkProcessor* madeFor = nullptr;
    BrinkProcessor withFactory ([] (BrinkProcessor& processor) -> ProcessorUI* {
        madeFor = &processor;
        return nullptr;
    });
    BrinkProcessor withoutFactory;

    // Neither constructing the processors nor calling createEditor on the factory-less one runs
    // the other's factory; it runs only when its own processor asks.
    EXPECT_EQ (withoutFactory.createEditor(), nullptr);
    EXPECT_EQ (madeFor, nullptr);
    EXPECT_EQ (withFactory.createEditor(), nullptr);
    EXPECT_EQ (madeFor, &withFactory) << "the factory is asked for this processor's editor";
}

TEST (BrinkProcessorTest, DeletesWholeThroughEitherBase)
{
    const test::ScopedPresetFolders folders { "Brink" };
    std::unique_ptr<BaseAudioProcessor> asProcessor = std::make_unique<BrinkProcessor>();
    asProcessor.reset();

    std::unique_ptr<ProcessorSettingsManager> asManager = std::make_unique<BrinkProcessor>();
    asManager.reset();

    std::shared_ptr<BaseAudioProcessor> shared = std::make_shared<BrinkProcessor>();
    EXPECT_NE (dynamic_cast<ProcessorSettingsManager*> (shared.get()), nullptr) << "the bridge finds the manager by a cast";
}

TEST (BrinkProcessorTest, KitStartUpFlushesDenormalsOnTheCallingThreadOnly)
{
    kit::setDenormalsFlushed (false);
    bool flushedThere = false;

    std::thread loader ([&flushedThere] {
        // The worker clears its own flag first, so flushedThere reflects only what initialiseIpp
        // did on that thread.
        kit::setDenormalsFlushed (false);
        initialiseIpp();
        flushedThere = kit::areDenormalsFlushed();
    });
    loader.join();

    EXPECT_TRUE (flushedThere);
    EXPECT_FALSE (kit::areDenormalsFlushed()) << "other threads keep their state";
    EXPECT_STRNE (kit::codePathName(), "");
}

} // namespace rimo::audio
