// The picture's axes.
#include "picture/PictureAxes.h"

#include "picture/CutScale.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The width of the amount range, 44.405277 + 24 = 68.405277 dB, over which amountToUnit and
// unitToAmount normalise.
constexpr float amountSpan = amountCeilingDb - amountFloorDb;
// 1 - e^-2 ≈ 0.8647: dividing by it makes the eased curve reach exactly 1 at the top of the amount
// range.
const float easeNorm = 1.0f - std::exp (-2.0f);

// A NaN fails v > 0 and returns 0, so the mappings that use this put a NaN at the bottom of their
// range.
float clamp01 (float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
}  // namespace

juce::Rectangle<float> picturePanelBounds (float editorWidth)
{
    // Editor pixels per design unit: 1 at a 1200-pixel editor, 2 at 2400.
    const float u = editorWidth / 1200.0f;
    return { 24.0f * u, 62.0f * u, 1044.0f * u, 544.0f * u };
}

juce::Rectangle<float> pictureBounds (float editorWidth)
{
    const float u = editorWidth / 1200.0f;
    return { 70.0f * u, 62.0f * u, 970.0f * u, 532.4f * u };
}

float frequencyToX (juce::Rectangle<float> area, double hz)
{
    // NaN falls to the left edge, like any frequency below the axis.
    const double f = hz > axisLowHz ? std::min (hz, axisHighHz) : axisLowHz;
    // A ratio from 0 to 1 across the axis; for example 400 Hz gives ln 10 / ln 400 ≈ 2.303 / 5.991
    // ≈ 0.384.
    const auto ratio = (float) (std::log (f / axisLowHz) / std::log (axisHighHz / axisLowHz));
    return area.getX() + area.getWidth() * ratio;
}

float levelToY (juce::Rectangle<float> area, float dB, float c)
{
    const float bottom = area.getBottom() - 2.2f * c;
    // For example, -39 dB gives (−39 + 66) / 54 = 0.5, halfway between the raised bottom line and
    // the top edge.
    const float u = clamp01 ((dB - levelFloorDb) / (levelTopDb - levelFloorDb));
    return bottom - u * (bottom - area.getY());
}

float amountToUnit (float dB)
{
    const float u = clamp01 ((dB - amountFloorDb) / amountSpan);
    // The ease gives low amounts more height: halfway through the range, u = 0.5 maps to (1 -
    // e^-1) / 0.8647 ≈ 0.731.
    return (1.0f - std::exp (-2.0f * u)) / easeNorm;
}

float unitToAmount (float unit)
{
    const float v = clamp01 (unit);
    // The exact inverse: 1 - easeNorm v equals e^(-2u), so u = -ln (1 - easeNorm v) / 2. At v = 1
    // the log is ln e^-2, giving u = 1; the clamp keeps float rounding inside 0..1.
    const float x = clamp01 (-std::log (1.0f - easeNorm * v) / 2.0f);
    return x * amountSpan + amountFloorDb;
}

juce::Rectangle<float> bandArea (float editorWidth)
{
    const float c = pictureUnitC (editorWidth);
    const auto plot = pictureBounds (editorWidth);
    // 3 + 18.5 + 1 = 22.5 c below the plot top.
    const float top = plot.getY() + 3.0f * c + 18.5f * c + c;
    const float height = std::max (1.0f, plot.getBottom() - 2.2f * c - top);
    return { plot.getX(), top, plot.getWidth(), height };
}

float amountToY (float editorWidth, float dB)
{
    const auto area = bandArea (editorWidth);
    return area.getBottom() - amountToUnit (dB) * area.getHeight();
}

juce::Rectangle<float> scaleTextArea (juce::Rectangle<float> area, float c, float cutDb)
{
    // Ending 22 units right of the area, a label of three characters starts clear of the area's
    // last column of dots: its minus sign is never drawn over the spectrum.
    const float left = area.getRight() + 22.0f * c / 12.0f - 4.0f * c;
    // cutToUnit places the tick within the area's height less 5.2 c, starting 3 c down. Taking 0.8
    // c off centres the 1.6 c box on the tick.
    const float top =
        area.getY() + 3.0f * c + cutToUnit (cutDb) * std::max (1.0f, area.getHeight() - 5.2f * c) - 0.8f * c;
    return { left, top, 4.0f * c, 1.6f * c };
}
}  // namespace Wembrix::UI
