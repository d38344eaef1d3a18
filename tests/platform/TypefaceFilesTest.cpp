/*
 * Checks how a typeface file name is found and read. findTypefaceFile prefers the program's own
 * typeface folder and otherwise takes the Debian Noto CJK face whose weight matches the requested
 * name. readTypefaceFile returns the bytes only when the file holds a whole font within
 * maxTypefaceFileBytes, and an empty block otherwise. Each case points both application-data roots
 * at a fresh test folder; an installed DejaVu font serves as real font data.
 */
#include "platform/TypefaceFiles.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace rimo::platform;
using rimo::test::ScopedApplicationDataRoots;
using rimo::test::ScopedTestFolder;

namespace
{
const juce::String ownFolder = "Rimo Digital/Typefaces/";
const juce::String debianFolder = "fonts/opentype/noto/";
const char* const dejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

TEST (TypefaceFilesTest, ChoosesTheOwnFileThenDebiansFaceOfTheSameWeight)
{
    struct Case
    {
        const char* what;
        std::vector<juce::String> present;
        std::string fileName;
        juce::String expected;
    };

    // With the own Regular file and the CJK Regular both present, the own file wins. With only CJK
    // files, the weight in the requested name picks Regular or Bold. With nothing present, the own
    // path is still returned: a path to a file that does not exist, not an empty string.
    const Case cases[] = {
        { "own file wins", { ownFolder + "NotoSansUniversal-Regular.ttf", debianFolder + "NotoSansCJK-Regular.ttc" }, "NotoSansUniversal-Regular.ttf", ownFolder + "NotoSansUniversal-Regular.ttf" },
        { "regular stands in", { debianFolder + "NotoSansCJK-Regular.ttc", debianFolder + "NotoSansCJK-Bold.ttc" }, "NotoSansUniversal-Regular.ttf", debianFolder + "NotoSansCJK-Regular.ttc" },
        { "bold stands in", { debianFolder + "NotoSansCJK-Regular.ttc", debianFolder + "NotoSansCJK-Bold.ttc" }, "NotoSansUniversal-Bold.ttf", debianFolder + "NotoSansCJK-Bold.ttc" },
        { "neither: the own path", {}, "NotoSansUniversal-Bold.ttf", ownFolder + "NotoSansUniversal-Bold.ttf" },
    };

    for (const auto& c : cases)
    {
        const ScopedTestFolder root;
        // Both roots point at the same test folder, so own and Debian files sit under one root and
        // every expected path is built from it.
        const ScopedApplicationDataRoots roots ({ root.path(), root.path() });

        for (const auto& file : c.present)
            root.write (file, "font");

        EXPECT_EQ (findTypefaceFile (c.fileName), root.get().getChildFile (c.expected).getFullPathName().toStdString()) << c.what;
    }
}

TEST (TypefaceFilesTest, UnknownCommonFolderGivesNoPath)
{
    // Empty roots produce no path at all, not even the own one.
    const ScopedApplicationDataRoots roots ({ "", "" });
    EXPECT_EQ (findTypefaceFile ("NotoSansUniversal-Regular.ttf"), "");
}

TEST (TypefaceFilesTest, ReadsOnlyFilesThatHoldAFont)
{
    const juce::File font (dejaVuSansMono);
    juce::MemoryBlock fontData;
    ASSERT_TRUE (font.loadFileAsData (fontData));

    struct Case
    {
        const char* what;
        juce::MemoryBlock contents;
        bool readable;
    };

    // Twelve bytes are a real font's start but not a whole font, so the file must hold more than a
    // valid-looking beginning to be read.
    const Case cases[] = {
        { "a font", fontData, true },
        { "text", juce::MemoryBlock ("no font", 7), false },
        { "the first bytes of a font", juce::MemoryBlock (fontData.getData(), 12), false },
    };

    for (const auto& c : cases)
    {
        const ScopedTestFolder root;
        const ScopedApplicationDataRoots roots ({ root.path(), root.path() });
        root.get().getChildFile (ownFolder).createDirectory();
        root.get().getChildFile (ownFolder + "NotoSansUniversal-Regular.ttf").replaceWithData (c.contents.getData(), c.contents.getSize());

        // A readable file comes back whole, with the size of the source font; anything else gives
        // size 0.
        EXPECT_EQ (readTypefaceFile ("NotoSansUniversal-Regular.ttf").getSize(), c.readable ? fontData.getSize() : 0) << c.what;
    }
}

TEST (TypefaceFilesTest, MissingFileReadsAsNothing)
{
    const ScopedTestFolder root;
    const ScopedApplicationDataRoots roots ({ root.path(), root.path() });
    EXPECT_TRUE (readTypefaceFile ("NotoSansUniversal-Bold.ttf").isEmpty());
}

TEST (TypefaceFilesTest, FifosDevicesAndOversizedFilesReadAsNothingAtOnce)
{
    // Each case puts something other than a usable regular font at the own path, which the lookup
    // tries first.
    const juce::String path = ownFolder + "NotoSansUniversal-Regular.ttf";

    const struct
    {
        const char* what;
        std::function<void (const ScopedTestFolder&)> make;
    } cases[] = {
        { "a FIFO", [&] (const ScopedTestFolder& root) { root.makeFifo (path); } },
        { "a link to /dev/zero", [&] (const ScopedTestFolder& root) { root.makeLink (path, "/dev/zero"); } },
        { "a font padded past the bound", [&] (const ScopedTestFolder& root) {
             // The copy is a real font, extended with zero bytes by truncate to one byte past
             // maxTypefaceFileBytes, so only the size bound can reject it.
             const auto file = root.get().getChildFile (path);
             file.getParentDirectory().createDirectory();
             ASSERT_TRUE (juce::File (dejaVuSansMono).copyFileTo (file));
             ::truncate (file.getFullPathName().toRawUTF8(), static_cast<off_t> (maxTypefaceFileBytes + 1));
         } },
    };

    for (const auto& c : cases)
    {
        const ScopedTestFolder root;
        const ScopedApplicationDataRoots roots ({ root.path(), root.path() });
        c.make (root);

        // Starts non-empty, so the empty check afterwards proves the call returned an empty block
        // rather than leaving the data untouched.
        juce::MemoryBlock data ("stale", 5);
        // The read must return within watchdogLimit. releaseFifo is passed along so a read stuck
        // opening a FIFO with no writer can be freed, instead of hanging the run.
        EXPECT_TRUE (rimo::test::finishesWithin (
            rimo::test::watchdogLimit,
            [&] { data = readTypefaceFile ("NotoSansUniversal-Regular.ttf"); },
            [&] { ScopedTestFolder::releaseFifo (root.get().getChildFile (path)); }))
            << c.what << " was waited on";
        EXPECT_TRUE (data.isEmpty()) << c.what;
    }
}
