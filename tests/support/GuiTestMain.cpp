// Entry point of the GUI test programs: the X display is made usable for real
// windows and JUCE's message manager exists on the thread that runs the tests,
// which is the message thread.
#include "tests/support/DisplayAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    rimo::test::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
