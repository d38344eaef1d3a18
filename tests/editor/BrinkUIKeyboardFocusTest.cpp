#include "editor/BrinkUI.h"

#include "framework/values/Localization.h"
#include "gui/header/ProcessorHeaderComponent.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/ScopedTwm.h"
#include "tests/host/ScopedXErrorLog.h"
#include "tests/host/X11HostWindow.h"
#include "tests/host/X11UserInput.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedPresetFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rimo::editor
{
namespace
{
    using audio::BrinkProcessor;
    using audio::Limiter;

    constexpr int stepMs = 40;
    constexpr int boxSettleMs = 300;

    /** The first shown top-level window other than the editor's: a message box or
        a dialog. */
    juce::TopLevelWindow* findBox (const juce::Component& editorWindow)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (i)))
                if (window != &editorWindow && window->isShowing())
                    return window;

        return nullptr;
    }

    juce::Component* findDescendant (juce::Component& parent, const std::function<bool (juce::Component&)>& matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (matches (*child))
                return child;

            if (auto* inner = findDescendant (*child, matches))
                return inner;
        }

        return nullptr;
    }

    juce::Component* findButton (juce::Component& parent, const juce::String& text)
    {
        return findDescendant (parent, [&text] (juce::Component& child) {
            auto* button = dynamic_cast<juce::Button*> (&child);
            return button != nullptr && button->getButtonText() == text;
        });
    }

    // Menu items are no components of a public type; their accessibility title is their text.
    juce::Component* findTitled (juce::Component& parent, const juce::String& title)
    {
        return findDescendant (parent, [&title] (juce::Component& child) {
            auto* handler = child.getAccessibilityHandler();
            return handler != nullptr && handler->getTitle() == title;
        });
    }

    /** The name of the component that had the keyboard focus as each key reached
        the window; "nothing" when none had it. */
    struct KeyReceivers : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            heard.push_back (focused != nullptr ? focused->getName().toStdString() : "nothing");
            return true;
        }

        std::vector<std::string> heard;
    };

    enum class WindowManager
    {
        none,
        twm
    };

    /** How the editor is shown: under which window manager, at which host scale. */
    struct Setup
    {
        WindowManager windowManager;
        float hostScale;
    };

    std::string setupName (const ::testing::TestParamInfo<Setup>& info)
    {
        return std::string (info.param.windowManager == WindowManager::twm ? "Twm" : "NoWindowManager") + "AtScale"
               + std::to_string (juce::roundToInt (info.param.hostScale * 100.0f)) + "Percent";
    }

    /** The product editor embedded in a host's window on the display, as a
        plug-in's editor is, used through the display's pointer and keys as a
        person uses it; with twm, focus follows the pointer. The host scale is the
        editor's transform, as the plug-in wrappers set it; 1.5 is the largest at
        which the editor fits the 1280 pixels wide display the tests run on, and
        the setups at 2 run on a display of at least 1360 x 848. */
    class BrinkUIKeyboardFocusTest : public ::testing::TestWithParam<Setup>
    {
    protected:
        BrinkUIKeyboardFocusTest()
        {
            if (windowManager != nullptr && ! windowManager->waitUntilFramed (hostWindow.getWindowId()))
                throw std::runtime_error ("twm did not frame the host window");

            const auto scale = GetParam().hostScale;
            const auto width = juce::roundToInt (BrinkUI::initialWidth * scale);
            const auto height = juce::roundToInt (BrinkUI::initialHeight * scale);
            hostWindow.setSize (width, height);
            window.setBounds (0, 0, width, height);
            editor->setTransform (juce::AffineTransform::scale (scale));
            window.addAndMakeVisible (*editor);
            window.addToDesktop (0, reinterpret_cast<void*> (hostWindow.getWindowId()));
            window.setVisible (true);
            test::runMessageLoop (boxSettleMs);
        }

        ~BrinkUIKeyboardFocusTest() override
        {
            while (auto* box = findBox (window))
            {
                box->exitModalState (0);
                box->setVisible (false);
                test::runMessageLoop (stepMs);
            }

            window.removeAllChildren();
            localization::setCurrentLanguageCode (localization::getLanguageCode (initialLanguage));
        }

        gui::ProcessorHeaderComponent& header() const
        {
            for (auto* child : editor->getChildren())
                if (auto* found = dynamic_cast<gui::ProcessorHeaderComponent*> (child))
                    return *found;

            throw std::runtime_error ("no header");
        }

        juce::Component& child (const char* name) const
        {
            for (auto* component : editor->getChildren())
                if (component->getName() == name)
                    return *component;

            throw std::runtime_error ("no child of that name");
        }

        juce::Label& valueBoxOf (const char* sliderName) const
        {
            for (auto* component : child (sliderName).getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (component))
                    return *label;

            throw std::runtime_error ("no value box");
        }

        /** A quick click: the editor handles the press and the release together,
            as it does when its host runs its messages between two of its own. */
        void clickOn (const juce::Component& component)
        {
            const auto centre = component.getScreenBounds().getCentre();
            input.moveTo (centre.x, centre.y);
            test::runMessageLoop (stepMs);
            input.pressButton();
            input.releaseButton();
            test::runMessageLoop (stepMs);
        }

        /** The first component matches finds in a window on the desktop other
            than the editor's. */
        juce::Component* findOutsideTheEditor (const std::function<juce::Component*(juce::Component&)>& finds) const
        {
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* other = desktop.getComponent (i); other != &window)
                    if (auto* found = finds (*other))
                        return found;

            return nullptr;
        }

        juce::Component* findMenuItem (const juce::String& text) const
        {
            return findOutsideTheEditor ([&text] (juce::Component& menu) { return findTitled (menu, text); });
        }

        /** Clicks opener, then the item of that text in the menu it shows. */
        void chooseFromMenu (const juce::Component& opener, const juce::String& itemText)
        {
            clickOn (opener);
            juce::Component* item = nullptr;
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return (item = findMenuItem (itemText)) != nullptr; })) << itemText;

            // A menu takes a release only some 250 ms after it showed.
            const auto centre = item->getScreenBounds().getCentre();
            input.moveTo (centre.x, centre.y);
            test::runMessageLoop (boxSettleMs);
            input.pressButton();
            test::runMessageLoop (stepMs);
            input.releaseButton();
            test::runMessageLoop (stepMs);
        }

        /** Closes the shown box with its button of that text; false when there is
            no such box or it stays. */
        bool closeBoxWith (const juce::String& buttonText)
        {
            if (! test::runMessageLoopUntil ([this] { return findBox (window) != nullptr; }))
                return false;

            test::runMessageLoop (boxSettleMs);
            auto* button = findButton (*findBox (window), buttonText);

            if (button == nullptr)
                return false;

            clickOn (*button);
            return test::runMessageLoopUntil ([this] { return findBox (window) == nullptr; });
        }

        void typeIntoValueBox (const char* sliderName, const std::string& text)
        {
            auto& box = valueBoxOf (sliderName);
            clickOn (box);
            ASSERT_TRUE (test::runMessageLoopUntil ([&box] { return box.isBeingEdited(); }));
            input.type (text);
            input.pressReturn();
            test::runMessageLoop (boxSettleMs);
        }

        // Opens the preset file dialog with menuItem and confirms file in it.
        void pickInPresetFileDialog (const char* menuItem, const juce::File& file)
        {
            chooseFromMenu (header().getCurrentPresetButton(), menuItem);
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return editor->getPresetFileDialog() != nullptr; }));
            auto* dialog = editor->getPresetFileDialog();
            dialog->getBrowser().setFileName (file.getFileName());
            dialog->exitModalState (1);
        }

        void loadPresetFile (const juce::File& file)
        {
            pickInPresetFileDialog ("Load user preset file...", file);
        }

        void pasteNoPreset()
        {
            juce::SystemClipboard::copyTextToClipboard ("no preset");
            chooseFromMenu (header().getCurrentPresetButton(), "Paste from clipboard");
        }

        void savePresetFileAs (const juce::File& file)
        {
            pickInPresetFileDialog ("Save user preset file...", file);
        }

        /** As a user saves over an existing preset: the dialog, file picked in its
            list, Save, and Overwrite in the question that follows. */
        void savePresetFileOver (const juce::File& file)
        {
            chooseFromMenu (header().getCurrentPresetButton(), "Save user preset file...");
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return editor->getPresetFileDialog() != nullptr; }));
            auto& dialog = *editor->getPresetFileDialog();
            auto* list = dynamic_cast<juce::ListBox*> (dialog.getBrowser().getDisplayComponent());
            ASSERT_NE (list, nullptr);

            // The folder is read on a thread of its own; the file is its only entry.
            ASSERT_TRUE (test::runMessageLoopUntil ([list] { return list->getModel()->getNumRows() == 1; }));
            test::runMessageLoop (boxSettleMs);
            clickOn (*list->getComponentForRowNumber (0));
            ASSERT_EQ (dialog.getBrowser().getSelectedFile (0), file);

            auto* save = findButton (dialog, "Save");
            ASSERT_NE (save, nullptr);
            clickOn (*save);

            juce::Component* overwrite = nullptr;
            ASSERT_TRUE (test::runMessageLoopUntil ([&] {
                overwrite = findOutsideTheEditor ([] (juce::Component& box) { return findButton (box, "Overwrite"); });
                return overwrite != nullptr;
            }));
            test::runMessageLoop (boxSettleMs);
            clickOn (*overwrite);
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return findBox (window) == nullptr; }));
        }

        void chooseAnotherLanguage()
        {
            editor->setProperty (audio::ProcessorUI::languagePropertyId, initialLanguage == localization::Language::German
                                                                             ? localization::Language::French
                                                                             : localization::Language::German);
        }

        bool fitsTheDisplay() const
        {
            const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            return display != nullptr && display->totalArea.contains (window.getScreenBounds());
        }

        float parameter (std::int32_t index) const { return processor->getParameterValue (index); }

        test::ScopedDarkTheme theme;
        test::ScopedPresetFolders folders { "Brink" };
        const localization::Language initialLanguage = localization::getCurrentLanguage();
        std::shared_ptr<BrinkProcessor> processor = std::make_shared<BrinkProcessor> (&BrinkUI::create);
        std::unique_ptr<BrinkUI> editor = std::make_unique<BrinkUI> (*processor);
        std::unique_ptr<test::ScopedTwm> windowManager = GetParam().windowManager == WindowManager::twm ? std::make_unique<test::ScopedTwm>() : nullptr;
        test::X11HostWindow hostWindow;
        juce::Component window;
        test::X11UserInput input;
    };
} // namespace

TEST_P (BrinkUIKeyboardFocusTest, AValueTypedRightAfterABoxOrMenuClosedReachesItsParameter)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // Null where opening chooses a menu item, which closes the menu.
        const char* closingButton;
    };

    if (! fitsTheDisplay())
        GTEST_SKIP() << "the display is too small for the editor at this scale; test.sh runs the tests on 1280 x 1024";

    const auto takenName = folders.userFolder().getChildFile ("Taken");
    folders.userFolder().createDirectory();
    takenName.withFileExtension ("xml").replaceWithText ("<Preset/>");

    const Case cases[] = {
        { "About", [this] { chooseFromMenu (header().getMenuButton(), "About Brink..."); }, "OK" },
        { "Help", [this] { chooseFromMenu (header().getMenuButton(), "Help..."); }, "OK" },
        { "Preset not loaded", [this] { pasteNoPreset(); }, "OK" },
        { "File already exists, Overwrite", [this, takenName] { savePresetFileAs (takenName); }, "Overwrite" },
        { "File already exists, Cancel", [this, takenName] { savePresetFileAs (takenName); }, "Cancel" },
        { "Language changed", [this] { chooseAnotherLanguage(); }, "OK" },
        { "preset file dialog", [this] { chooseFromMenu (header().getCurrentPresetButton(), "Save user preset file..."); }, "Cancel" },
        { "oversampling menu", [this] { chooseFromMenu (child ("Oversampling"), "2x"); }, nullptr },
        { "range menu", [this] { chooseFromMenu (child ("dynamicRangeButton"), "-40"); }, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->setParameterValue (Limiter::attackTimeIndex, 2.0f, nullptr, false);
        editor->updateFromProcessor();

        c.open();

        if (c.closingButton != nullptr)
        {
            ASSERT_TRUE (closeBoxWith (c.closingButton));
        }

        typeIntoValueBox ("Attack time", "5");

        EXPECT_EQ (parameter (Limiter::attackTimeIndex), 5.0f);
    }
}

// The user leaves the keyboard focus on what they clicked to open a box or menu;
// once it has closed, a key typed with no click first reaches that component.
TEST_P (BrinkUIKeyboardFocusTest, AKeyTypedRightAfterABoxOrMenuClosedReachesTheComponentThatOpenedIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // Null where opening chooses a menu item, which closes the menu.
        const char* closingButton;
        juce::Component* opener;
    };

    if (! fitsTheDisplay())
        GTEST_SKIP() << "the display is too small for the editor at this scale";

    const auto takenName = folders.userFolder().getChildFile ("Taken");
    const auto damaged = folders.userFolder().getChildFile ("Damaged.xml");
    folders.userFolder().createDirectory();
    takenName.withFileExtension ("xml").replaceWithText ("<Preset/>");
    damaged.replaceWithText ("<Preset><ParameterSettings>");

    auto& menuButton = header().getMenuButton();
    auto& presetButton = header().getCurrentPresetButton();
    auto& oversampling = child ("Oversampling");

    // One editor through them all, in this order.
    const Case cases[] = {
        { "About", [&] { chooseFromMenu (menuButton, "About Brink..."); }, "OK", &menuButton },
        { "Help", [&] { chooseFromMenu (menuButton, "Help..."); }, "OK", &menuButton },
        { "Preset not loaded, from a file", [&] { loadPresetFile (damaged); }, "OK", &presetButton },
        { "Preset not loaded, from the clipboard", [&] { pasteNoPreset(); }, "OK", &presetButton },
        { "File already exists, Overwrite", [&] { savePresetFileAs (takenName); }, "Overwrite", &presetButton },
        { "oversampling menu", [&] { chooseFromMenu (oversampling, "2x"); }, nullptr, &oversampling },
    };

    KeyReceivers receivers;
    window.addKeyListener (&receivers);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();

        if (c.closingButton != nullptr)
        {
            ASSERT_TRUE (closeBoxWith (c.closingButton));
        }

        receivers.heard.clear();
        input.type ("q");
        test::runMessageLoop (boxSettleMs);

        EXPECT_EQ (receivers.heard, std::vector<std::string> { c.opener->getName().toStdString() });
    }

    window.removeKeyListener (&receivers);
}

// With focus following the pointer, the window manager takes the focus from the
// editor's window as the pointer leaves it for the menu, which had been given the
// focus the editor's window heard of only after the click.
TEST_P (BrinkUIKeyboardFocusTest, AMenuTheFirstClickOpensStaysOpenAsThePointerMovesOntoIt)
{
    if (! fitsTheDisplay())
        GTEST_SKIP() << "the display is too small for the editor at this scale; test.sh runs the tests on 1280 x 1024";

    const juce::String itemText ("Paste from clipboard");
    auto& opener = header().getCurrentPresetButton();
    clickOn (opener);
    juce::Component* item = nullptr;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return (item = findMenuItem (itemText)) != nullptr; }));

    const auto from = opener.getScreenBounds().getCentre();
    const auto to = item->getScreenBounds().getCentre();
    constexpr int steps = 10;

    for (int step = 1; step <= steps; ++step)
    {
        input.moveTo (from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
        test::runMessageLoop (stepMs);
    }

    test::runMessageLoop (2 * boxSettleMs);
    EXPECT_NE (findMenuItem (itemText), nullptr);

    juce::PopupMenu::dismissAllActiveMenus();
    test::runMessageLoop (stepMs);
}

// As the dialog hides, the focus falls back to the frame twm gave it, and twm drops
// that frame just as the editor takes the focus back and asks for the focus
// window's ancestors. The host's X error handler, Xlib's own in many hosts, ends
// the process on such an error.
TEST_P (BrinkUIKeyboardFocusTest, SavingOverAnExistingPresetFileGivesTheHostNoXError)
{
    constexpr int tries = 8;

    if (GetParam().windowManager == WindowManager::none)
        GTEST_SKIP() << "the windows that vanish are a window manager's frames";

    if (! fitsTheDisplay())
        GTEST_SKIP() << "the display is too small for the editor at this scale; test.sh runs the tests on 1280 x 1024";

    const auto taken = folders.userFolder().getChildFile ("Taken.xml");
    folders.userFolder().createDirectory();
    const test::ScopedXErrorLog hostsErrorHandler;

    for (int attempt = 0; attempt < tries; ++attempt)
    {
        SCOPED_TRACE ("try " + std::to_string (attempt));
        taken.replaceWithText ("<Preset/>");
        ASSERT_NO_FATAL_FAILURE (savePresetFileOver (taken));

        EXPECT_NE (taken.loadFileAsString(), "<Preset/>") << "the preset was not written";
        ASSERT_EQ (hostsErrorHandler.describeErrors(), "");
    }
}

INSTANTIATE_TEST_SUITE_P (Setups, BrinkUIKeyboardFocusTest,
                          ::testing::Values (Setup { WindowManager::none, 1.0f }, Setup { WindowManager::none, 1.5f },
                                             Setup { WindowManager::none, 2.0f }, Setup { WindowManager::twm, 1.0f },
                                             Setup { WindowManager::twm, 1.5f }, Setup { WindowManager::twm, 2.0f }),
                          setupName);

} // namespace rimo::editor
