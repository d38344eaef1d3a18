#include "gui/editorbase/HelpFile.h"

#include "framework/values/Localization.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rimo::gui::getHelpAddress;
using rimo::gui::getHelpFile;
using rimo::gui::getHelpFileFor;

namespace
{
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
    HelpFolderFixture (const std::vector<juce::String>& relativePaths, const std::string& languageCode)
    {
        for (const auto& path : relativePaths)
            folder.write ("Rimo Digital/" + path, "<html/>");

        rimo::localization::setCurrentLanguageCode (languageCode);
    }

    ~HelpFolderFixture() { rimo::localization::setCurrentLanguageCode ("en"); }

    juce::File file (const juce::String& relativePath) const { return folder.get().getChildFile ("Rimo Digital/" + relativePath); }

    juce::String address (const juce::String& relativePath, const juce::String& topic) const
    {
        return juce::URL (file (relativePath)).toString (false) + "#" + topic;
    }

private:
    rimo::test::ScopedTestFolder folder;
    rimo::test::ScopedApplicationDataRoots roots { { folder.get().getFullPathName().toStdString(), {} } };
};
} // namespace

TEST (HelpFileTest, NameGivesFolderWithBlanksAndPrefixWithout)
{
    const HelpFolderFixture fixture ({}, "en");

    EXPECT_EQ (getHelpFileFor ("A: B", "en"), fixture.file ("A  B/Help/AB_en.html"));
    EXPECT_EQ (getHelpFileFor ("Brink", "jp"), fixture.file ("Brink/Help/Brink_jp.html"));
}

TEST (HelpFileTest, NoCommonFolderGivesNoFile)
{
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

TEST (HelpFileTest, AddressInUiLanguageElseEnglish)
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

        EXPECT_EQ (getHelpAddress (processor), fixture.address (c.expected, "AB"));
    }
}

TEST (HelpFileTest, AddressEscapesBlanks)
{
    const HelpFolderFixture fixture ({ "A  B/Help/AB_en.html" }, "en");
    const auto address = getHelpAddress (NamedProcessor ("A: B"));

    EXPECT_TRUE (address.startsWith ("file:///")) << address;
    EXPECT_TRUE (address.endsWith ("/Rimo%20Digital/A%20%20B/Help/AB_en.html#AB")) << address;
}
