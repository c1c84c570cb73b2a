// Band handles on the picture.
#include "editor/BandGeometry.h"

#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden::BandGeometry
{
namespace
{
constexpr float amountFloorDb = -24.0f;
constexpr float amountSpanDb = DSP::workBandMaxAmountDb + 24.0f;
const float easeSpan = 1.0f - std::exp (-2.0f);

float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }
}  // namespace

juce::Rectangle<float> picturePanel (float width)
{
    return juce::Rectangle<float> (24.0f, 62.0f, 1044.0f, 544.0f) * (width / 1200.0f);
}

juce::Rectangle<float> pictureBounds (float width)
{
    const float u = width / 1200.0f;
    return { 70.0f * u, 62.0f * u, 970.0f * u, std::max (1.0f, 532.4f * u) };
}

juce::Rectangle<float> bandArea (float width)
{
    const auto plot = pictureBounds (width);
    const float c = width / 100.0f;
    const float top = plot.getY() + 22.5f * c;
    const float bottom = plot.getBottom() - 2.2f * c;
    return { plot.getX(), top, plot.getWidth(), std::max (1.0f, bottom - top) };
}

float amountToUnit (float dB)
{
    const float u = std::clamp (finiteOr ((dB - amountFloorDb) / amountSpanDb, 0.0f), 0.0f, 1.0f);
    return (1.0f - std::exp (-2.0f * u)) / easeSpan;
}

float unitToAmount (float unit)
{
    const float v = std::clamp (finiteOr (unit, 0.0f), 0.0f, 1.0f);
    const float x = std::clamp (-std::log (1.0f - easeSpan * v) / 2.0f, 0.0f, 1.0f);
    return x * amountSpanDb + amountFloorDb;
}

float amountToY (float width, float dB)
{
    const auto area = bandArea (width);
    return area.getBottom() - amountToUnit (dB) * area.getHeight();
}

float yToBandDb (float width, float y)
{
    const auto area = bandArea (width);
    return unitToAmount ((area.getBottom() - y) / area.getHeight());
}

float xForFrequency (float width, double hz)
{
    const auto plot = pictureBounds (width);
    const double f = std::clamp (std::isfinite (hz) ? hz : (double) minHz, (double) minHz, (double) maxHz);
    const auto ratio = (float) (std::log (f / minHz) / std::log (400.0));
    return plot.getX() + plot.getWidth() * ratio;
}

float frequencyAtX (float width, float x)
{
    const auto plot = pictureBounds (width);
    const float u = std::clamp (finiteOr ((x - plot.getX()) / std::max (plot.getWidth(), 1.0f), 0.0f), 0.0f, 1.0f);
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
    const float half = 2.6f * width / 100.0f / 2.0f;
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const auto& band = bands[(size_t) i];
        if (! (band.hz > 0.0f))
            continue;
        const auto h = handlePosition (width, band);
        if (point.x < h.x - half || point.x >= h.x + half || point.y < h.y - half || point.y >= h.y + half)
            continue;
        const float distance = h.getDistanceSquaredFrom (point);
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
