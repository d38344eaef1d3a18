#pragma once

#include <juce_core/juce_core.h>

namespace rimo::platform
{

/** Compares two paths as Windows orders file names: character by character after
    conversion to upper case, so "alpha" sorts before "Zeta". Negative, 0 or
    positive like strcmp. Any thread; does not allocate. */
int compareFilePathsIgnoringCase (const juce::File& first, const juce::File& second) noexcept;

/** The regular files directly inside folder (a symbolic link to one counts)
    whose names match wildcard ("*.xml") with letter case ignored, as Windows
    matches names (so "Song.XML" is found on Linux too); hidden files included;
    sorted by compareFilePathsIgnoringCase. FIFOs, devices, sockets and dangling
    links are left out, as is every entry whose name is no valid UTF-8, which no
    juce::File can name. Empty for a missing folder. Any thread; reads the file
    system; allocates. */
juce::Array<juce::File> findChildFilesIgnoringCase (const juce::File& folder, const juce::String& wildcard);

/** The folders directly inside folder (a symbolic link to one counts), hidden
    ones included, sorted by compareFilePathsIgnoringCase; those whose names are
    no valid UTF-8 are left out. Empty for a missing folder. Any thread; reads the
    file system; allocates. */
juce::Array<juce::File> findChildFoldersSorted (const juce::File& folder);

} // namespace rimo::platform
