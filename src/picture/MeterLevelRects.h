// The rectangles of one DOME level layer, in drawing order with the alpha of their white: the
// faint band over the left bar above both RMS levels, then each part's segments from the bottom
// of the bar area up to its level. Both ways of drawing a layer take them from here.
#pragma once

#include "picture/DomeMeters.h"
#include "picture/MeterLayout.h"

#include <algorithm>

namespace Wembrix::UI
{
// What a rectangle belongs to: the band, or the segments of a part.
enum class MeterLevelPart
{
    band,
    leftHalf,
    rightHalf,
    rightBar
};

namespace MeterLevelRectsDetail
{
// White segments of one pitch from the bottom of rect up to the level, their alpha following the
// fade over the bar area's height.
template <typename Fill>
void segments (MeterLevelPart part, const DomeLevels& levels, juce::Rectangle<float> rect, float level, float alpha,
               MeterFade fade, Fill& fill)
{
    if (! (level > meterNoLevelDb))
        return;
    const auto& area = levels.barArea;
    const float top = meterY (area, level);
    const float step = std::max (1.0f, levels.pitch);
    const float bottom = rect.getBottom();
    for (float edge = bottom; edge > top; edge -= step)
    {
        const float h = juce::jlimit (0.0f, 1.0f, (bottom - edge) / std::max (1.0f, bottom - area.getY()));
        const float f = fade == MeterFade::rising ? h * h : 1.0f - h * h;
        const float segment = std::min (edge - top, step);
        fill (part, juce::jlimit (0.0f, 1.0f, (0.63f * h * h + 0.62f) * alpha * f),
              juce::Rectangle<float> (rect.getX(), edge - segment, rect.getWidth(), segment));
    }
}
}  // namespace MeterLevelRectsDetail

// Calls fill (part, alpha, rectangle) for each rectangle of the layer, in the order they are
// drawn in white at that alpha.
template <typename Fill>
void forEachMeterLevelRect (const DomeLevels& levels, MeterFade fade, Fill&& fill)
{
    const float louder = std::max (levels.rmsLeft, levels.rmsRight);
    if (levels.peak > meterNoLevelDb && levels.peak > levels.rmsLeft && levels.peak > levels.rmsRight)
    {
        const float top = meterY (levels.barArea, levels.peak);
        const float bottom = meterY (levels.barArea, std::max (louder, meterNoLevelDb));
        fill (MeterLevelPart::band, 0.055f,
              juce::Rectangle<float> (levels.leftBar.getX(), top, levels.leftBar.getWidth(), bottom - top));
    }
    using Part = MeterLevelPart;
    MeterLevelRectsDetail::segments (Part::leftHalf, levels, levels.leftHalf, levels.rmsLeft, 0.16f, fade, fill);
    MeterLevelRectsDetail::segments (Part::rightHalf, levels, levels.rightHalf, levels.rmsRight, 0.16f, fade, fill);
    MeterLevelRectsDetail::segments (Part::rightBar, levels, levels.rightBar, levels.shortTerm, 0.3f, fade, fill);
}
}  // namespace Wembrix::UI
