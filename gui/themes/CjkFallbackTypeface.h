#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

namespace rimo::gui
{

/** A typeface that draws Chinese, Japanese and Korean characters (isCjkCharacter)
    with a CJK typeface and every other character with a primary one, whose
    metrics (ascent, descent, height) it has. A typeface without CJK glyphs, as
    Roboto is, draws those characters as empty boxes, and the framework's own
    fallback never takes over: its typefaces read from font data answer every
    character, a missing one with that box. Text switching between the two is laid
    out in runs, kerned within each. Message thread only, as the framework's
    typefaces are; allocates. */
class CjkFallbackTypeface : public juce::Typeface
{
public:
    /** primary for most text, cjk for the CJK characters; both non-null. */
    CjkFallbackTypeface (juce::Typeface::Ptr primary, juce::Typeface::Ptr cjk);

    /** Whether character belongs to a CJK script or its punctuation: Han
        ideographs, kana, Hangul, Bopomofo, their radicals, symbols and
        compatibility forms, and the full- and half-width forms. */
    static bool isCjkCharacter (juce::juce_wchar character) noexcept;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;

    /** The edge table of the typeface the glyph is of, so each draws as it would
        on its own (the framework's default would hint both by this one). */
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    // Set in the glyph numbers of the CJK typeface; no typeface numbers its
    // glyphs that high (Unicode ends below 2^21).
    static constexpr int cjkGlyphFlag = 1 << 30;

    /** Calls visit (typeface, run, isCjk) for each longest run of text whose
        characters one of the two typefaces draws, in order. */
    template <typename Visit>
    void forEachRun (const juce::String& text, Visit&& visit) const;

    /** The typeface glyphNumber is of, and its number there. */
    std::pair<juce::Typeface*, int> ownerOf (int glyphNumber) const noexcept;

    juce::Typeface::Ptr primary;
    juce::Typeface::Ptr cjk;
};

} // namespace rimo::gui
