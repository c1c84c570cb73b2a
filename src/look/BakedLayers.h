// Cached layers that lie straight on the background art, composited onto a copy of the art once
// and kept as one RGB image: drawing it copies the very pixels the layers' blends would give
// (JUCE blends the same way onto RGB and onto opaque ARGB pixels), several times faster. Only for
// layers drawn at full opacity with nothing but the art under them; made again whenever a layer,
// its place or the art changes.
#pragma once

#include "look/BackgroundArt.h"

#include <vector>

namespace Wembrix::UI
{
// A cached layer image and where its pixel (0, 0) goes, in logical pixels.
struct PlacedLayer
{
    juce::Image image;
    juce::Point<float> origin;
};

// The background art was drawn as it is (not stretched) into a frame of width x height at scale.
bool artDrawnAsIs (const BackgroundArtImage& art, int width, int height, float scale);

class BakedLayers
{
public:
    // Draws layers in order, as drawCachedLayer would at opacity 1, over the art (which must be
    // what the frame shows there). False, drawing nothing, when they cannot be baked: no art,
    // another scale, a layer off whole physical pixels or outside the art.
    bool draw (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art, float scale);

    // Baked images made so far.
    int bakes() const noexcept { return made; }

private:
    struct Source
    {
        juce::Image image;
        juce::Point<int> at;
        bool operator== (const Source& o) const { return image == o.image && at == o.at; }
    };
    std::vector<Source> sources;
    juce::Image art, baked;
    juce::Point<int> bakedAt;
    int made = 0;
};
}  // namespace Wembrix::UI
