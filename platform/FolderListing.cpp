#include "platform/FolderListing.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace rimo::platform
{
namespace
{
    using EntryType = bool (*) (mode_t mode);

    bool isRegularFileType (mode_t mode) { return S_ISREG (mode); }
    bool isFolderType (mode_t mode) { return S_ISDIR (mode); }

    /** The entries directly inside folder of the wanted type, symbolic links
        followed. JUCE's own listing turns names into text unchecked, so the names
        are read here. A name that is no UTF-8 has no juce::String spelling: its
        repaired form would name another file, so that entry is left out. */
    juce::Array<juce::File> listEntries (const juce::File& folder, EntryType wanted)
    {
        juce::Array<juce::File> entries;
        const auto path = folder.getFullPathName();

        if (path.isEmpty())
            return entries;

        const std::unique_ptr<DIR, int (*) (DIR*)> listing (::opendir (path.toRawUTF8()), &::closedir);

        if (listing == nullptr)
            return entries;

        const auto parent = juce::File::addTrailingSeparator (path);

        while (const auto* entry = ::readdir (listing.get()))
        {
            const std::string_view name (entry->d_name);
            struct stat info
            {};

            if (name == "." || name == ".." || ! isValidUtf8 (name)
                || ::fstatat (::dirfd (listing.get()), entry->d_name, &info, 0) != 0 || ! wanted (info.st_mode))
                continue;

            // Not through getChildFile, which takes a name starting with '~' for a
            // home folder.
            entries.add (juce::File::createFileWithoutCheckingPath (parent + fromUtf8 (name)));
        }

        return entries;
    }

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
    auto files = listEntries (folder, isRegularFileType);
    files.removeIf ([&wildcard] (const juce::File& file) { return ! file.getFileName().matchesWildcard (wildcard, true); });
    sortIgnoringCase (files);
    return files;
}

juce::Array<juce::File> findChildFoldersSorted (const juce::File& folder)
{
    auto folders = listEntries (folder, isFolderType);
    sortIgnoringCase (folders);
    return folders;
}

} // namespace rimo::platform
