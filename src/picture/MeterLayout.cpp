// Meter column geometry.
#include "picture/MeterLayout.h"

#include <algorithm>

namespace Wembrix::UI
{
juce::Rectangle<float> meterColumnRect (float editorWidth)
{
    // One design unit is the editor width over 1200, so the column keeps its proportions at any
    // width: at width 600 each unit is half a logical pixel.
    const float u = editorWidth / 1200.0f;
    return { 1080.0f * u, 62.0f * u, 96.0f * u, 544.0f * u };
}

MeterLayout meterLayout (juce::Rectangle<float> column, float c)
{
    const float x = column.getX(), y = column.getY(), w = column.getWidth(), h = column.getHeight();
    // The readout takes up to 4.9c and the top strip up to 2.2c of what is left, so the bar height
    // never goes negative. Example at width 1200 (c 12, h 544): r 58.8, g 26.4, bar 458.8.
    const float r = std::min (h, 4.9f * c);
    const float g = std::min (h - r, 2.2f * c);
    const float barHeight = h - r - g;
    MeterLayout layout;
    layout.barArea = { x, y + g, w, barHeight };
    layout.readoutPart = { x, y + h - r, w, r };
    layout.topStrip = { x, y, w, g };
    layout.leftBar = { x + 0.08f * w, y + g, 0.26f * w, barHeight };
    layout.rightBar = { x + w - 0.08f * w - 0.26f * w, y + g, 0.26f * w, barHeight };
    return layout;
}

float meterY (juce::Rectangle<float> rect, float dB)
{
    // dB == dB is false only for NaN. The range -60..0 maps to 0..1, so -30 dB lands halfway up.
    const float level = dB == dB ? std::clamp ((dB + 60.0f) / 60.0f, 0.0f, 1.0f) : 0.0f;
    return rect.getY() + rect.getHeight() - rect.getHeight() * level;
}
}  // namespace Wembrix::UI
