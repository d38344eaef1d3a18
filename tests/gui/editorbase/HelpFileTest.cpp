/*
 * Tests how help files are found and opened. getHelpFileFor builds a path under the common
 * application-data folder from a product name and a language code. getHelpFile tries the
 * processor's name, then its suite, then "Sonfield". getHelpFileToShow prefers the UI language and
 * falls back to English. planHelpLaunch turns a file and an opener into a command line, or into a
 * problem text. The fixture writes placeholder files into a scoped test folder, points the
 * application-data roots at it and sets the UI language, then restores "en" when it is destroyed.
 */
#include "gui/editorbase/HelpFile.h"

#include "framework/values/Localization.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rimo::gui::getHelpFile;
using rimo::gui::getHelpFileFor;
using rimo::gui::getHelpFileToShow;
using rimo::gui::planHelpLaunch;

namespace
{
// Lets a test choose the name getName returns, so names with punctuation such as "A: B" can be
// checked.
class NamedProcessor : public rimo::audio::BaseAudioProcessor
{
public:
    explicit NamedProcessor (std::string processorName)
        : name (std::move (processorName))
    {}
    std::string getName() const override { return name; }

private:
    std::string name;
};

/** A common application-data folder of our own, holding the help files at
        relativePaths (under "Rimo Digital"), in the UI language code. */
class HelpFolderFixture
{
public:
    // Every path is written below "Rimo Digital", and file() resolves a relative path the same
    // way.
    HelpFolderFixture (const std::vector<juce::String>& relativePaths, const std::string& languageCode)
    {
        for (const auto& path : relativePaths)
            folder.write ("Rimo Digital/" + path, "<html/>");

        rimo::localization::setCurrentLanguageCode (languageCode);
    }

    // Restores English so that a later test does not inherit this test's language.
    ~HelpFolderFixture() { rimo::localization::setCurrentLanguageCode ("en"); }

    juce::File file (const juce::String& relativePath) const { return folder.get().getChildFile ("Rimo Digital/" + relativePath); }

private:
    rimo::test::ScopedTestFolder folder;
    // Declared after folder, so it is built from the folder's path and destroyed before the
    // folder; the common root is the test folder and the second root is left empty.
    rimo::test::ScopedApplicationDataRoots roots { { folder.get().getFullPathName().toStdString(), {} } };
};
} // namespace

TEST (HelpFileTest, NameGivesFolderWithBlanksAndPrefixWithout)
{
    const HelpFolderFixture fixture ({}, "en");

    // For "A: B" the folder keeps the blanks and drops the colon, giving "A  B" with two spaces,
    // while the file prefix drops both and becomes "AB".
    EXPECT_EQ (getHelpFileFor ("A: B", "en"), fixture.file ("A  B/Help/AB_en.html"));
    EXPECT_EQ (getHelpFileFor ("Brink", "jp"), fixture.file ("Brink/Help/Brink_jp.html"));
}

TEST (HelpFileTest, NoCommonFolderGivesNoFile)
{
    // With both roots empty there is no common folder, and a default juce::File comes back.
    const rimo::test::ScopedApplicationDataRoots roots ({ {}, {} });
    EXPECT_EQ (getHelpFileFor ("Brink", "en"), juce::File());
}

TEST (HelpFileTest, FirstExistingOfProcessorSuiteAndSonfield)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> files;
        bool withSuite;
        juce::String expected;
    };

    // The Sonfield path is returned even when no file exists there, and a directory at the
    // processor's path does not count as its help file.
    const std::vector<Case> cases {
        { "processor's own", { "Brink/Help/Brink_en.html", "Kelvora/Help/Kelvora_en.html" }, true, "Brink/Help/Brink_en.html" },
        { "suite when own is missing", { "Kelvora/Help/Kelvora_en.html" }, true, "Kelvora/Help/Kelvora_en.html" },
        { "Sonfield when neither exists", {}, true, "Sonfield/Help/Sonfield_en.html" },
        { "processor's name without suite", { "Kelvora/Help/Kelvora_en.html" }, false, "Sonfield/Help/Sonfield_en.html" },
        { "a folder is no file", { "Brink/Help/Brink_en.html/index.html" }, true, "Sonfield/Help/Sonfield_en.html" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HelpFolderFixture fixture (c.files, "en");
        NamedProcessor processor ("Brink");

        if (c.withSuite)
            processor.setProperty (6, std::string ("Kelvora"));

        EXPECT_EQ (getHelpFile (processor, "en"), fixture.file (c.expected));
    }
}

TEST (HelpFileTest, ShownFileInUiLanguageElseEnglish)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> files;
        std::string language;
        juce::String expected;
    };

    const std::vector<Case> cases {
        { "Japanese present", { "A  B/Help/AB_jp.html", "A  B/Help/AB_en.html" }, "jp", "A  B/Help/AB_jp.html" },
        { "Japanese missing", { "A  B/Help/AB_en.html" }, "jp", "A  B/Help/AB_en.html" },
        { "none at all: the English path anyway", {}, "de", "Sonfield/Help/Sonfield_en.html" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HelpFolderFixture fixture (c.files, c.language);
        const NamedProcessor processor ("A: B");

        EXPECT_EQ (getHelpFileToShow (processor), fixture.file (c.expected));
    }
}

TEST (HelpFileTest, OpensAnExistingFileWithTheOpenerElseSaysWhyNot)
{
    const HelpFolderFixture fixture ({ "A  B/Help/AB_en.html" }, "en");
    const auto installed = fixture.file ("A  B/Help/AB_en.html");
    const auto missing = fixture.file ("A  B/Help/AB_de.html");
    const std::string opener = "/usr/bin/xdg-open";

    struct Case
    {
        const char* name;
        juce::File file;
        std::string opener;
        std::vector<std::string> commandLine;
        const char* problemSays;
    };

    // On success the command line is the opener followed by the full path as a single element,
    // blanks included. A missing file is reported ahead of a missing opener, and the
    // missing-opener problem names xdg-open.
    const Case cases[] = {
        { "file and opener: the path is one argument, blanks and all", installed, opener, { opener, installed.getFullPathName().toStdString() }, "" },
        { "no file", missing, opener, {}, "No help file" },
        { "no file and no opener", missing, "", {}, "No help file" },
        { "no opener", installed, "", {}, "xdg-open" },
        { "a folder is no help file", installed.getParentDirectory(), opener, {}, "No help file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto launch = planHelpLaunch (c.file, c.opener);

        EXPECT_EQ (launch.commandLine, c.commandLine);
        // The problem text must be empty exactly when no text is expected; since every string
        // contains the empty string, the contains check only has an effect when a text is
        // expected.
        EXPECT_EQ (launch.problem.isEmpty(), std::string (c.problemSays).empty()) << launch.problem;
        EXPECT_TRUE (launch.problem.contains (c.problemSays)) << launch.problem;
    }
}
