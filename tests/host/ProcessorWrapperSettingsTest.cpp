/*
 * Tests how ProcessorWrapper keeps settings in a properties XML file shared by a suite. The file
 * holds the UI language and, under a processor-specific key, the processor's persistent
 * properties; it is read at wrap and found written once the wrapper is gone. The tests cover
 * naming the file after the suite, skipping damaged values one at a time, leaving an unreadable
 * file untouched and keeping other products' entries. The rest covers choosing the language from
 * the file or the system, and finding a translation file under the processor, suite or editor
 * name. Translation files that are FIFOs, links or oversized are refused, and invalid UTF-8 is
 * repaired.
 */
#include "host/ProcessorWrapper.h"

#include "tests/host/ProcessorWrapperTestSupport.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace rimo
{
namespace
{
    using test::ManagedProcessor;
    using test::PropertyLog;
    using test::TestProcessor;
    using test::wrap;

    juce::String storedValue (const juce::File& settingsFile, const juce::String& key)
    {
        const auto document = juce::parseXML (settingsFile);
        if (document == nullptr)
            return "<no file>";

        for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getFirstChildElement() != nullptr
                           ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                           : value->getStringAttribute ("val");

        return "<none>";
    }
}

//==============================================================================
// Settings file and language

TEST_F (ProcessorWrapperTest, StoresTheLanguageAndTheProcessorSettingsUnderTheirKeys)
{
    // Maps setting names to property IDs 100 and 101; the names become tags under
    // PROCESSOR-SETTINGS.
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 }, { "Caption", 101 } };
    {
        const auto processor = std::make_shared<ManagedProcessor> (list);
        processor->setProperty (100, std::int32_t { 3 }, false);
        processor->setProperty (101, Variant (std::string ("Big")), false);
        const auto wrapper = wrap (processor);
        // The language is changed while the wrapper is alive, and the file later holds its code
        // "de".
        getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::German);
    }

    const auto file = folders.settingsFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (storedValue (file, "UI-Language"), "de");
    EXPECT_EQ (storedValue (file, "Test-Processor-Processor-Settings"),
               "<PROCESSOR-SETTINGS><Meter-Mode val=\"3\"/><Caption val=\"Big\"/></PROCESSOR-SETTINGS>");

    // The second instance starts in English with other property values, so matching the stored
    // ones proves the file was read.
    getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::English);
    const auto processor = std::make_shared<ManagedProcessor> (list);
    processor->setProperty (100, std::int32_t { 0 }, false);
    processor->setProperty (101, Variant (std::string()), false);
    // Attached before wrap, so the log records what loading the settings changes: property 6
    // first, then 100 and 101 with their stored values.
    PropertyLog log;
    processor->audio::BaseAudioProcessor::addListener (&log);
    const auto wrapper = wrap (processor);

    EXPECT_EQ (processor->getProperty<std::int32_t> (100), 3);
    EXPECT_EQ (processor->getProperty<std::string> (101), "Big");
    EXPECT_EQ (log.lines, (std::vector<std::string> { "6 Kelvora", "100 3", "101 Big" }));
    EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::German) << "the stored language wins";
    processor->PropertyContainer::removeListener (&log);
}

TEST_F (ProcessorWrapperTest, AProcessorWithoutPersistentPropertiesWritesOnlyTheLanguage)
{
    // Created and destroyed at once. The file still gets the language "en", but no
    // processor-settings key.
    wrap (std::make_shared<ManagedProcessor>()).reset();
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "en");
    EXPECT_EQ (storedValue (folders.settingsFile(), "Test-Processor-Processor-Settings"), "<none>");
}

TEST_F (ProcessorWrapperTest, NamesTheSettingsFileAfterTheSuite)
{
    // Each suite name yields its own file name in the same folder. Spaces and colons do not
    // survive into it.
    const std::pair<const char*, const char*> cases[] = {
        { "Kelvora", "Kelvora.prop" },
        { "Kelvora:", "Kelvora1.prop" },
        { "Kel vora: Two", "KelvoraTwo.prop" },
    };

    for (const auto& [suite, fileName] : cases)
    {
        wrap (std::make_shared<TestProcessor>(), suite).reset();
        EXPECT_TRUE (folders.user().getChildFile ("Rimo Digital").getChildFile (fileName).existsAsFile()) << suite;
    }
}

TEST_F (ProcessorWrapperTest, SkipsDamagedStoredValuesOneByOne)
{
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 }, { "Caption", 101 } };

    const struct
    {
        const char* what;
        juce::String file;
        std::int32_t meterMode;
        std::string caption;
    } cases[] = {
        { "not XML", "\x01\x02garbage<<", 7, "old" },
        { "another root", "<OTHER><VALUE name=\"UI-Language\" val=\"fr\"/></OTHER>", 7, "old" },
        { "one bad value",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\"><PROCESSOR-SETTINGS>"
          "<Meter-Mode val=\"loud\"/><Unknown val=\"1\"/><Caption val=\"New\"/></PROCESSOR-SETTINGS></VALUE></PROPERTIES>",
          7, "New" },
        { "damaged element text",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\" val=\"&lt;PROCESSOR-SETTINGS&gt;&lt;Cap\"/></PROPERTIES>",
          7, "old" },
        { "value without val",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\"><PROCESSOR-SETTINGS><Caption/><Meter-Mode val=\"2\"/>"
          "</PROCESSOR-SETTINGS></VALUE></PROPERTIES>",
          2, "" },
        { "path in the language", "<PROPERTIES><VALUE name=\"UI-Language\" val=\"../../../etc/x\"/></PROPERTIES>", 7, "old" },
    };

    for (const auto& c : cases)
    {
        // The settings folder may not exist yet in the test's fresh folders.
        folders.settingsFile().getParentDirectory().createDirectory();
        folders.settingsFile().replaceWithText (c.file);

        const auto processor = std::make_shared<ManagedProcessor> (list);
        processor->setProperty (100, std::int32_t { 7 }, false);
        processor->setProperty (101, Variant (std::string ("old")), false);
        const auto wrapper = wrap (processor);

        EXPECT_EQ (processor->getProperty<std::int32_t> (100), c.meterMode) << c.what;
        EXPECT_EQ (processor->getProperty<std::string> (101), c.caption) << c.what;
        EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::English) << c.what;
    }
}

// Other products of the suite share the file: one that cannot be read is theirs
// as much as ours, so the instance starts with defaults and leaves it alone.
TEST_F (ProcessorWrapperTest, LeavesAnUnreadableSettingsFileAsItWas)
{
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 } };
    // Wraps a tail around valid entries (French, Meter-Mode 2). Any case that read the file at all
    // would change the language or the value.
    const auto stored = [] (const juce::String& inside) {
        return "<VALUE name=\"UI-Language\" val=\"fr\"/><VALUE name=\"Test-Processor-Processor-Settings\">"
               "<PROCESSOR-SETTINGS><Meter-Mode val=\"2\"/></PROCESSOR-SETTINGS></VALUE>"
               + inside;
    };

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "nested 100,000 deep", "<PROPERTIES>" + stored (juce::String::repeatedString ("<a>", 100000)).toStdString() },
        { "a damaged root tag", "<PROPERTIE S>" + stored ("</PROPERTIES>").toStdString() },
        { "a zero byte before the root", std::string (1, '\0') + "<PROPERTIES>" + stored ("</PROPERTIES>").toStdString() },
        { "over the size bound", "<PROPERTIES>" + stored ("<VALUE name=\"x\" val=\"" + juce::String::repeatedString ("x", (int) SettingsFile::maxFileBytes) + "\"/></PROPERTIES>").toStdString() },
    };

    for (const auto& c : cases)
    {
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        {
            const auto processor = std::make_shared<ManagedProcessor> (list);
            processor->setProperty (100, std::int32_t { 7 }, false);
            const auto wrapper = wrap (processor);
            // Meter-Mode keeps 7 and the language stays English: nothing from the file is applied.
            EXPECT_EQ (processor->getProperty<std::int32_t> (100), 7) << c.what;
            EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::English) << c.what;
            // A language change during the instance's life would be saved. The byte comparison
            // below shows that the unreadable file was still not rewritten.
            getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::German);
        }

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_TRUE (after == juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.what;
        // Back to English, so the next case starts in the same state.
        getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::English);
    }
}

TEST_F (ProcessorWrapperTest, KeepsTheSettingsOfOtherProductsInTheFile)
{
    // One foreign entry holds a child element and one a val attribute; both must survive this
    // instance's write.
    folders.write ("user/Rimo Digital/Kelvora.prop",
                   "<PROPERTIES><VALUE name=\"Other-Settings\"><UI-SETTINGS><Width val=\"900\"/></UI-SETTINGS></VALUE>"
                   "<VALUE name=\"Other-Mode\" val=\"loud\"/></PROPERTIES>");
    wrap (std::make_shared<TestProcessor>()).reset();

    EXPECT_EQ (storedValue (folders.settingsFile(), "Other-Settings"), "<UI-SETTINGS><Width val=\"900\"/></UI-SETTINGS>");
    EXPECT_EQ (storedValue (folders.settingsFile(), "Other-Mode"), "loud");
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "en");
}

TEST_F (ProcessorWrapperTest, ChoosesTheLanguageFromTheSettingsOrTheSystem)
{
    // Without a stored language the system's is used, and "zh-hant" gives Traditional Chinese. A
    // stored language beats the system, "jp" reads as Japanese, and an empty stored value falls
    // back to the system.
    const struct
    {
        const char* stored;
        const char* system;
        localization::Language language;
    } cases[] = {
        { nullptr, "fr", localization::Language::French },
        { nullptr, "zh-hant", localization::Language::TraditionalChinese },
        { "fr", "de", localization::Language::French },
        { "jp", "en", localization::Language::Japanese },
        { "", "de", localization::Language::German },
    };

    for (const auto& c : cases)
    {
        // The file is removed each round and written back only when the case stores a language.
        folders.settingsFile().deleteFile();
        if (c.stored != nullptr)
            folders.write ("user/Rimo Digital/Kelvora.prop",
                           "<PROPERTIES><VALUE name=\"UI-Language\" val=\"" + juce::String (c.stored) + "\"/></PROPERTIES>");

        const std::string system = c.system;
        platform::setSystemLanguageProvider ([system] { return system; });
        wrap (std::make_shared<TestProcessor>());
        EXPECT_EQ (localization::getCurrentLanguage(), c.language) << (c.stored != nullptr ? c.stored : "(none)") << " / " << c.system;
    }
}

TEST_F (ProcessorWrapperTest, FindsTheTranslationFileUnderTheProcessorTheSuiteOrTheEditor)
{
    // A minimal French translation file that maps "Hello" to the given text.
    auto translation = [] (const char* text) {
        return juce::String ("language: French\ncountries: fr\n\n\"Hello\" = \"") + text + "\"\n";
    };

    // The processor's file wins over the suite's, which wins over the editor's. With none, the
    // text stays as it is, and "Goodbye", in no file, never changes.
    const struct
    {
        const char* what;
        std::vector<const char*> files;
        const char* hello;
    } cases[] = {
        { "all three", { "Test Processor", "Kelvora", "Sonfield" }, "from Test Processor" },
        { "suite and editor", { "Kelvora", "Sonfield" }, "from Kelvora" },
        { "editor only", { "Sonfield" }, "from Sonfield" },
        { "none", {}, "Hello" },
    };

    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });

    for (const auto& c : cases)
    {
        // Clears the common folder so that each case sees only its own files.
        folders.common().deleteRecursively();
        for (const auto* name : c.files)
        {
            const auto file = ProcessorWrapper::getTranslationFile (name, "fr");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (translation ((juce::String ("from ") + name).toRawUTF8()));
        }

        const auto wrapper = wrap (std::make_shared<TestProcessor>());
        EXPECT_EQ (localization::translate ("Hello"), c.hello) << c.what;
        EXPECT_EQ (localization::translate ("Goodbye"), "Goodbye") << c.what;
    }

    // A FIFO under the processor's name is no translation: the suite's file stands in.
    folders.common().deleteRecursively();
    const auto fifo = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    const auto suite = ProcessorWrapper::getTranslationFile ("Kelvora", "fr");
    suite.getParentDirectory().createDirectory();
    suite.replaceWithText (translation ("from Kelvora"));
    fifo.getParentDirectory().createDirectory();
    // A FIFO at the processor's path would block a reader, and the suite's file is used instead.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    wrap (std::make_shared<TestProcessor>()).reset();
    EXPECT_EQ (localization::translate ("Hello"), "from Kelvora");
    fifo.deleteFile();

    const auto oversized = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    oversized.getParentDirectory().createDirectory();
    // Spaces equal to maxTranslationFileBytes, plus the content, push the file past the bound.
    // Unlike with the FIFO, the suite's file still present is not used, and "Hello" stays
    // untranslated.
    oversized.replaceWithText (juce::String::repeatedString (" ", (int) ProcessorWrapper::maxTranslationFileBytes)
                               + translation ("from a huge file"));
    ASSERT_GT (oversized.getSize(), ProcessorWrapper::maxTranslationFileBytes);
    wrap (std::make_shared<TestProcessor>()).reset();
    EXPECT_EQ (localization::translate ("Hello"), "Hello") << "an oversized file is refused";

    // Folder and file are built from the name; "Sound: Lab" gives the folder "Sound  Lab" and the
    // file stem "SoundLab".
    EXPECT_EQ (ProcessorWrapper::getTranslationFile ("Brink", "de"),
               folders.common().getChildFile ("Rimo Digital/Brink/Localization/Brink_de.loc"));
    EXPECT_EQ (ProcessorWrapper::getTranslationFile ("Sound: Lab", "de"),
               folders.common().getChildFile ("Rimo Digital/Sound  Lab/Localization/SoundLab_de.loc"));
}

TEST_F (ProcessorWrapperTest, ReadsTranslationsWithInvalidUtf8Repaired)
{
    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    // U+FFFD, the Unicode replacement character.
    const auto r = juce::String::charToString (0xfffd);

    const struct
    {
        const char* what;
        std::string translation;
        juce::String shown;
    } cases[] = {
        { "a stray byte", "Gr\x80ss", "Gr" + r + "ss" },
        { "a long text after a bad byte", "\xc3" + std::string (1000, 'B'), r + juce::String::repeatedString ("B", 1000) },
    };

    for (const auto& c : cases)
    {
        // writeBytes puts the raw bytes on disk, invalid sequences included.
        folders.root.writeBytes (file.getRelativePathFrom (folders.root.get()),
                                 "language: French\ncountries: fr\n\n\"Hello\" = \"" + c.translation + "\"\n");
        wrap (std::make_shared<TestProcessor>()).reset();
        EXPECT_EQ (localization::translate ("Hello"), c.shown.toStdString()) << c.what;
    }
}

TEST_F (ProcessorWrapperTest, RefusesTranslationFilesThatAreNoRegularFilesAtOnce)
{
    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    const auto relativePath = file.getRelativePathFrom (folders.root.get());

    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        { "a FIFO", [&] { folders.root.makeFifo (relativePath); } },
        { "a link to /dev/zero", [&] { folders.root.makeLink (relativePath, "/dev/zero"); } },
    };

    for (const auto& c : cases)
    {
        file.deleteFile();
        c.make();

        // The release callback frees a reader stuck on the FIFO if the watchdog limit is reached.
        EXPECT_TRUE (test::finishesWithin (
            test::watchdogLimit, [] { wrap (std::make_shared<TestProcessor>()).reset(); },
            [&] { folders.root.releaseFifo (file); }))
            << c.what << " was waited on";
        EXPECT_EQ (localization::translate ("Hello"), "Hello") << c.what;
    }
}

TEST_F (ProcessorWrapperTest, StoresTheLanguageCodeUntranslated)
{
    platform::setSystemLanguageProvider ([] { return std::string ("de"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "de");
    file.getParentDirectory().createDirectory();
    // The German file also translates the language codes themselves, "de" to "Deutsch".
    file.replaceWithText ("language: German\n\n\"de\" = \"Deutsch\"\n\"en\" = \"Englisch\"\n");

    wrap (std::make_shared<TestProcessor>()).reset();

    // The code is shown translated, while the settings file keeps the plain code "de".
    EXPECT_EQ (localization::getCurrentLanguageCode(), "Deutsch") << "the code is translated for display";
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "de");
}

} // namespace rimo
