// The full rows of a NEEDLE meter bar written straight into the frame. JUCE fills a bar with an
// opaque vertical gradient and then blends a checker of opaque and clear pixels over it, so the
// pixels of every row the bar fully covers do not depend on what lay under them: each is the
// checker's pixel blended over the gradient's colour for that row.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Wembrix::UI
{
class MeterBarRows
{
public:
    // Writes block (logical pixels, rows the bar fills fully) of a bar filled with gradient and
    // covered by the tiled checker image whose pixel (0, 0) lies on physical pixel checkerOrigin,
    // as JUCE's two fills draw it, inside g's clip. Only at scale 1, with g JUCE's software renderer
    // drawing into an ARGB image placed by a translation, a clip of rectangles and the checker
    // covering the block; false, writing nothing, elsewhere.
    bool write (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> bar,
                juce::Rectangle<int> block, const juce::Image& checker, juce::Point<int> checkerOrigin);

    // Off: write refuses, so that JUCE draws the whole bar (tests compare both).
    bool enabled = true;
    // Blocks written so far.
    int writes() const noexcept { return written; }

private:
    // The gradient's colour per image row, drawn by JUCE into a one pixel wide image whose rows are
    // the frame image's rows (the gradient's placement depends on them).
    struct Column
    {
        juce::ColourGradient gradient;
        int offsetY = 0;  // the frame image's row of logical row 0
        juce::Image pixels;
    };
    std::array<Column, 2> columns;
    int nextColumn = 0;
    int written = 0;

    const juce::Image* columnFor (const juce::ColourGradient& gradient, juce::Rectangle<float> bar, int x, int offsetY,
                                  int rowsNeeded);
};
}  // namespace Wembrix::UI
