// The NEEDLE look of the meter column: in the left well a left and a right channel bar with
// peak-hold ticks and a dotted part up to the peak, in the right well the loudness bar; gradient
// bars under a checker of the ground colour, snapped to physical pixels. The wells themselves are
// background art. Message thread only.
#pragma once

#include "look/PixelGrid.h"
#include "picture/MeterBarRows.h"
#include "picture/MeterFrame.h"
#include "picture/MeterImage.h"
#include "picture/MeterSmoothing.h"
#include "picture/PeakHolds.h"

#include <array>

namespace Wembrix::UI
{
class NeedleMeters
{
public:
    explicit NeedleMeters (MeterTweens tweens) : tweens (tweens) {}

    // Takes the frame's peaks into the hold lists and draws the bars and ticks (not the readouts).
    void paint (juce::Graphics& g, const MeterFrame& frame, const MeterDisplay& shown);

    // When the first shown hold starts to fall (ms); -1 when none is shown above its peak.
    double holdEnd() const noexcept { return publishedHoldEnd; }

    // Per channel (0 left, 1 right), from the last paint: the smoothed peak and the hold shown.
    std::array<float, 2> peak { -200.0f, -200.0f }, hold { -200.0f, -200.0f };
    std::array<PeakHoldList, 2> holds;
    std::array<PeakFallState, 2> falls;
    double lastIntake = -1.0;
    MeterImage pattern, peakDots;
    PixelGrid canvas;
    MeterBarRows barRows;

private:
    // A channel bar that wants its dotted part drawn after the bars.
    struct PeakPart
    {
        float x0 = 0.0f, x1 = 0.0f, end = 0.0f;
        bool filled = false;
        juce::ColourGradient gradient;
        float hold = 0.0f, peak = 0.0f;
        juce::Rectangle<float> bar;
    };

    MeterTweens tweens;
    double publishedHoldEnd = -1.0;
    juce::Point<int> patternOrigin;
    std::array<PeakPart, 2> parts;
    int partCount = 0;

    void takePeaks (const MeterReading& reading, double now);
    void drawBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float peakDb, float holdDb, bool channel,
                  float unit, float scale);
    void drawPeakPart (juce::Graphics& g, const PeakPart& part, juce::Rectangle<float> wells, float unit, float scale);
};
}  // namespace Wembrix::UI
