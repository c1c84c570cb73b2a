// The band menu drawn into one cached image: the panel, the two headings, the shape rows with
// their response icons, the target rows with their coloured dots, on/off and remove; rebuilt only
// when hover, the band's values, the size, the scale or the look change. Message thread only.
#pragma once

#include "engine/WorkBand.h"
#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
struct BandMenuView
{
    float width = 1200.0f;  // editor width, logical pixels
    juce::Point<float> anchor;
    int hoverItem = -1;
    DSP::WorkBand band;
    double sampleRate = 48000.0;  // the processor's; 0 or less reads as 48 kHz
};

class BandMenuPainter
{
public:
    void paint (juce::Graphics& g, const UI::LookColours& look, const BandMenuView& view);

    juce::uint64 key() const { return cachedKey; }
    int renders = 0;  // for tests

private:
    juce::Image image;
    juce::uint64 cachedKey = 0;
};

// The 64-point response curve of a shape's icon over box (an EQ band of the matching type at
// 1 kHz, Q 0.9, 9 dB where the type has a gain), at the sample rate.
juce::Path shapeIconPath (int shape, juce::Rectangle<float> box, double sampleRate);
}  // namespace Wembrix::Hushwarden
