// What the band layers of the picture (the own curve with its dots, the band bodies, the band
// curve and its markers) read of the editor's work bands in one paint: the bands as shown, their
// dots, presences and animation values, and the selection, press, hover and flash. The editor
// fills it once per paint; the layers take it as plain values. Message thread only.
#pragma once

#include "engine/WorkBand.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Wembrix::UI
{
// The animation values of one band's dot and body.
struct BandDotLevels
{
    float select = 0.0f, hover = 0.0f, press = 0.0f, on = 1.0f;
    float ownCurve = 0.0f, ownCurveFull = 1.0f;
    double birth = -1.0;  // the "node birth" start, below 0 when not running
};

struct BandLayerView
{
    std::array<DSP::WorkBand, DSP::workBandCount> shown {};  // as the picture shows them
    std::array<DSP::WorkBand, DSP::workBandCount> slot {};  // slot 0's own bands
    std::array<float, DSP::workBandCount> presence {};  // 0..1; 1 for a record not yet filled
    std::array<juce::Point<float>, DSP::workBandCount> dot {};  // dot centres, editor pixels
    std::array<BandDotLevels, DSP::workBandCount> levels {};
    uint8_t selectionMask = 0;
    int selectedBand = -1;
    int pressed = -1;  // the dragged or width-wheeled band
    int hovered = -1;  // the band whose handle holds the pointer, with no sheet open
    int flashBand = -1;  // the band just added, and when its flash ends
    double flashEnd = -1.0;
    double animationNow = 0.0;
    bool anyBand = false;

    BandLayerView() { presence.fill (1.0f); }
};

using BandLayerReader = std::function<void (BandLayerView&)>;
}  // namespace Wembrix::UI
