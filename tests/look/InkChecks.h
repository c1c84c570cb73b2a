// Checks of what a picture draws, in design units (unit pixels each): where ink of one colour lies
// inside an area, and the colour at a point. Text ink depends on the font, so text is checked by
// its place and colour with a slack of a unit or two, not pixel for pixel.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Wembrix::Testing
{
// The largest channel difference of two colours (alpha ignored).
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()) });
}

// The bounds, in design units, of the pixels inside area (design units) whose colour lies within
// tolerance of colour; empty when there is none.
inline juce::Rectangle<float> colourBounds (const juce::Image& image, float unit, juce::Rectangle<float> area,
                                            juce::Colour colour, int tolerance)
{
    const auto pixels = (area * unit).getSmallestIntegerContainer().getIntersection (image.getBounds());
    int x0 = pixels.getRight(), y0 = pixels.getBottom(), x1 = -1, y1 = -1;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
    if (x1 < 0)
        return {};
    return juce::Rectangle<float> ((float) x0, (float) y0, (float) (x1 - x0 + 1), (float) (y1 - y0 + 1)) / unit;
}

// Ink of one colour expected inside an area: its bounds, each edge within the check's slack (none
// at all when the bounds are empty). Edges whose place depends on changing content (a version
// number, say) or on the cell size of a dithered fill can be left out.
struct InkCheck
{
    enum Edges : int
    {
        left = 1,
        right = 2,
        top = 4,
        bottom = 8,
        all = 15
    };

    std::string what;
    juce::Rectangle<float> area;  // where to look
    juce::Colour colour;
    juce::Rectangle<float> ink;  // where the ink of that colour lies
    int edges = all;
    int tolerance = -1;  // per channel; -1: the one given to expectInk
};

// Each check's ink, with channels within tolerance of its colour, lies where it says, each edge
// within slack units.
inline void expectInk (const juce::Image& image, float unit, const std::vector<InkCheck>& checks, float slack,
                       const std::string& where, int tolerance = 24)
{
    for (const auto& check : checks)
    {
        const auto found =
            colourBounds (image, unit, check.area, check.colour, check.tolerance >= 0 ? check.tolerance : tolerance);
        if (check.ink.isEmpty())
        {
            EXPECT_TRUE (found.isEmpty()) << where << ": " << check.what << " shows ink at " << found.toString();
            continue;
        }
        const auto off = [&] (int edge, float a, float b)
        { return (check.edges & edge) != 0 && ! (std::abs (a - b) <= slack); };
        if (found.isEmpty() || off (InkCheck::left, found.getX(), check.ink.getX())
            || off (InkCheck::right, found.getRight(), check.ink.getRight())
            || off (InkCheck::top, found.getY(), check.ink.getY())
            || off (InkCheck::bottom, found.getBottom(), check.ink.getBottom()))
            ADD_FAILURE() << where << ": " << check.what << " lies at " << found.toString() << ", not at "
                          << check.ink.toString() << " (edges " << check.edges << ", slack " << slack << ")";
    }
}

// A colour expected at a point (design units), each channel within the tolerance.
struct ColourAt
{
    std::string what;
    float x, y;
    juce::Colour colour;
};

inline void expectColours (const juce::Image& image, float unit, const std::vector<ColourAt>& probes,
                           const std::string& where, int tolerance = 4)
{
    for (const auto& probe : probes)
    {
        const auto found = image.getPixelAt ((int) (probe.x * unit), (int) (probe.y * unit));
        EXPECT_LE (colourDistance (found, probe.colour), tolerance)
            << where << ": " << probe.what << " is " << found.toDisplayString (false) << ", not "
            << probe.colour.toDisplayString (false);
    }
}
}  // namespace Wembrix::Testing
