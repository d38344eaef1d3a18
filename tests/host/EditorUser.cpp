#include "tests/host/EditorUser.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace rimo::test
{
namespace
{
    // From the editor's layout at 680 x 424: the selector's box, Input level's
    // track (its value box below it left out), Output level's value box and the
    // centres of the header's 24-pixel buttons on the strip at y 8.
    constexpr X11UserInput::Area oversamplingBox { 572, 392, 84, 20 };
    constexpr X11UserInput::Area inputLevelTrack { 8, 96, 64, 148 };
    constexpr X11UserInput::Area outputLevelBox { 87, 244, 50, 20 };
    constexpr X11UserInput::Area attackKnob { 16, 332, 80, 60 };
    constexpr int headerButtonsY = 20;
    constexpr int undoX = 516;
    constexpr int redoX = 540;
    constexpr int compareBX = 624;
    constexpr int menuX = 660;
    constexpr int headerButtonsLeft = 12;
    constexpr int numOversamplingItems = 3;
    constexpr int twiceItem = 1;

    // A menu's item is chosen by a release at least 250 ms after the menu showed
    // (JUCE ignores earlier ones), with the button seen down over the item first.
    constexpr int menuSettleMs = 300;
    constexpr int stepMs = 40;

    // The key of a change that is one key pressed on a knob.
    std::optional<X11UserInput::NavigationKey> keyOnKnob (Change change)
    {
        using Key = X11UserInput::NavigationKey;

        switch (change)
        {
            case Change::knobUp: return Key::up;
            case Change::knobDown: return Key::down;
            case Change::knobLeft: return Key::left;
            case Change::knobRight: return Key::right;
            case Change::knobPageUp: return Key::pageUp;
            default: return std::nullopt;
        }
    }
} // namespace

EditorUser::EditorUser (int editorX, int editorY, RunPlugin runPluginMessages)
    : originX (editorX),
      originY (editorY),
      runPlugin (std::move (runPluginMessages))
{
}

void EditorUser::prepare (Change change)
{
    if (keyOnKnob (change))
        clickAttackKnob();

    switch (change)
    {
        case Change::undo: chooseOversampling (twiceItem); break;
        case Change::redo:
            chooseOversampling (twiceItem);
            clickUndo();
            break;
        case Change::compareSwitch: dragInputLevelWithShift(); break;
        default: break;
    }
}

bool EditorUser::make (Change change)
{
    if (const auto key = keyOnKnob (change))
    {
        input.press (*key);
        runPlugin (stepMs);
        return true;
    }

    switch (change)
    {
        case Change::oversamplingSelector: chooseOversampling (twiceItem); return true;
        case Change::shiftLink: dragInputLevelWithShift(); return true;
        case Change::undo: clickUndo(); return true;
        case Change::redo: clickRedo(); return true;
        case Change::compareSwitch: clickCompareB(); return true;
        default: return false;
    }
}

void EditorUser::chooseOversampling (int item)
{
    openOversamplingMenu();
    chooseInOversamplingMenu (item);
}

void EditorUser::chooseInOversamplingMenu (int item)
{
    const auto menu = waitForMenuAt (oversamplingBox.x);

    if (menu.height == 0)
        throw std::runtime_error ("the oversampling menu is not open");

    // The items share the menu's height; the borders are thinner than half an item.
    input.moveTo (menu.x + menu.width / 2, menu.y + menu.height * (2 * item + 1) / (2 * numOversamplingItems));
    runPlugin (menuSettleMs);
    input.pressButton();
    runPlugin (stepMs * 3);
    input.releaseButton();
    runPlugin (stepMs * 3);
}

X11UserInput::Area EditorUser::openOversamplingMenu()
{
    click (oversamplingBox.x + oversamplingBox.width / 2, oversamplingBox.y + oversamplingBox.height / 2);
    const auto menu = waitForMenuAt (oversamplingBox.x);

    if (menu.height == 0)
        throw std::runtime_error ("the oversampling selector showed no menu");

    return menu;
}

void EditorUser::openAbout()
{
    click (menuX, headerButtonsY);
    const auto menu = waitForMenuAt (menuX - headerButtonsLeft);

    if (menu.height == 0)
        throw std::runtime_error ("the header's menu button showed no menu");

    // About is the last item; the border below it is thinner than half an item.
    input.moveTo (menu.x + menu.width / 2, menu.y + menu.height - 12);
    runPlugin (menuSettleMs);
    input.pressButton();
    runPlugin (stepMs * 3);
    input.releaseButton();
    runPlugin (menuSettleMs);
}

void EditorUser::dragInputLevelWithShift()
{
    const auto x = inputLevelTrack.x + inputLevelTrack.width / 2;
    const auto from = inputLevelTrack.y + inputLevelTrack.height * 2 / 3;
    const auto to = inputLevelTrack.y + inputLevelTrack.height / 3;

    input.pressShift();
    moveTo (x, from);
    input.pressButton();
    runPlugin (stepMs);

    for (int y = from; y >= to; y -= 10)
        moveTo (x, y);

    input.releaseButton();
    runPlugin (stepMs);
    input.releaseShift();
    runPlugin (stepMs);
}

void EditorUser::clickAttackKnob()
{
    click (attackKnob.x + attackKnob.width / 2, attackKnob.y + attackKnob.height / 2);
}

void EditorUser::clickOutputLevelBox()
{
    click (outputLevelBox.x + outputLevelBox.width / 2, outputLevelBox.y + outputLevelBox.height / 2);
}

void EditorUser::typeAndReturn (const std::string& text)
{
    input.type (text);
    runPlugin (stepMs);
    input.pressReturn();
    runPlugin (stepMs);
}

void EditorUser::leave (LeftOpen what)
{
    switch (what)
    {
        case LeftOpen::valueBoxInEdit: clickOutputLevelBox(); break;
        case LeftOpen::menu: openOversamplingMenu(); break;
        case LeftOpen::messageBox: openAbout(); break;
    }
}

void EditorUser::clickUndo()
{
    click (undoX, headerButtonsY);
}

void EditorUser::clickRedo()
{
    click (redoX, headerButtonsY);
}

void EditorUser::clickCompareB()
{
    click (compareBX, headerButtonsY);
}

void EditorUser::moveTo (int x, int y)
{
    input.moveTo (originX + x, originY + y);
    runPlugin (stepMs);
}

void EditorUser::click (int x, int y)
{
    moveTo (x, y);
    input.pressButton();
    runPlugin (stepMs);
    input.releaseButton();
    runPlugin (stepMs);
}

// JUCE puts a menu at the left edge of what opened it; a tooltip is placed by the
// pointer.
X11UserInput::Area EditorUser::waitForMenuAt (int left)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto windows = input.findTemporaryWindows();
        const auto menu = std::find_if (windows.begin(), windows.end(), [this, left] (const X11UserInput::Area& window) {
            return window.x == originX + left;
        });

        if (menu != windows.end())
            return *menu;

        runPlugin (stepMs);
    }

    return {};
}

} // namespace rimo::test
