// The frames of the overlay sheets and raised panels: a frosted-glass body showing the background
// art blurred behind it, a soft drop shadow, a hairline outline and a light top line (or, for a
// live sheet, the gold rim light drawn by the caller), each kept in small image caches; plus the
// plain dark panel for boxes inside a sheet and the sheet's text and link painters.
#pragma once

#include "look/BackgroundArt.h"
#include "look/SheetImageCache.h"
#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// What the frames read of the editor for one paint.
struct SheetContext
{
    int width = 0;  // editor width in logical pixels; a design unit is width / 1200
    SkinColours skin;
    const BackgroundArtImage* background = nullptr;  // the current background art; may be null
};

// The gold rim light: rect filled with skinAmber at alpha 0.35 x progress x rimBreath (capped at
// 1); nothing for an empty rectangle or a level of 0.002 or less. rimBreath is the editor's
// "pane rim breath" value.
void paintSheetRim (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect, float progress,
                    float rimBreath);

// A dark box inside a sheet: skinGround with a faint light bottom line and dark top line.
void paintSheetPanel (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect);

// Skin text whose baseline lies at y and which starts (or, right-aligned, ends) at x; positions
// and sizes in design units. Nothing for an empty text.
void drawSheetText (juce::Graphics& g, const SheetContext& context, float x, float y, const juce::String& text,
                    float size, float tracking, juce::Colour colour, bool rightAligned);
// An underlined amber link; returns its horizontal extent in design units.
juce::Range<float> drawSheetLink (juce::Graphics& g, const SheetContext& context, float x, float y,
                                  const juce::String& text, float size, float tracking, bool rightAligned);

// The image area of a frame (integer editor pixels): the sheet's container grown by 2, joined
// with the drop shadow's reach when it has one.
juce::Rectangle<int> sheetFrameArea (juce::Rectangle<float> rect, float unit, bool dropShadow);

// The frosted body: one RGB pixel per 4-unit cell, the background behind the sheet blurred,
// darkened and lifted toward skinSlate; flat skinGround's glass where no background is sampled.
juce::Image makeSheetGlass (juce::Rectangle<float> rect, float unit, const BackgroundArtImage* background,
                            const SkinColours& skin);

// The editor's three frame caches and the painters that fill them.
class SheetFrames
{
public:
    // The whole frame from the frame cache (rendered on a miss); corner in design units.
    void paintSheetShadow (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect, float corner,
                           bool dropShadow, bool liveRim);
    // The same frame drawn directly (drop shadow and glass still come from their caches).
    void renderSheetShadow (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect, float corner,
                            bool dropShadow, bool liveRim);

    SheetImageCache<6> frames;
    SheetImageCache<4> dropShadows;
    SheetImageCache<4> glass;

    // Renders on cache misses, for tests and statistics.
    int frameRenders = 0, dropShadowRenders = 0, glassRenders = 0;
};
}  // namespace Wembrix::UI
