/*
 * Tests how ProcessorEditorWrapper, obtained from ProcessorWrapper::createEditor, frames the
 * processor's ProcessorUI. It checks that the wrapper parents, shows and refreshes the UI once and
 * matches its size. It also checks resizability and scale under each host rule that
 * ScopedHostEnvironment sets up from an executable path and a DPI value. A test UI of fixed size
 * counts its refreshes, and a test processor can be switched to make no editor. Each test gets one
 * EditorProcessor shared with one ProcessorWrapper, so state stored by a closed editor, such as
 * its size or the tooltip choice, is seen by the next editor opened in the same test.
 */
#include "host/ProcessorEditorWrapper.h"
#include "host/ProcessorWrapper.h"
#include "tests/host/HostTestProcessors.h"
#include "tests/support/ScopedHostEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rimo
{
namespace
{
    using test::HostTestFolders;
    using test::ManagedProcessor;
    using test::ScopedHostEnvironment;

    // Stands in for the product editor: 680 x 424, counting its refreshes.
    class TestEditorUI : public audio::ProcessorUI
    {
    public:
        // Every expected bound below comes from this 680 x 424 size, including the scaled bounds
        // and the minimum the host is held to when resizing.
        explicit TestEditorUI (audio::BaseAudioProcessor* edited)
            : audio::ProcessorUI (edited)
        {
            setSize (680, 424);
        }

        // The first test expects exactly one call by the time the editor is open.
        void updateFromProcessor() override { ++refreshes; }

        int refreshes = 0;
    };

    // hasEditor and createEditor both read makesEditor, so clearing it makes the wrapper report no
    // editor and return null from createEditor.
    class EditorProcessor : public ManagedProcessor
    {
    public:
        bool hasEditor() const override { return makesEditor; }
        audio::ProcessorUI* createEditor() override { return makesEditor ? new TestEditorUI (this) : nullptr; }

        bool makesEditor = true;
    };

    // Only direct children are counted, so a child nested one level deeper does not count.
    template <typename ChildType>
    int countChildren (const juce::Component& parent)
    {
        int count = 0;
        for (auto* child : parent.getChildren())
            count += dynamic_cast<ChildType*> (child) != nullptr ? 1 : 0;
        return count;
    }

    // Returns the first direct child that is a ResizableCornerComponent, or nullptr when the UI
    // has none.
    const juce::Component* resizeCornerOf (const juce::Component& ui)
    {
        for (auto* child : ui.getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                return child;
        return nullptr;
    }
}

class ProcessorEditorWrapperTest : public ::testing::Test
{
protected:
    // If createEditor returns null, the result is an empty pointer, which the tests assert on
    // before using it.
    std::unique_ptr<ProcessorEditorWrapper> openEditor()
    {
        auto* editor = wrapper->createEditor();
        return std::unique_ptr<ProcessorEditorWrapper> (dynamic_cast<ProcessorEditorWrapper*> (editor));
    }

    // The reference cast throws std::bad_cast if the wrapper holds any UI other than TestEditorUI.
    static TestEditorUI& uiOf (ProcessorEditorWrapper& editor)
    {
        return dynamic_cast<TestEditorUI&> (editor.getUI());
    }

    HostTestFolders folders;
    // Held by shared_ptr so that a test can drop its own reference and check that the open editor
    // still keeps the processor alive.
    std::shared_ptr<EditorProcessor> processor = std::make_shared<EditorProcessor>();
    std::unique_ptr<ProcessorWrapper> wrapper = std::make_unique<ProcessorWrapper> (
        processor, "Kelvora", "Brink", "1.0.59",
        ProcessorWrapper::BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true));
};

TEST_F (ProcessorEditorWrapperTest, FramesTheProcessorsEditorRefreshedOnce)
{
    EXPECT_TRUE (wrapper->hasEditor());
    const auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    auto& ui = uiOf (*editor);
    EXPECT_EQ (ui.getParentComponent(), editor.get());
    EXPECT_TRUE (ui.isVisible());
    EXPECT_EQ (ui.refreshes, 1);
    // With no scale applied, the wrapper's local bounds equal the UI's own 680 x 424.
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (680, 424));
}

TEST_F (ProcessorEditorWrapperTest, NoEditorWhereTheProcessorMakesNone)
{
    processor->makesEditor = false;
    EXPECT_FALSE (wrapper->hasEditor());
    EXPECT_EQ (wrapper->createEditor(), nullptr);
}

TEST_F (ProcessorEditorWrapperTest, FollowsTheHostsRules)
{
    // ruleScale: the scale the host's rule gives, which stays when the format
    // layer passes the host's own; none where that one applies.
    const struct
    {
        const char* path;
        std::optional<double> dpi;
        bool resizable;
        std::optional<float> ruleScale;
    } cases[] = {
        { "/opt/GV/EDIUS.exe", 120.0, false, 1.25f },
        { "/opt/GV/EDIUS.exe", 96.0, false, 1.0f },
        { "/opt/GV/EDIUS.exe", std::nullopt, false, std::nullopt },
        { "/opt/resolve/bin/Resolve", 120.0, true, 1.25f },
        { "/opt/resolve/bin/Resolve", 96.0, true, 1.0f },
        { "/usr/bin/reaper", 120.0, true, std::nullopt },
    };
    // For example, scale 1.25 gives 850 x 530 and scale 1.5 gives 1020 x 636.
    const auto scaledBounds = [] (float scale) {
        return juce::Rectangle<int> (juce::roundToInt (680 * scale), juce::roundToInt (424 * scale));
    };
    constexpr float formatLayerScale = 1.5f;

    for (const auto& c : cases)
    {
        // The host environment lasts for one loop pass, so each case opens its editor under
        // exactly one path and DPI.
        const ScopedHostEnvironment host ({ c.path, c.dpi });
        const auto editor = openEditor();
        auto& ui = uiOf (*editor);
        const auto where = ::testing::Message() << c.path << " at " << c.dpi.value_or (-1.0) << " DPI";

        EXPECT_EQ (ui.isResizable(), c.resizable) << where;
        EXPECT_EQ (editor->isResizable(), c.resizable) << where << ": what the host is told";
        // The corner exists in every case and is only hidden when the host rule makes the editor
        // fixed-size.
        ASSERT_NE (resizeCornerOf (ui), nullptr);
        EXPECT_EQ (resizeCornerOf (ui)->isVisible(), c.resizable) << where;
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (680, 424)) << where;
        // Local bounds stay 680 x 424 while the bounds in the parent carry the rule's scale: 120
        // DPI on the first two paths gives 850 x 530, and the last path keeps 680 x 424.
        EXPECT_EQ (editor->getBoundsInParent(), scaledBounds (c.ruleScale.value_or (1.0f))) << where;

        // What JUCE's format wrappers do once they hold the editor.
        editor->setScaleFactor (formatLayerScale);
        // A rule scale, where one exists, wins over the 1.5 the format layer passes; only the last
        // path and the no-DPI case move to 1020 x 636.
        EXPECT_EQ (editor->getBoundsInParent(), scaledBounds (c.ruleScale.value_or (formatLayerScale)))
            << where << ", the format layer passing its scale";
    }
}

TEST_F (ProcessorEditorWrapperTest, ShowsTooltipsOnlyWhenStoredOn)
{
    // The temporary unique_ptr lives until the end of the full expression, so the UI reference
    // stays valid while its children are counted.
    EXPECT_EQ (countChildren<juce::TooltipWindow> (openEditor()->getUI()), 1) << "on while nothing is stored";

    for (const bool enabled : { false, true })
    {
        {
            const auto editor = openEditor();
            editor->getUI().setProperty (audio::ProcessorUI::enableTooltipsPropertyId, Variant (enabled), false);
        }

        const auto editor = openEditor();
        EXPECT_EQ (countChildren<juce::TooltipWindow> (editor->getUI()), enabled ? 1 : 0) << enabled;
    }
}

TEST_F (ProcessorEditorWrapperTest, SizeFollowsBothWaysAndComesBackWhenReopened)
{
    {
        const auto editor = openEditor();
        auto& ui = uiOf (*editor);

        ui.setSize (800, 500);
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (800, 500)) << "the UI resizes the host window";

        // Asking for 500 x 300 is clamped up to the UI's own 680 x 424 rather than shrinking it.
        editor->setBoundsConstrained ({ 0, 0, 500, 300 });
        EXPECT_EQ (ui.getLocalBounds(), juce::Rectangle<int> (680, 424)) << "the host stops at the UI's minimum";

        editor->setSize (900, 520);
        EXPECT_EQ (ui.getLocalBounds(), juce::Rectangle<int> (900, 520)) << "the host resizes the UI";
    }

    // The size last set by the host, 900 x 520, is restored on both the UI and the wrapper.
    const auto editor = openEditor();
    EXPECT_EQ (editor->getUI().getLocalBounds(), juce::Rectangle<int> (900, 520));
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (900, 520));
}

TEST_F (ProcessorEditorWrapperTest, AnOpenEditorKeepsTheProcessorAlive)
{
    // The weak_ptr observes the processor without keeping it alive, so it stays unexpired only
    // while something else holds a reference.
    const std::weak_ptr<audio::BaseAudioProcessor> watched = processor;
    const auto editor = openEditor();
    processor.reset();
    EXPECT_FALSE (watched.expired());
    EXPECT_EQ (editor->getUI().getProcessor(), watched.lock().get());
}

} // namespace rimo
