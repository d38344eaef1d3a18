/*
 * Draws mixed text by splitting it into runs of CJK and non-CJK characters and handing each run to
 * its own typeface. forEachRun does the splitting for both width and layout. getGlyphPositions
 * tags each CJK glyph number with cjkGlyphFlag and shifts each run's offsets by the width of the
 * runs before it. ownerOf later strips that flag, so outline and edge-table requests go back to
 * the typeface that made the glyph. Metrics come from the primary typeface alone, so the line
 * height stays the same when CJK characters appear.
 */
#include "gui/themes/CjkFallbackTypeface.h"

#include <utility>

namespace rimo::gui
{
namespace
{
    struct CharacterRange
    {
        juce::juce_wchar first;
        juce::juce_wchar last;
    };

    // Unicode blocks, in order.
    constexpr CharacterRange cjkRanges[] = {
        { 0x1100, 0x11ff }, // Hangul Jamo
        { 0x2e80, 0x2fdf }, // CJK and Kangxi radicals
        { 0x2ff0, 0x9fff }, // ideographic description to the unified ideographs, kana and Hangul between
        { 0xa960, 0xa97f }, // Hangul Jamo extended A
        { 0xac00, 0xd7ff }, // Hangul syllables, Jamo extended B
        { 0xf900, 0xfaff }, // CJK compatibility ideographs
        { 0xfe30, 0xfe4f }, // CJK compatibility forms
        { 0xff00, 0xffef }, // half- and full-width forms
        { 0x20000, 0x3ffff }, // the supplementary ideographic planes
    };
} // namespace

// Name and style are copied from the primary typeface. Both pointers are dereferenced or stored
// without a check, so both must be non-null.
CjkFallbackTypeface::CjkFallbackTypeface (juce::Typeface::Ptr primaryTypeface, juce::Typeface::Ptr cjkTypeface)
    : juce::Typeface (primaryTypeface->getName(), primaryTypeface->getStyle()),
      primary (std::move (primaryTypeface)),
      cjk (std::move (cjkTypeface))
{
}

bool CjkFallbackTypeface::isCjkCharacter (juce::juce_wchar character) noexcept
{
    // A linear scan of nine ranges, inclusive at both ends; a character in none of them goes to
    // the primary typeface.
    for (const auto& range : cjkRanges)
        if (character >= range.first && character <= range.last)
            return true;

    return false;
}

float CjkFallbackTypeface::getAscent() const
{
    return primary->getAscent();
}

float CjkFallbackTypeface::getDescent() const
{
    return primary->getDescent();
}

float CjkFallbackTypeface::getHeightToPointsFactor() const
{
    return primary->getHeightToPointsFactor();
}

float CjkFallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    // The sum of each run's own width; empty text calls visit never and yields 0.
    forEachRun (text, [&width] (juce::Typeface& typeface, const juce::String& run, bool) {
        width += typeface.getStringWidth (run);
    });
    return width;
}

void CjkFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // The layout keeps one more offset than glyphs: this leading 0 is where the first glyph
    // starts, and each run then adds the end of each of its glyphs.
    xOffsets.add (0.0f);
    float runStart = 0.0f;

    forEachRun (text, [&] (juce::Typeface& typeface, const juce::String& run, bool isCjk) {
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        typeface.getGlyphPositions (run, runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            // Tagging keeps CJK glyph numbers apart from the primary's, so ownerOf can send them
            // back to the cjk typeface.
            glyphs.add (isCjk ? (runGlyphs[i] | cjkGlyphFlag) : runGlyphs[i]);
            // A run's offsets start at 0, so each is shifted by the width of the runs before it:
            // "ab" giving 0, 5, 10 and then a CJK run giving 0, 12 yields 0, 5, 10, 22.
            xOffsets.add (runStart + runOffsets[i + 1]);
        }

        // The run's last offset is its full width, which places the next run.
        runStart += runOffsets.getLast();
    });
}

bool CjkFallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const auto [typeface, number] = ownerOf (glyphNumber);
    return typeface->getOutlineForGlyph (number, path);
}

juce::EdgeTable* CjkFallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    const auto [typeface, number] = ownerOf (glyphNumber);
    return typeface->getEdgeTableForGlyph (number, transform, fontHeight);
}

std::pair<juce::Typeface*, int> CjkFallbackTypeface::ownerOf (int glyphNumber) const noexcept
{
    // A flagged number belongs to the cjk typeface, with the flag cleared to give its own glyph
    // number there.
    if ((glyphNumber & cjkGlyphFlag) != 0)
        return { cjk.get(), glyphNumber & ~cjkGlyphFlag };

    return { primary.get(), glyphNumber };
}

template <typename Visit>
void CjkFallbackTypeface::forEachRun (const juce::String& text, Visit&& visit) const
{
    auto runStart = text.getCharPointer();

    // Each outer pass takes the longest stretch of characters in the same class as its first one,
    // so runs alternate and together cover the text once, in order.
    while (! runStart.isEmpty())
    {
        const auto isCjk = isCjkCharacter (*runStart);
        auto runEnd = runStart;

        while (! runEnd.isEmpty() && isCjkCharacter (*runEnd) == isCjk)
            ++runEnd;

        visit (isCjk ? *cjk : *primary, juce::String (runStart, runEnd), isCjk);
        runStart = runEnd;
    }
}

} // namespace rimo::gui
