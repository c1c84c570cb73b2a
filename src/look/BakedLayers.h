// Cached layers that lie straight on the background art, composited onto a copy of the art once
// and kept as one opaque image: drawing it copies the very pixels the layers' blends would give,
// several times faster. Only for
// layers drawn at full opacity with nothing but the art under them. A set of layers is baked once
// it has been drawn unchanged on two frames running, so that layers which change every frame
// (an animation, a drag) are blended as before instead of baked anew each time.
#pragma once

#include "look/BackgroundArt.h"

#include <vector>

namespace Wembrix::UI
{
// A cached layer image, where its pixel (0, 0) goes (logical pixels) and its opacity. Layers are
// told apart by their images: a layer drawn anew must come in a new image, not redrawn in place.
struct PlacedLayer
{
    juce::Image image;
    juce::Point<float> origin;
    float alpha = 1.0f;
};

// The background art was drawn as it is (not stretched) into a frame of width x height at scale.
bool artDrawnAsIs (const BackgroundArtImage& art, int width, int height, float scale);

// Adds a layer to a frame's list, as drawCachedLayer would draw it (nothing when it is invalid or
// fully transparent).
void queueLayer (std::vector<PlacedLayer>& layers, const juce::Image& image, juce::Point<float> origin, float alpha);

class BakedLayers
{
public:
    // Draws layers in order over the art (which must be what the frame shows under them). False,
    // drawing nothing of the layers, when they are not baked: not all at full opacity, no art or
    // another scale, a layer off whole physical pixels or outside the art, or a set not seen on
    // the frame before. Either way it first draws the art into the reserved areas it does not copy.
    bool draw (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art, float scale);

    // Draws layers baked when it can, else each blended over what is there (art may be null: the
    // frame does not show the art as it is).
    void drawOrBlend (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage* art,
                      float scale);

    // Baked images made so far.
    int bakes() const noexcept { return made; }

    // Before the background paints: the areas (logical, whole pixels) the last draw copied, which
    // the background may leave out of this frame. They stay reserved until the next draw, which
    // draws the art into whichever of them it does not copy again.
    const juce::RectangleList<int>& reserveCopiedAreas();
    // The background drew the reserved areas after all.
    void releaseReserved() { reserved.clear(); }

private:
    struct Source
    {
        juce::Image image;
        juce::Point<int> at;
        bool operator== (const Source& o) const { return image == o.image && at == o.at; }
    };
    std::vector<Source> sources, lastFrame;
    juce::Image art, lastArt, baked;
    juce::Point<int> bakedAt;
    juce::RectangleList<int> covered;  // physical pixels of the frame the layers cover
    // Logical whole pixels inside covered, and those the background was told it may leave out.
    juce::RectangleList<int> coveredInside, reserved;
    bool drewBaked = false;  // the last draw copied the baked image
    bool bakedOpaque = false;  // every pixel of the baked image is opaque
    int made = 0;

    bool prepare (const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art, float scale, float frameScale);
    void fillReserved (juce::Graphics& g, const juce::Image& artImage, float scale);
};
}  // namespace Wembrix::UI
