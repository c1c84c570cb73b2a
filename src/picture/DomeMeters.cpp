// DOME meter column: the cached scale, the two cached level layers, ticks, clip marks, the target
// line and the integrated-loudness dashes.
#include "picture/DomeMeters.h"

#include "look/ImageEffects.h"
#include "look/Pixelated.h"
#include "look/StripLayers.h"
#include "look/StripText.h"
#include "picture/MeterLayout.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{

float toStep (float dB) { return std::round (dB / 0.05f) * 0.05f; }

juce::String fixed3 (float v) { return juce::String (v, 3); }

juce::String rectText (juce::Rectangle<float> r)
{
    return juce::String (r.getX(), 3) + " " + juce::String (r.getY(), 3) + " " + juce::String (r.getWidth(), 3) + " "
        + juce::String (r.getHeight(), 3);
}

// White segments of one pitch from the bottom of rect up to the level, their alpha following the
// fade over the bar area's height.
void paintMeterLevelSegments (juce::Graphics& g, const DomeLevels& levels, juce::Rectangle<float> rect, float level,
                              float alpha, MeterFade fade)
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
        g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, (0.63f * h * h + 0.62f) * alpha * f)));
        g.fillRect (juce::Rectangle<float> (rect.getX(), edge - segment, rect.getWidth(), segment));
    }
}

// A peak tick across a channel half.
void paintPeakTick (juce::Graphics& g, juce::Rectangle<float> barArea, juce::Rectangle<float> half, float peak,
                    juce::Colour colour, float c)
{
    if (! (peak > meterNoLevelDb))
        return;
    const float y = meterY (barArea, peak), t = std::max (1.0f, 0.18f * c);
    g.setColour (colour.withAlpha (0.92f));
    g.fillRect (juce::Rectangle<float> (half.getX(), y - t / 2.0f, half.getWidth(), t));
}
}  // namespace

void paintMeterLevels (juce::Graphics& g, const DomeLevels& levels, MeterFade fade)
{
    const float louder = std::max (levels.rmsLeft, levels.rmsRight);
    if (levels.peak > meterNoLevelDb && levels.peak > levels.rmsLeft && levels.peak > levels.rmsRight)
    {
        const float top = meterY (levels.barArea, levels.peak);
        const float bottom = meterY (levels.barArea, std::max (louder, meterNoLevelDb));
        g.setColour (juce::Colours::white.withAlpha (0.055f));
        g.fillRect (juce::Rectangle<float> (levels.leftBar.getX(), top, levels.leftBar.getWidth(), bottom - top));
    }
    paintMeterLevelSegments (g, levels, levels.leftHalf, levels.rmsLeft, 0.16f, fade);
    paintMeterLevelSegments (g, levels, levels.rightHalf, levels.rmsRight, 0.16f, fade);
    paintMeterLevelSegments (g, levels, levels.rightBar, levels.shortTerm, 0.3f, fade);
}

void renderMeterLayerPixelated (const DomeLevels& levels, juce::Image& target, MeterFade fade, juce::Colour colour)
{
    renderPixelated (
        PixelatedKind::meterLayer, target, levels.barArea, levels.pitch,
        [&levels, fade] (juce::Graphics& g) { paintMeterLevels (g, levels, fade); }, 1, true, colour);
}

void DomeMeters::paint (juce::Graphics& g, const MeterFrame& frame, const MeterDisplay& shown)
{
    const auto& r = frame.reading;
    const auto& palette = frame.look.palette;
    const float c = frame.width / 100.0f;
    const float pitch = std::max (1.0f, 0.078f * c);
    const float scale = physicalScale (g);
    const auto column = meterColumnRect (frame.width);
    const auto layout = meterLayout (column, c);
    const auto& area = layout.barArea;
    const auto& leftBar = layout.leftBar;
    const auto& rightBar = layout.rightBar;
    const float halfWidth = (leftBar.getWidth() - std::max (3.0f * pitch, 3.0f)) / 2.0f;
    const juce::Rectangle<float> leftHalf { leftBar.getX(), leftBar.getY(), halfWidth, leftBar.getHeight() };
    const juce::Rectangle<float> rightHalf { leftBar.getRight() - halfWidth, leftBar.getY(), halfWidth,
                                             leftBar.getHeight() };

    // Captions, scale lines and bar tracks: drawn once per geometry and colour.
    const auto bounds = column.getSmallestIntegerContainer();
    const auto staticKey = juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " "
        + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()) + "|" + fixed3 (scale) + "|"
        + fixed3 (c) + "|" + juce::String ((int) palette.text.getARGB());
    if (staticLayer.stale (staticKey))
    {
        staticLayer.image = clearedMeterImage (bounds, scale);
        juce::Graphics image (staticLayer.image);
        image.addTransform (layerTransform (bounds.getPosition().toFloat(), scale));
        auto strip = layout.topStrip;
        const auto captionColour = palette.text.withMultipliedAlpha (0.42f);
        const float captionSize = std::max (5.5f, 0.777f * c);
        drawModeText (image, frame.look, strip.removeFromLeft (strip.getWidth() / 2.0f), "RMS", captionSize,
                      captionColour, juce::Justification::centred);
        drawModeText (image, frame.look, strip, "LU", captionSize, captionColour, juce::Justification::centred);
        const float thickness = std::max (0.6f, 0.08f * c);
        for (const float dB : { 0.0f, -12.0f, -24.0f, -36.0f, -48.0f })
        {
            image.setColour (palette.text.withMultipliedAlpha (dB == 0.0f ? 0.22f : 0.1f));
            image.fillRect (
                juce::Rectangle<float> (area.getX(), meterY (area, dB) - thickness / 2.0f, area.getWidth(), thickness));
        }
        image.setColour (palette.text.withMultipliedAlpha (0.07f));
        image.fillRect (leftBar);
        image.fillRect (rightBar);
    }
    drawCachedLayer (g, staticLayer.image, bounds.getPosition().toFloat(), scale, 1.0f);

    // Level layers, drawn again only when a level moves by 0.05 dB or the geometry changes.
    const DomeLevels levels { area,
                              leftBar,
                              rightBar,
                              leftHalf,
                              rightHalf,
                              pitch,
                              toStep (r.peakDb),
                              toStep (shown.left),
                              toStep (shown.right),
                              toStep (shown.shortTerm) };
    const std::array<juce::Colour, 2> layerColours { palette.text, palette.accent };
    const auto levelText = juce::String (levels.peak, 2) + " " + juce::String (levels.rmsLeft, 2) + " "
        + juce::String (levels.rmsRight, 2) + " " + juce::String (levels.shortTerm, 2) + "|" + rectText (area) + "|"
        + juce::String (pitch, 4) + "|" + fixed3 (c) + "|" + juce::String ((int) layerColours[0].getARGB()) + " "
        + juce::String ((int) layerColours[1].getARGB()) + "|" + rectText (leftHalf) + "|" + rectText (rightHalf);
    const auto key = (juce::uint64) levelText.hashCode64();
    if (key != levelKey || ! levelLayers[0].isValid())
    {
        levelKey = key;
        ++levelRenders;
        renderMeterLayerPixelated (levels, levelLayers[0], MeterFade::falling, layerColours[0]);
        renderMeterLayerPixelated (levels, levelLayers[1], MeterFade::rising, layerColours[1]);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        for (const auto& layer : levelLayers)
            if (layer.isValid())
                g.drawImage (layer, area, juce::RectanglePlacement::stretchToFit);
    }

    const auto tickColour = r.clipLatched ? meterClipRed : palette.accent;
    paintPeakTick (g, area, leftHalf, r.peakDbLeft, tickColour, c);
    paintPeakTick (g, area, rightHalf, r.peakDbRight, tickColour, c);
    if (r.clipLatched)
    {
        g.setColour (meterClipRed.withAlpha (0.95f));
        const float mark = std::max (2.0f, 2.0f * pitch);
        g.fillRect (leftHalf.withHeight (mark));
        g.fillRect (rightHalf.withHeight (mark));
    }

    const float targetY = meterY (area, r.target), targetThickness = std::max (1.0f, 0.28f * c);
    g.setColour (palette.accentDeep.withAlpha (0.95f));
    g.fillRect (juce::Rectangle<float> (rightBar.getX() - 0.6f * c, targetY - targetThickness / 2.0f,
                                        rightBar.getWidth() + 1.2f * c, targetThickness));

    if (r.integrated > meterNoLevelDb)
    {
        const float y = meterY (area, r.integrated);
        const float dash = std::max (1.5f, 0.42f * c);
        const float from = rightBar.getX() - 0.4f * c, to = rightBar.getRight() + 0.4f * c;
        g.setColour (palette.accentDeep.withAlpha (0.85f));
        for (float x = from; x < to; x += 2.0f * dash)
            g.fillRect (juce::Rectangle<float> (x, y - 0.16f * c, std::min (dash, to - x), std::max (1.0f, 0.32f * c)));
    }
}
}  // namespace Wembrix::UI
