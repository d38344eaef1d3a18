#pragma once

#include "tests/host/HeardEdits.h"
#include "tests/host/X11UserInput.h"

#include <functional>
#include <string>

namespace rimo::test
{

/** What a user may leave open in the editor when the host closes it. */
enum class LeftOpen
{
    valueBoxInEdit,
    menu,
    messageBox
};

struct LeftOpenCase
{
    LeftOpen what;
    const char* name;
};

inline constexpr LeftOpenCase leftOpenCases[] = {
    { LeftOpen::valueBoxInEdit, "a value box in edit" },
    { LeftOpen::menu, "the oversampling menu open" },
    { LeftOpen::messageBox, "the About box open" },
};

/** A user of the product editor at its first size (680 x 424), with the pointer
    and Shift key of X11UserInput: the editor's controls by their place in its
    layout. After each step the plug-in runs its messages (runPlugin: the host's
    message loop, or its idle calls), so it has handled the step. One thread; the
    display as X11UserInput's. */
class EditorUser
{
public:
    /** Runs the plug-in's messages for about that many milliseconds. */
    using RunPlugin = std::function<void (int milliseconds)>;

    /** The editor's top-left corner is at (editorX, editorY) of the screen. */
    EditorUser (int editorX, int editorY, RunPlugin runPlugin);

    /** What comes before one of the user's changes of changeCases: a choice of
        2x before its undo, and that undo too before a redo; a Shift drag on A
        before the switch to B; a click on the Attack time knob before a key on
        it. Nothing for the others. */
    void prepare (Change change);

    /** Makes change when it is one of the user's; false, doing nothing, for the
        host's own. */
    bool make (Change change);

    /** Opens the oversampling selector and chooses item (0 off, 1 2x, 2 4x) of
        its menu; std::runtime_error when no menu shows. */
    void chooseOversampling (int item);

    /** Chooses item (as chooseOversampling) in the oversampling menu already open;
        std::runtime_error when none is. */
    void chooseInOversamplingMenu (int item);

    /** Opens the oversampling selector's menu and leaves it open; where it shows,
        or std::runtime_error when no menu shows. */
    X11UserInput::Area openOversamplingMenu();

    /** Drags Input level from a third of its travel to two thirds in steps, with
        Shift held from before the press to after the release. */
    void dragInputLevelWithShift();

    /** Clicks the Attack time knob without moving it, which gives it the keys. */
    void clickAttackKnob();

    /** Clicks into Output level's value box, which opens it for typing. */
    void clickOutputLevelBox();

    /** Types text (the keys X11UserInput::type takes) and presses Return, as into
        a value box in edit. */
    void typeAndReturn (const std::string& text);

    /** Chooses About from the header's menu, which opens the About box. */
    void openAbout();

    /** Leaves what open: clicks into Output level's value box, opens the
        oversampling menu or the About box. */
    void leave (LeftOpen what);

    /** Clicks the header's undo, redo and B buttons. */
    void clickUndo();
    void clickRedo();
    void clickCompareB();

private:
    void moveTo (int x, int y);
    void click (int x, int y);
    X11UserInput::Area waitForMenuAt (int left);

    int originX;
    int originY;
    RunPlugin runPlugin;
    X11UserInput input;
};

} // namespace rimo::test
