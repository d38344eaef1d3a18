/*
 * Tests preset XML handling. parsePresetXml refuses text with doctype or entity declarations, text
 * over maxPresetBytes, nesting deeper than maxPresetNestingDepth, non-XML and empty text, while
 * markup inside comments, CDATA and attribute values does not count. readPresetXmlFile decodes
 * UTF-8 and byte-order-marked UTF-16, replaces bytes that are not UTF-8 with U+FFFD, and returns
 * null at once for oversized, missing, folder, fifo and device files. writePresetXmlFile must
 * produce an exact layout and leave no other file behind.
 */
#include "framework/presets/PresetFile.h"

#include "tests/support/ScopedTestFolder.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <string>

using namespace rimo;

namespace
{
// For example, nested(2) is "<a><a></a></a>".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

/** text as UTF-16 of the given byte order, each character a single unit. */
std::string utf16 (const juce::String& text, bool bigEndian)
{
    // Big-endian puts each character's high byte first; characters above 0xFFFF lose their upper
    // bits.
    std::string bytes;

    for (const auto c : text)
    {
        const auto high = static_cast<char> (c >> 8), low = static_cast<char> (c & 0xff);
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }

    return bytes;
}
}

TEST (PresetFileTest, RefusesHostileTextBeforeParsing)
{
    // Entity b expands to eight copies of a. This text is small, so it can only be refused because
    // of the declarations themselves.
    const juce::String laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Preset [\n<!ENTITY a \"haha\">\n"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<Preset name=\"&b;\"/>";

    // In the sibling case each <b/> opens and closes at once, yet the outer <a> plus nested(max)
    // still reaches max + 1 levels and must be refused.
    const std::pair<const char*, juce::String> cases[] = {
        { "entity expansion", laughs },
        { "external document type", "<!DOCTYPE Preset SYSTEM \"/etc/passwd\"><Preset/>" },
        { "lower-case declaration", "<!doctype Preset><Preset/>" },
        { "entity definition alone", "<Preset><!ENTITY x \"y\"></Preset>" },
        { "too large", "<Preset a=\"" + juce::String::repeatedString ("x", static_cast<int> (maxPresetBytes)) + "\"/>" },
        { "too deep", nested (maxPresetNestingDepth + 1) },
        { "too deep behind self-closing siblings", "<a>" + juce::String::repeatedString ("<b/>", 100) + nested (maxPresetNestingDepth) + "</a>" },
        { "no XML", "Preset" },
        { "empty", "" },
    };

    for (const auto& [what, text] : cases)
        EXPECT_EQ (parsePresetXml (text), nullptr) << what;
}

TEST (PresetFileTest, ParsesOrdinaryPresetsWhateverTheyHoldInTextAndComments)
{
    // The comment case holds nesting deeper than the limit, which must not count. In the value
    // case, the > and / inside quotes must not end the tag.
    const std::pair<const char*, juce::String> cases[] = {
        { "with declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset><ParameterSettings/></Preset>" },
        { "deepest allowed", nested (maxPresetNestingDepth) },
        { "tags inside a comment", "<Preset><!-- <a><a><a> " + nested (maxPresetNestingDepth + 5) + " --></Preset>" },
        { "tags inside CDATA", "<Preset><![CDATA[" + juce::String::repeatedString ("<a>", 100) + "]]></Preset>" },
        { "closing bracket in a value", "<Preset name=\"a > b /\"><c/></Preset>" },
        { "UTF-8 text", juce::String::fromUTF8 ("<Preset name=\"W\xc3\xa4rme\"/>") },
    };

    for (const auto& [what, text] : cases)
        EXPECT_NE (parsePresetXml (text), nullptr) << what;
}

TEST (PresetFileTest, ReadsFilesUpToTheCap)
{
    const rimo::test::ScopedTestFolder folder;
    // Starts with the three-byte UTF-8 byte order mark.
    const auto good = folder.write ("good.xml", juce::String::fromUTF8 ("\xef\xbb\xbf<Preset name=\"W\xc3\xa4rme\"/>"));

    // Padding in a comment keeps the file valid XML, so only its size is at fault.
    const auto padding = juce::String::repeatedString (" ", static_cast<int> (maxPresetBytes));
    // Padding alone is maxPresetBytes, so the markup pushes the file over the cap.
    const auto large = folder.write ("large.xml", "<Preset><!--" + padding + "--></Preset>");

    const auto preset = readPresetXmlFile (good);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("name"), juce::String::fromUTF8 ("W\xc3\xa4rme"));

    EXPECT_EQ (readPresetXmlFile (large), nullptr);
    EXPECT_EQ (readPresetXmlFile (folder.get().getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (readPresetXmlFile (folder.get()), nullptr);
}

TEST (PresetFileTest, ReadsTheTextOfEachEncodingAndRepairsInvalidUtf8)
{
    const rimo::test::ScopedTestFolder folder;
    const auto warm = juce::String::fromUTF8 ("W\xc3\xa4rme");
    const auto preset = "<Preset name=\"" + warm + "\"/>";

    // UTF-16 files start with FF FE for little-endian and FE FF for big-endian. 0x80 on its own is
    // a UTF-8 continuation byte with no lead byte, so it becomes U+FFFD. The long case checks that
    // the 1000 characters after it still come through.
    const struct
    {
        const char* what;
        std::string bytes;
        juce::String name;
    } cases[] = {
        { "UTF-8", preset.toStdString(), warm },
        { "UTF-8 after its mark", "\xef\xbb\xbf" + preset.toStdString(), warm },
        { "UTF-16, little-endian", "\xff\xfe" + utf16 (preset, false), warm },
        { "UTF-16, big-endian", "\xfe\xff" + utf16 (preset, true), warm },
        { "a byte that is no UTF-8", "<Preset name=\"W\x80rme\"/>", "W" + juce::String::charToString (0xfffd) + "rme" },
        { "a long text after a bad byte", "<Preset name=\"W\x80" + std::string (1000, 'B') + "\"/>",
          "W" + juce::String::charToString (0xfffd) + juce::String::repeatedString ("B", 1000) },
    };

    for (const auto& c : cases)
    {
        const auto read = readPresetXmlFile (folder.writeBytes ("preset.xml", c.bytes));
        ASSERT_NE (read, nullptr) << c.what;
        EXPECT_EQ (read->getStringAttribute ("name"), c.name) << c.what;
    }
}

TEST (PresetFileTest, RefusesFifosAndDevicesAtOnce)
{
    const rimo::test::ScopedTestFolder folder;
    // A fifo with no writer could block an open, and /dev/zero never ends, so the read must refuse
    // both without waiting.
    const auto fifo = folder.makeFifo ("fifo.xml");
    const auto zeros = folder.makeLink ("zeros.xml", "/dev/zero");

    for (const auto& file : { fifo, zeros })
    {
        std::unique_ptr<juce::XmlElement> preset;
        // Fails when the read takes longer than watchdogLimit. releaseFifo is passed as the step
        // to run in that case.
        EXPECT_TRUE (test::finishesWithin (
            test::watchdogLimit, [&] { preset = readPresetXmlFile (file); },
            [&] { folder.releaseFifo (fifo); }))
            << file.getFileName() << " was waited on";
        EXPECT_EQ (preset, nullptr) << file.getFileName();
    }
}

TEST (PresetFileTest, WritesTheFileFormatExactly)
{
    const rimo::test::ScopedTestFolder folder;
    const auto file = folder.get().getChildFile ("Warm.xml");

    juce::XmlElement preset ("Preset");
    auto* parameter = preset.createNewChildElement ("ParameterSettings")->createNewChildElement ("Parameter");
    parameter->setAttribute ("id", 0);
    parameter->setAttribute ("unit", "a unit long enough to wrap what follows");
    parameter->setAttribute ("value", -10.0);
    parameter->setAttribute ("name", "Gain");
    preset.createNewChildElement ("CustomData");

    ASSERT_TRUE (writePresetXmlFile (preset, file));

    // Lines end in CRLF, a blank line follows the declaration and elements indent by two spaces. A
    // long attribute list wraps, with the next line aligned under the first attribute, and -10.0
    // keeps its decimal.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<Preset>\r\n"
                           "  <ParameterSettings>\r\n"
                           "    <Parameter id=\"0\" unit=\"a unit long enough to wrap what follows\" value=\"-10.0\"\r\n"
                           "               name=\"Gain\"/>\r\n"
                           "  </ParameterSettings>\r\n"
                           "  <CustomData/>\r\n"
                           "</Preset>\r\n";

    EXPECT_EQ (file.loadFileAsString().toStdString(), expected);
    // Only Warm.xml is left in the folder after the write.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";
}
