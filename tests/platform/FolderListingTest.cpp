#include "platform/FolderListing.h"

#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rimo::platform;

namespace
{
    std::vector<std::string> names (const juce::Array<juce::File>& files)
    {
        std::vector<std::string> result;

        for (const auto& file : files)
            result.push_back (file.getFileName().toStdString());

        return result;
    }
}

TEST (FolderListingTest, MatchesTheWildcardIgnoringCaseAndSortsLikeWindows)
{
    const rimo::platform::testing::ScopedTestFolder folder;

    for (const char* name : { "Zeta.xml", "alpha.xml", "Song.XML", "mid.Xml", ".hidden.xml", "notes.txt", "xml", "a.xml.bak" })
        folder.write (name);

    folder.get().getChildFile ("Folder.xml").createDirectory();

    const std::vector<std::string> expected { ".hidden.xml", "alpha.xml", "mid.Xml", "Song.XML", "Zeta.xml" };
    EXPECT_EQ (names (findChildFilesIgnoringCase (folder.get(), "*.xml")), expected);
}

TEST (FolderListingTest, FoldersAreSortedIgnoringCaseAndOnlyOneLevelDeep)
{
    const rimo::platform::testing::ScopedTestFolder folder;

    for (const char* name : { "Zeta", "alpha", ".hidden", "Mid.Dot", "alpha/deeper" })
        folder.get().getChildFile (name).createDirectory();

    folder.write ("file.xml");

    const std::vector<std::string> expected { ".hidden", "alpha", "Mid.Dot", "Zeta" };
    EXPECT_EQ (names (findChildFoldersSorted (folder.get())), expected);
}

TEST (FolderListingTest, MissingFolderGivesNothing)
{
    const rimo::platform::testing::ScopedTestFolder folder;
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
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.first << " vs " << c.second;
    }
}
