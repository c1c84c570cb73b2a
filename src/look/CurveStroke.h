// An own stroke for the level curves, drawn straight into the frame: the curve (sub-paths of
// straight lines whose points run left to right) as the union of round-ended segments of the
// stroke's width, each pixel covered by how far its centre lies inside that union. Round joints
// and round ends like JUCE's curved, rounded stroke, at a fraction of its cost (no outline, no
// edge table); the pixels are close to JUCE's, not the same.
#pragma once

#include "look/RendererTarget.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Wembrix::UI
{
class CurveStroke
{
public:
    // Strokes path (lines only, points left to right) width logical pixels wide in colour, where g
    // is JUCE's software renderer drawing into an ARGB image at scale 1, 2 or 4 with a rectangle
    // clip. False (nothing drawn) otherwise, or for a path of another kind.
    bool stroke (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour);

private:
    struct Segment
    {
        float x0, y0, x1, y1;
        // For the distance: the direction, 1 / its squared length (0 for a point) and the y extent.
        float dx = 0.0f, dy = 0.0f, inverse = 0.0f, low = 0.0f, high = 0.0f;
    };
    bool collect (const juce::Path& path, float scale, juce::Point<int> offset);
    void draw (float radius, juce::PixelARGB colour);

    std::vector<Segment> segments;
    RendererTarget target;
    juce::Rectangle<int> area;  // the clip in image pixels
};
}  // namespace Wembrix::UI
