// A meter column painted without an editor: its own animation channels, frames at chosen times and
// widths drawn into fresh images, and probes of the pixels a behaviour shows.
#pragma once

#include "look/LookTestSupport.h"
#include "picture/MeterColumn.h"

namespace Wembrix::Testing
{
struct MeterRig
{
    UI::Tween clipLeft, clipRight, settleLeft, settleRight;
    UI::MeterColumn column { { clipLeft, clipRight, settleLeft, settleRight, { 0, 200, 2, 2 }, { 0, 120, 2, 2 } } };

    // Paints one frame into a transparent image of the editor's size at the display scale.
    juce::Image paint (const UI::MeterFrame& frame, float scale = 1.0f)
    {
        const int w = juce::roundToInt (frame.width * scale),
                  h = juce::roundToInt (frame.width * 786.0f / 1200.0f * scale);
        return drawnImage (
            w, h, [&] (juce::Graphics& g) { column.paint (g, frame); }, scale);
    }
};

// A frame at design width with a quiet reading: no level, mode integrated, target -14.
inline UI::MeterFrame quietFrame (double now, bool needle = true, float width = 1200.0f)
{
    UI::MeterFrame f;
    f.width = width;
    f.now = now;
    f.needle = needle;
    f.reading.rmsDbLeft = f.reading.rmsDbRight = f.reading.rmsDb = -120.0f;
    return f;
}

// The first row from the top in column x whose alpha is above threshold, within rows y0..y1; -1
// when none.
inline int firstInkRow (const juce::Image& image, int x, int y0, int y1, int threshold = 128)
{
    for (int y = y0; y < y1; ++y)
        if (image.getPixelAt (x, y).getAlpha() > threshold)
            return y;
    return -1;
}

// Pixels in area whose colour (alpha ignored) is within tolerance of colour.
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 0 && std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++n;
        }
    return n;
}
}  // namespace Wembrix::Testing
