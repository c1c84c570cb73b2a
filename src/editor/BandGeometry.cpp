// Band handles on the picture.
#include "editor/BandGeometry.h"

#include "picture/PictureAxes.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden::BandGeometry
{
namespace
{
constexpr float amountFloorDb = UI::amountFloorDb;

// Turns a NaN or infinite result into the fallback so that later clamps get a number to work with.
float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }
}  // namespace

// The axes are the picture's own, so that what is dragged and what is drawn line up to the pixel.
juce::Rectangle<float> picturePanel (float width) { return UI::picturePanelBounds (width); }

juce::Rectangle<float> pictureBounds (float width)
{
    const auto plot = UI::pictureBounds (width);
    // The height is floored at 1 so that divisions by it never divide by zero.
    return plot.withHeight (std::max (1.0f, plot.getHeight()));
}

juce::Rectangle<float> bandArea (float width) { return UI::bandArea (width); }

float amountToUnit (float dB) { return UI::amountToUnit (dB); }

float unitToAmount (float unit) { return UI::unitToAmount (unit); }

float amountToY (float width, float dB) { return UI::amountToY (width, dB); }

float yToBandDb (float width, float y)
{
    const auto area = bandArea (width);
    // The bottom of the band area gives unit 0 and its top unit 1, so a point halfway up gives
    // unitToAmount (0.5); a y outside the area gives a unit outside 0..1, which is not clamped
    // here.
    return unitToAmount ((area.getBottom() - y) / area.getHeight());
}

float xForFrequency (float width, double hz)
{
    // A non-finite frequency is drawn at 40 Hz instead of producing a NaN x.
    return UI::frequencyToX (pictureBounds (width), std::isfinite (hz) ? hz : (double) minHz);
}

float frequencyAtX (float width, float x)
{
    const auto plot = pictureBounds (width);
    // u is the point's place across the plot, 0 at the left and 1 at the right; the width floor of
    // 1 and the NaN fallback of 0 keep it a number.
    const float u = std::clamp (finiteOr ((x - plot.getX()) / std::max (plot.getWidth(), 1.0f), 0.0f), 0.0f, 1.0f);
    // 40 times 400 to the power u covers 40 Hz to 16 kHz: u = 0.5 gives 40 x 20 = 800 Hz.
    return std::clamp (minHz * std::pow (400.0f, u), minHz, maxHz);
}

float bandHeightDb (const DSP::WorkBand& band)
{
    const float w = band.weight;
    switch (band.shape)
    {
        case DSP::WorkBand::lowCut:
        case DSP::WorkBand::highCut: return 0.0f;
        case DSP::WorkBand::lowShelf:
        case DSP::WorkBand::highShelf:
        {
            // A weight of 4 gives 12 log2 (4) = 24 dB; a weight of -1 gives 12 log2 (0.5) = -12
            // dB; weights outside -1..8 are held to those ends.
            const float d = w >= 0.0f ? 12.0f * std::log2 (1.0f + 0.75f * std::min (w, 8.0f))
                                      : 12.0f * std::log2 (1.0f + 0.5f * std::max (w, -1.0f));
            return std::max (finiteOr (d, amountFloorDb), amountFloorDb);
        }
        default: return DSP::weightToAmountDb (w);
    }
}

float weightForHeight (int32_t shape, float dB)
{
    if (shape == DSP::WorkBand::lowShelf || shape == DSP::WorkBand::highShelf)
    {
        // This undoes the shelf rule: 24 dB gives r = 4 and a weight of (4 - 1) / 0.75 = 4; -12 dB
        // gives r = 0.5 and a weight of -1.
        const float r = std::exp2 (dB / 12.0f);
        return r >= 1.0f ? std::clamp ((r - 1.0f) / 0.75f, 0.0f, 8.0f) : std::clamp (2.0f * (r - 1.0f), -1.0f, 0.0f);
    }
    return DSP::amountDbToWeight (dB);
}

juce::Point<float> handlePosition (float width, const DSP::WorkBand& band)
{
    const float hz = band.hz > 0.0f ? band.hz : 1000.0f;
    return { xForFrequency (width, hz), amountToY (width, bandHeightDb (band)) };
}

int handleAt (float width, const WorkBands8& bands, juce::Point<float> point)
{
    // Half the side of a handle box: at width 1000 that is 13 pixels, so the box is 26 pixels
    // square.
    const float half = 2.6f * width / 100.0f / 2.0f;
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const auto& band = bands[(size_t) i];
        if (! (band.hz > 0.0f))
            continue;
        const auto h = handlePosition (width, band);
        // Each box includes its left and top edges and excludes its right and bottom ones.
        if (point.x < h.x - half || point.x >= h.x + half || point.y < h.y - half || point.y >= h.y + half)
            continue;
        const float distance = h.getDistanceSquaredFrom (point);
        // The strict comparison keeps the earlier, lower index when two centres lie at the same
        // distance.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

uint8_t activeMask (const WorkBands8& bands)
{
    uint8_t mask = 0;
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (bands[(size_t) i].hz > 0.0f)
            mask |= (uint8_t) (1u << i);
    return mask;
}
}  // namespace Wembrix::Hushwarden::BandGeometry
