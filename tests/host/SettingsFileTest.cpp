/*
 * Tests SettingsFile on real files, each in a fresh ScopedTestFolder. Damaged, oversized,
 * over-deep or foreign-rooted contents give no values and no writes. FIFOs, links to devices and
 * directories are neither blocked on nor replaced. Readable files keep keys the code does not
 * know, and a file near the size bound stays readable once written back. Missing or blank files
 * are created when a value is set. parseSettingsFile keeps the last value of a repeated key, drops
 * unnamed entries and repairs bad UTF-8. A value set in an inner scope is expected on disk once
 * that object has gone.
 */
#include "host/SettingsFile.h"

#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace rimo
{
namespace
{
    using test::ScopedTestFolder;

    std::string repeat (const std::string& text, int times)
    {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    }

    std::string nested (int depth)
    {
        // The root counts as one level, so nested (3) gives
        // "<PROPERTIES><a><a></a></a></PROPERTIES>", three levels deep, and maxNestingDepth + 1
        // lands one level past the bound.
        return "<PROPERTIES>" + repeat ("<a>", depth - 1) + repeat ("</a>", depth - 1) + "</PROPERTIES>";
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    juce::File writeBytes (const ScopedTestFolder& folder, const std::string& bytes)
    {
        // Every test uses the same name in its own folder, so no test sees another test's file.
        const auto file = folder.get().getChildFile ("Kelvora.prop");
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    // Two keys of another product and one UI-Language key, which lets tests check that a write
    // replaces only UI-Language and keeps the rest.
    constexpr const char* foreignFile =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<PROPERTIES>"
        "<VALUE name=\"Other-Settings\"><UI-SETTINGS><Width val=\"900\"/></UI-SETTINGS></VALUE>"
        "<VALUE name=\"Other-Mode\" val=\"loud\"/>"
        "<VALUE name=\"UI-Language\" val=\"fr\"/>"
        "</PROPERTIES>";
}

TEST (SettingsFileTest, AFileThatCannotBeReadGivesNoValuesAndKeepsItsBytes)
{
    // Each case must make the whole file unreadable. Some are well-formed XML, like the over-deep
    // file, the oversized value and the foreign root. Others are not, like the cut-off 100,000
    // levels or a zero byte before the declaration.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "nested beyond the bound", nested (SettingsFile::maxNestingDepth + 1) },
        { "nested 100,000 deep", "<PROPERTIES>" + repeat ("<a>", 100000) },
        { "over the size bound", "<PROPERTIES><VALUE name=\"k\" val=\"" + std::string (SettingsFile::maxFileBytes, 'x') + "\"/></PROPERTIES>" },
        { "a damaged root tag", "<PROPERT\x01IES><VALUE name=\"UI-Language\" val=\"fr\"/></PROPERTIES>" },
        { "another root", "<OTHER><VALUE name=\"UI-Language\" val=\"fr\"/></OTHER>" },
        { "a zero byte before the root", std::string (1, '\0') + foreignFile },
        { "not XML", "\x01\x02garbage<<" },
    };

    for (const auto& c : cases)
    {
        const ScopedTestFolder folder;
        const auto file = writeBytes (folder, c.bytes);
        {
            SettingsFile settings (file, 0);
            EXPECT_FALSE (settings.isWritable()) << c.name;
            EXPECT_EQ (settings.getAllProperties().size(), 0) << c.name;

            settings.setValue ("UI-Language", "de");
            // A file that could not be read is never saved over, even after a change.
            EXPECT_FALSE (settings.saveIfNeeded()) << c.name;
        }
        // Byte-for-byte comparison: even a rewrite with the same values would fail here.
        EXPECT_TRUE (bytesOf (file) == juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.name;
    }
}

TEST (SettingsFileTest, WhatIsNotARegularFileIsNeitherWaitedOnNorReplaced)
{
    const ScopedTestFolder folder;
    // Opening a FIFO for reading would block until a writer came; the test would hang if
    // SettingsFile waited on it.
    const auto fifo = folder.makeFifo ("fifo/Kelvora.prop");
    const auto zero = folder.makeLink ("zero/Kelvora.prop", "/dev/zero");
    const auto directory = folder.get().getChildFile ("folder/Kelvora.prop");
    directory.createDirectory();

    for (const auto& file : { fifo, zero, directory })
    {
        {
            SettingsFile settings (file, 0);
            EXPECT_EQ (settings.getAllProperties().size(), 0) << file.getFullPathName();
            settings.setValue ("UI-Language", "de");
        }
    }

    // lstat does not follow links, so it checks the path itself is still a FIFO and was not
    // replaced by a regular file.
    struct stat info
    {};
    EXPECT_TRUE (::lstat (fifo.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
    EXPECT_EQ (zero.getLinkedTarget(), juce::File ("/dev/zero"));
    EXPECT_TRUE (directory.isDirectory());
}

TEST (SettingsFileTest, AReadableFileKeepsTheKeysOfOtherProducts)
{
    const ScopedTestFolder folder;
    const auto file = writeBytes (folder, foreignFile);
    {
        SettingsFile settings (file, 0);
        ASSERT_TRUE (settings.isWritable());
        EXPECT_EQ (settings.getValue ("UI-Language"), "fr");
        EXPECT_EQ (settings.getValue ("Other-Mode"), "loud");
        settings.setValue ("UI-Language", "de");
    }

    const SettingsFile reread (file, -1);
    EXPECT_EQ (reread.getValue ("UI-Language"), "de");
    EXPECT_EQ (reread.getValue ("Other-Mode"), "loud");
    const auto other = reread.getXmlValue ("Other-Settings");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getChildByName ("Width")->getStringAttribute ("val"), "900");

    const auto written = juce::parseXML (file);
    ASSERT_NE (written, nullptr);
    EXPECT_TRUE (written->hasTagName ("PROPERTIES"));
    // Still three children: UI-Language was replaced in place, not added beside the old one.
    EXPECT_EQ (written->getNumChildElements(), 3) << "JUCE's properties-file form, one VALUE per key";
}

// Indentation grows with the nesting: written indented, this file would pass the
// size bound and be unreadable at the next start.
TEST (SettingsFileTest, AFileNearTheBoundIsWrittenBackReadable)
{
    // PROPERTIES and VALUE add two levels, so maxNestingDepth - 2 levels of <a> reach the depth
    // bound exactly.
    const auto deepValue = repeat ("<a>", SettingsFile::maxNestingDepth - 2) + repeat ("</a>", SettingsFile::maxNestingDepth - 2);
    std::string bytes = "<PROPERTIES>";
    int keys = 0;
    // Fills to 90% of the size bound, near enough that the extra indentation of each deep line
    // would push a written-back file over it.
    while (bytes.size() < SettingsFile::maxFileBytes * 9 / 10)
        bytes += "<VALUE name=\"k" + std::to_string (keys++) + "\">" + deepValue + "</VALUE>";
    bytes += "</PROPERTIES>";

    const ScopedTestFolder folder;
    const auto file = writeBytes (folder, bytes);
    SettingsFile (file, 0).setValue ("UI-Language", "de");

    SettingsFile reread (file, -1);
    EXPECT_TRUE (reread.isWritable());
    // Every k key plus the new UI-Language key.
    EXPECT_EQ (reread.getAllProperties().size(), keys + 1);
    EXPECT_LE (file.getSize(), (juce::int64) SettingsFile::maxFileBytes);
}

TEST (SettingsFileTest, AMissingOrEmptyFileIsCreatedWhenAValueChanges)
{
    const struct
    {
        const char* name;
        const char* bytes;
    } cases[] = {
        { "missing", nullptr },
        { "empty", "" },
        { "blank", " \n" },
    };

    for (const auto& c : cases)
    {
        const ScopedTestFolder folder;
        // The subfolder is made only when bytes are written, so the missing case also needs
        // SettingsFile to create the parent folder.
        const auto file = folder.get().getChildFile ("Rimo Digital/Kelvora.prop");

        if (c.bytes != nullptr)
            folder.write ("Rimo Digital/Kelvora.prop", c.bytes);

        SettingsFile (file, 0).setValue ("UI-Language", "de");
        EXPECT_EQ (SettingsFile (file, -1).getValue ("UI-Language"), "de") << c.name;
    }
}

TEST (SettingsFileTest, AKeyGivenTwiceKeepsItsLastValueAndInvalidTextIsRepaired)
{
    // Four VALUE elements give two keys: k appears twice and keeps "2", and the entry without a
    // name is dropped.
    const auto values = parseSettingsFile ("<PROPERTIES><VALUE name=\"k\" val=\"1\"/><VALUE name=\"k\" val=\"2\"/>"
                                           "<VALUE name=\"bad\" val=\"a\x80z\"/><VALUE val=\"unnamed\"/></PROPERTIES>");
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ (values->size(), 2u);
    EXPECT_EQ (values->at ("k"), "2");
    // The lone byte 0x80 becomes U+FFFD, and the letters around it stay.
    EXPECT_EQ (values->at ("bad"), "a" + juce::String::charToString (0xfffd) + "z");
}

} // namespace rimo
