// The editor's background art: the noise texture with a fine dot grain, a frosted plate under each
// panel of the layout, the two meter wells and the wordmark, rendered as one opaque image at
// physical resolution and keyed by everything it depends on.
#pragma once

#include "look/BackgroundPanels.h"
#include "look/NoiseFields.h"
#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Wembrix::UI
{
// A background image and what it was made for; other painters sample it and key on it.
struct BackgroundArtImage
{
    juce::Image image;  // ARGB, physical pixels, (0, 0) at the editor's origin; may be invalid
    juce::uint64 key = 0;
    int width = 0, height = 0;  // editor size, logical pixels
    float scale = 0.0f;  // physical pixels per logical pixel
};

// The grain: a dot every pitch physical pixels both ways, pulled toward 0.1 by gain and lift.
struct GrainDots
{
    int pitch = 1;  // d = max(round(2 x scale), 1)
    float strength = 0.0f;  // e = min(d^2 / 16, 1)
    float gain = 0.0f;  // a = 0.08 e
    float lift = 0.0f;  // b = 0.008 e
};
GrainDots grainDotsFor (float scale);

// The key of the background of an editor width x height at scale, with or without the extra row,
// in the present look; panelsOut, when given, receives the plates of that layout.
juce::uint64 backgroundCacheKey (int width, int height, float scale, bool withExtraRow,
                                 std::vector<BackgroundPanel>* panelsOut = nullptr);

// An opaque ARGB image of round(width x scale) x round(height x scale) physical pixels (at least
// 1 x 1). Uses nothing of an editor; runs on any thread. A cancelled render returns an invalid image.
juce::Image renderBackgroundArt (int width, int height, float scale, const std::vector<BackgroundPanel>& panels,
                                 const SkinColours& skin, const juce::Image& wordmark,
                                 juce::Rectangle<float> wordmarkRect, const RenderControl& control = {});

// The meter wells: the dot-grid area around them and the wells (logical pixels) for a grid of
// gridCell physical pixels; in the skin16 look the left well is split into two channel wells.
juce::Rectangle<float> meterWellArea (int width);
std::vector<juce::Rectangle<float>> meterWellRects (int width, float scale, int gridCell, bool skin16);

// Draws the two meter wells of an editor width into a background image. Message thread.
void paintMeterWellArt (juce::Image& image, float scale, int width, const SkinColours& skin);
}  // namespace Wembrix::UI
