#pragma once

// The toolkit's colour ids. Themes set them in their colour table; components read
// them with findColour, so a colour set on a component overrides the theme's. An id
// no theme sets reads as opaque black (use findColourOrBlack in gui/themes/BaseTheme.h).

namespace rimo::gui::colourIds
{

// The theme palette, read by the theme's own drawing code and by components.

/** Text and light controls. */
constexpr int text = 0x2001000;
/** Contrast to text: icons, text on light controls. */
constexpr int contrast = 0x2001001;
/** The accent: values, selections, "on" states. */
constexpr int accent = 0x2001002;
/** The background of editors and panels. */
constexpr int background = 0x2001003;
/** Dark fills: lists, wells, meter tracks. */
constexpr int darkFill = 0x2001004;
/** Added to a hovered background by BaseTheme::adjustBackgroundColour. */
constexpr int backgroundHover = 0x2001005;
/** Laid over a hovered foreground by BaseTheme::adjustForegroundColour. */
constexpr int foregroundHover = 0x2001006;
/** Level meter bar between its two zones (read through levelMeterMiddle). */
constexpr int meterMiddle = 0x2001007;
/** Level meter bar above the upper zone (read through levelMeterHigh). */
constexpr int meterHigh = 0x2001008;
/** Level meter bar below the lower zone (read through levelMeterLow). */
constexpr int meterLow = 0x2001009;

// Component ids.

/** Axis tick lines. */
constexpr int axisTick = 0x2001100;
/** Axis labels and title. */
constexpr int axisLabel = 0x2001101;

/** Graph background, outline, grid and text: set by the themes, read by no
    component of this product. */
constexpr int graphBackground = 0x2001200;
constexpr int graphOutline = 0x2001203;
constexpr int graphGrid = 0x2001204;
constexpr int graphText = 0x2001205;

/** Curve editor background. */
constexpr int curveEditorBackground = 0x2001300;
/** Curve editor outline. */
constexpr int curveEditorOutline = 0x2001301;
/** Curve editor grid lines. */
constexpr int curveEditorGrid = 0x2001302;
/** Curve editor handle labels. */
constexpr int curveEditorHandleLabel = 0x2001303;

/** Selection text and fill, secondary text and raised panels: set by the themes,
    read by no component of this product. */
constexpr int selectionText = 0x2001400;
constexpr int selectionFill = 0x2001401;
constexpr int secondaryText = 0x2001600;
constexpr int raisedBackground = 0x2001c00;

/** Level meter background. */
constexpr int levelMeterBackground = 0x2002000;
/** Level meter bar track and unlit clip indicator. */
constexpr int levelMeterTrack = 0x2002001;
/** Level meter bar between zone 1 and zone 2. */
constexpr int levelMeterMiddle = 0x2002002;
/** Level meter bar above zone 2, gain-change bar, lit clip indicator, texts at or
    above the reference. */
constexpr int levelMeterHigh = 0x2002003;
/** Level meter bar below zone 1. */
constexpr int levelMeterLow = 0x2002004;

} // namespace rimo::gui::colourIds
