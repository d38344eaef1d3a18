/*
 * Finds and loads the typeface file the themes use. findTypefaceFile prefers the maker's own copy
 * under the common data folder, then a Debian CJK face of the same weight, and readTypefaceFile
 * reads whichever path results through readRegularFile under maxTypefaceFileBytes. The bytes are
 * kept only when FreeType opens them as a font.
 */
#include "platform/TypefaceFiles.h"

#include "platform/ApplicationDataFolders.h"
#include "platform/MakerName.h"
#include "platform/RegularFile.h"
#include "platform/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace rimo::platform
{
namespace
{
    /** Debian's face of the weight fileName names, relative to the common data folder. */
    juce::String debianEquivalent (const juce::String& fileName)
    {
        // Any name containing "Bold", case ignored, maps to the bold face and every other name to
        // the regular one.
        const auto weight = fileName.containsIgnoreCase ("Bold") ? "Bold" : "Regular";
        return juce::String ("fonts/opentype/noto/NotoSansCJK-") + weight + ".ttc";
    }
}

std::string findTypefaceFile (const std::string& fileName)
{
    const auto common = getCommonApplicationDataFolder();

    if (common.empty())
        return {};

    const juce::File root (fromUtf8 (common));
    const auto name = fromUtf8 (fileName);
    const auto ownFile = root.getChildFile (makerName).getChildFile ("Typefaces").getChildFile (name);

    if (ownFile.existsAsFile())
        return ownFile.getFullPathName().toStdString();

    const auto equivalent = root.getChildFile (debianEquivalent (name));
    // When neither file exists the maker's own path is returned, so reading it later yields an
    // empty block.
    return (equivalent.existsAsFile() ? equivalent : ownFile).getFullPathName().toStdString();
}

juce::MemoryBlock readTypefaceFile (const std::string& fileName)
{
    const auto path = findTypefaceFile (fileName);

    if (path.empty())
        return {};

    const auto contents = readRegularFile (juce::File (fromUtf8 (path)), maxTypefaceFileBytes);
    // A failed read leaves bytes empty, so data is empty and isReadableFont rejects it at once.
    juce::MemoryBlock data (contents.bytes.data(), contents.bytes.size());
    return isReadableFont (data) ? data : juce::MemoryBlock();
}

bool isReadableFont (const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return false;

    // A FreeType library is created and freed within each call, so nothing from FreeType outlives
    // it.
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    // Face index 0: only the first face is tried, also for a .ttc collection.
    const auto opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()),
                                            static_cast<FT_Long> (data.getSize()), 0, &face)
                        == 0;

    if (opened)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return opened;
}

} // namespace rimo::platform
