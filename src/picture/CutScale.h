// The cut-depth scale: the compressed mapping of a cut in dB onto the picture's cut area (the first
// dB take much of the height, deep cuts are squeezed), the one process-wide range it is scaled to,
// and the painter of its labels at the picture's right edge in both looks, cached as an image.
// Message thread only.
#pragma once

#include "look/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Wembrix::UI
{
// The depth in dB that fills the whole cut area; 71 until a picture sets it. Every picture of the
// process writes it on each paint (the engine's current maximum cut).
float& cutScaleRange();

// log1p (clamp (cutDb, 0, R) / 6) / log1p (R / 6) with R = max (1, cutScaleRange()); 0 for NaN.
float cutToUnit (float cutDb);

// cutToUnit on the range as it is when made, with its divisor worked out once: the same values
// for a paint that maps many depths.
class CutUnits
{
public:
    CutUnits();
    float operator() (float cutDb) const;

private:
    float range, divisor;
};

// The cut area of a plot rectangle: from 3 c below its top to 2.2 c above its bottom, at least 1 high.
juce::Rectangle<float> cutArea (juce::Rectangle<float> plot, float c);

// The scale's labels, rendered once per key into an image at the physical scale and drawn from it.
class CutScale
{
public:
    // NEEDLE: "-3", "-12", "-36" in skin text beside the cut area at opacity visibility (nothing at
    // 0.002 or less). DOME: tick marks, labels from -1 to -36 and the caption "CUT DB" in palette
    // colour 5, always opaque. width: the editor width; scale: the physical scale, 1..4.
    void paint (juce::Graphics& g, juce::Rectangle<float> plot, float width, float scale, bool needle,
                const Palette& palette, float visibility);

    const juce::Image& image() const noexcept { return cache; }
    juce::uint64 key() const noexcept { return cacheKey; }
    int renderCount() const noexcept { return renders; }

private:
    void render (juce::Rectangle<int> bounds, float scale, juce::uint64 key,
                 const std::function<void (juce::Graphics&)>& draw);
    void drawCache (juce::Graphics& g, juce::Rectangle<int> bounds, float scale, float opacity) const;

    juce::Image cache;
    std::vector<juce::Rectangle<int>> inkAreas;  // the parts of the cache that hold ink
    std::vector<juce::Image> inkParts;  // those parts, as images sharing the cache's pixels
    juce::uint64 cacheKey = 0;
    int renders = 0;
};
}  // namespace Wembrix::UI
