/*
 * Checks two name helpers through table cases. getProcessorDataFolder joins a root, a fixed maker
 * folder, the processor name with each colon turned into a blank, and a kind folder.
 * withoutBlanksAndColons strips both characters to make file names.
 */
#include "framework/values/ProcessorDataFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace rimo
{

TEST (ProcessorDataFolderTest, IsTheKindsFolderUnderTheMakerAndTheProcessorName)
{
    struct Case
    {
        const char* name;
        std::string root;
        const char* processorName;
        const char* kind;
        const char* expectedPath;
    };

    // Doubled blanks survive in the folder name. An empty root yields an empty path rather than a
    // path relative to the maker folder.
    const std::vector<Case> cases {
        { "a plain name", "/data", "Brink", "Presets", "/data/Rimo Digital/Brink/Presets" },
        { "a colon made a blank", "/data", "Sound:Lab", "Help", "/data/Rimo Digital/Sound Lab/Help" },
        { "blanks kept", "/data", "Sound  Lab", "Localization", "/data/Rimo Digital/Sound  Lab/Localization" },
        { "a root read as UTF-8", "/d\xc3\xa4ta", "Brink", "Presets", "/d\xc3\xa4ta/Rimo Digital/Brink/Presets" },
        { "no root, no folder", "", "Brink", "Presets", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getProcessorDataFolder (c.root, c.processorName, c.kind).getFullPathName(), juce::String::fromUTF8 (c.expectedPath))
            << c.name;
}

TEST (ProcessorDataFolderTest, FileNamesDropBlanksAndColons)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };

    // A name made only of blanks and colons shrinks to an empty string.
    const std::vector<Case> cases {
        { "Kelvora", "Kelvora" },
        { "Sound  Lab", "SoundLab" },
        { "Brink: Pro", "BrinkPro" },
        { " :: ", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withoutBlanksAndColons (c.name), juce::String (c.expected)) << c.name;
}

} // namespace rimo
