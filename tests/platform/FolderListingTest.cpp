/*
 * Exercises the folder listing helpers against real temporary folders. The file finder matches a
 * wildcard ignoring case and keeps only regular files or links to them. The folder finder lists
 * one level of subfolders. Both sort with an upper-case comparison, leave out names that are not
 * valid UTF-8 and give an empty array for a missing folder. Files are made through the scoped
 * folder helper or, for names juce::File cannot express, through raw byte paths.
 */
#include "platform/FolderListing.h"

#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace rimo::platform;

namespace
{
// Reduces a listing to bare file names in their returned order, so a whole expected sequence,
// order included, can be compared in one check.
std::vector<std::string> names (const juce::Array<juce::File>& files)
{
    std::vector<std::string> result;

    for (const auto& file : files)
        result.push_back (file.getFileName().toStdString());

    return result;
}

/** Creates a file in folder by a name of any bytes, which juce::File cannot spell
        when they are no UTF-8. */
void createFileNamed (const rimo::test::ScopedTestFolder& folder, const std::string& name)
{
    std::ofstream (folder.path() + "/" + name) << "<Preset/>";
}
}

TEST (FolderListingTest, MatchesTheWildcardIgnoringCaseAndSortsLikeWindows)
{
    const rimo::test::ScopedTestFolder folder;

    // Only names ending in .xml in any case may match. notes.txt, the bare xml, a.xml.bak and the
    // Folder.xml directory must all be left out, while the hidden file is kept.
    for (const char* name : { "Zeta.xml", "alpha.xml", "Song.XML", "mid.Xml", ".hidden.xml", "notes.txt", "xml", "a.xml.bak" })
        folder.write (name);

    folder.get().getChildFile ("Folder.xml").createDirectory();

    // The leading dot sorts first, and Song.XML lands between mid.Xml and Zeta.xml because the
    // order ignores case.
    const std::vector<std::string> expected { ".hidden.xml", "alpha.xml", "mid.Xml", "Song.XML", "Zeta.xml" };
    EXPECT_EQ (names (findChildFilesIgnoringCase (folder.get(), "*.xml")), expected);
}

TEST (FolderListingTest, FoldersAreSortedIgnoringCaseAndOnlyOneLevelDeep)
{
    const rimo::test::ScopedTestFolder folder;

    // alpha/deeper shows that the listing does not descend into subfolders, and file.xml below
    // shows that files are not listed as folders.
    for (const char* name : { "Zeta", "alpha", ".hidden", "Mid.Dot", "alpha/deeper" })
        folder.get().getChildFile (name).createDirectory();

    folder.write ("file.xml");

    const std::vector<std::string> expected { ".hidden", "alpha", "Mid.Dot", "Zeta" };
    EXPECT_EQ (names (findChildFoldersSorted (folder.get())), expected);
}

TEST (FolderListingTest, ListsRegularFilesAndLinksToThemOnly)
{
    const rimo::test::ScopedTestFolder folder;
    const auto preset = folder.write ("a.xml");
    folder.makeLink ("link.xml", preset.getFullPathName());
    folder.makeFifo ("p.xml");
    folder.makeLink ("zeros.xml", "/dev/zero");
    folder.makeLink ("dangling.xml", folder.get().getChildFile ("gone.xml").getFullPathName());
    folder.get().getChildFile ("folder").createDirectory();
    folder.makeLink ("folder.xml", folder.get().getChildFile ("folder").getFullPathName());

    // The fifo, the link to a device, the dangling link and the link to a folder all end in .xml
    // but do not lead to regular files, so only the file and the link to it remain.
    EXPECT_EQ (names (findChildFilesIgnoringCase (folder.get(), "*.xml")), (std::vector<std::string> { "a.xml", "link.xml" }));
    // A link that leads to a folder is listed among the folders under its own name.
    EXPECT_EQ (names (findChildFoldersSorted (folder.get())), (std::vector<std::string> { "folder", "folder.xml" }));
}

TEST (FolderListingTest, LeavesOutNamesThatAreNoUtf8AndListsTheOthersAsTheFilesOnDisk)
{
    const rimo::test::ScopedTestFolder folder;

    for (const char* name : { "bad\xff\xfename.xml", "cut\xc3.xml", "W\xc3\xa4rme.xml", "~home.xml", "good.xml" })
        createFileNamed (folder, name);

    for (const char* name : { "folder\x80", "Ordner \xc3\xa4" })
        ::mkdir ((folder.path() + "/" + name).c_str(), 0700);

    const auto files = findChildFilesIgnoringCase (folder.get(), "*.xml");
    // Names with valid UTF-8 are kept, and the tilde, being above the letters in character order,
    // sorts last. Each returned file must exist on disk under the same parent, so the names reach
    // the listing with their bytes unchanged.
    EXPECT_EQ (names (files), (std::vector<std::string> { "good.xml", "W\xc3\xa4rme.xml", "~home.xml" }));

    for (const auto& file : files)
    {
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();
        EXPECT_EQ (file.getParentDirectory(), folder.get()) << file.getFileName();
    }

    EXPECT_EQ (names (findChildFoldersSorted (folder.get())), (std::vector<std::string> { "Ordner \xc3\xa4" }));
}

TEST (FolderListingTest, MissingFolderGivesNothing)
{
    const rimo::test::ScopedTestFolder folder;
    const auto missing = folder.get().getChildFile ("missing");

    EXPECT_TRUE (findChildFilesIgnoringCase (missing, "*.xml").isEmpty());
    EXPECT_TRUE (findChildFoldersSorted (missing).isEmpty());
}

TEST (FolderListingTest, ComparisonIsUpperCaseCharacterByCharacter)
{
    struct Case
    {
        const char* first;
        const char* second;
        int sign;
    };

    // Upper case puts "_" (after "Z") behind letters, unlike a lower-case order.
    const Case cases[] = {
        { "/p/alpha", "/p/Zeta", -1 },
        { "/p/ABC", "/p/abc", 0 },
        { "/p/A_", "/p/AB", 1 },
        { "/p/a", "/p/a b", -1 },
    };

    for (const auto& c : cases)
    {
        const int result = compareFilePathsIgnoringCase (juce::File (c.first), juce::File (c.second));
        // Only the sign of the comparison is checked, folded to -1, 0 or 1. In A_ against AB, '_'
        // is above 'B' in character order, so A_ sorts after. In the last case, /p/a is a prefix
        // of /p/a b and so comes first.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.first << " vs " << c.second;
    }
}
