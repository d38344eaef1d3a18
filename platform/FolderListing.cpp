#include "platform/FolderListing.h"

#include <algorithm>

namespace rimo::platform
{
namespace
{
    void sortIgnoringCase (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b) { return compareFilePathsIgnoringCase (a, b) < 0; });
    }
}

int compareFilePathsIgnoringCase (const juce::File& first, const juce::File& second) noexcept
{
    return first.getFullPathName().compareIgnoreCase (second.getFullPathName());
}

juce::Array<juce::File> findChildFilesIgnoringCase (const juce::File& folder, const juce::String& wildcard)
{
    // JUCE matches wildcards case-sensitively where file names are, so list all
    // and match here.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([&wildcard] (const juce::File& file) { return ! file.getFileName().matchesWildcard (wildcard, true); });
    sortIgnoringCase (files);
    return files;
}

juce::Array<juce::File> findChildFoldersSorted (const juce::File& folder)
{
    auto folders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortIgnoringCase (folders);
    return folders;
}

} // namespace rimo::platform
