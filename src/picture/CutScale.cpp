// The cut scale's mapping and its cached labels.
#include "picture/CutScale.h"

#include "look/FxUnitEditor.h"
#include "look/SkinColours.h"
#include "look/SkinText.h"
#include "picture/PictureAxes.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Cut depths labelled in the NEEDLE picture and in the DOME scale.
constexpr float needleTicks[] = { 3.0f, 12.0f, 36.0f };
constexpr float domeTicks[] = { 1.0f, 3.0f, 6.0f, 12.0f, 24.0f, 36.0f };
const juce::Colour needleLabel { 0xff737c69 };

int nearest (double v) { return (int) std::nearbyint (v); }

juce::Colour paletteColour5 (const Palette& palette) { return palette.accentDeep; }
}  // namespace

// One static shared by every caller and writable through the reference; CutUnits reads it when
// built, so a change reaches only units built afterward.
float& cutScaleRange()
{
    static float range = 71.0f;
    return range;
}

// A fresh CutUnits per call, so each conversion follows the current range.
float cutToUnit (float cutDb) { return CutUnits() (cutDb); }

CutUnits::CutUnits()
{
    const float stored = cutScaleRange();
    // Held at 1 or more so the divisor stays positive; the default range 71 gives log1p (11.83),
    // about 2.55.
    range = stored > 1.0f ? stored : 1.0f;
    divisor = std::log1p (range / 6.0f);
}

float CutUnits::operator() (float cutDb) const
{
    // Cuts at or below 0 map to 0 and cuts past the range to 1; with range 71, 6 dB gives ln 2 /
    // 2.55, about 0.27.
    const float cut = cutDb > 0.0f ? (cutDb < range ? cutDb : range) : 0.0f;
    return std::log1p (cut / 6.0f) / divisor;
}

juce::Rectangle<float> cutArea (juce::Rectangle<float> plot, float c)
{
    // Starts 3c below the plot's top and is 5.2c shorter, never under 1 pixel high.
    return { plot.getX(), plot.getY() + 3.0f * c, plot.getWidth(), std::max (1.0f, plot.getHeight() - 5.2f * c) };
}

void CutScale::render (juce::Rectangle<int> bounds, float scale, juce::uint64 key,
                       const std::function<void (juce::Graphics&)>& draw)
{
    ++renders;
    // A cleared image of bounds times scale, at least 1 by 1; the transform shifts bounds to the
    // origin and then scales, so the drawing lambda works in editor coordinates.
    cache = juce::Image (juce::Image::ARGB, std::max (1, nearest (bounds.getWidth() * (double) scale)),
                         std::max (1, nearest (bounds.getHeight() * (double) scale)), true, juce::SoftwareImageType());
    {
        juce::Graphics g (cache);
        g.addTransform (
            juce::AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY()).scaled (scale));
        draw (g);
    }
    cacheKey = key;

    // Per band of rows, the columns from the first to the last pixel with ink: most of the image
    // (the gaps between the labels) is transparent.
    inkAreas.clear();
    inkParts.clear();
    // The last band may hold fewer than 8 rows; bands with no ink add no part.
    constexpr int bandRows = 8;
    const juce::Image::BitmapData data (cache, juce::Image::BitmapData::readOnly);
    for (int top = 0; top < data.height; top += bandRows)
    {
        int low = data.width, high = -1;
        const int bottom = std::min (data.height, top + bandRows);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < data.width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y))[x].getNativeARGB() != 0)
                {
                    low = std::min (low, x);
                    high = std::max (high, x);
                }
        if (high >= low)
        {
            inkAreas.push_back ({ low, top, high - low + 1, bottom - top });
            // Made here, not per paint: each clipped image allocates.
            inkParts.push_back (cache.getClippedImage (inkAreas.back()));
        }
    }
}

void CutScale::drawCache (juce::Graphics& g, juce::Rectangle<int> bounds, float scale, float opacity) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Only the parts with ink where each lands on whole physical pixels as in the whole image (the
    // frame's scale is this one, a power of two) and at full opacity (faded, JUCE blends the first
    // pixel of each run a step stronger than the rest, so parts would differ at their left edges);
    // transparent pixels change nothing.
    const bool parts = opacity >= 1.0f && (scale == 1.0f || scale == 2.0f || scale == 4.0f)
        && g.getInternalContext().getPhysicalPixelScaleFactor() == scale;
    if (! parts)
    {
        // Fallback: the whole image, scaled back by 1/scale and placed at the bounds' corner.
        g.drawImageTransformed (
            cache,
            juce::AffineTransform::scale (1.0f / scale).translated ((float) bounds.getX(), (float) bounds.getY()));
        return;
    }
    for (size_t i = 0; i < inkAreas.size(); ++i)
    {
        const auto& area = inkAreas[i];
        // Each part sits at its band's image offset over scale; at scale 2 a part starting at
        // image x 40 lands 20 editor pixels right of bounds.
        g.drawImageTransformed (inkParts[i],
                                juce::AffineTransform::scale (1.0f / scale)
                                    .translated ((float) bounds.getX() + (float) area.getX() / scale,
                                                 (float) bounds.getY() + (float) area.getY() / scale));
    }
}

void CutScale::paint (juce::Graphics& g, juce::Rectangle<float> plot, float width, float scale, bool needle,
                      const Palette& palette, float visibility)
{
    // Width and scale lead both keys, so a resize or a new scale renders again.
    const float c = pictureUnitC (width), u = width / 1200.0f;
    const float range = std::max (1.0f, cutScaleRange());
    const auto head = juce::String (juce::roundToInt (width)) + "|" + juce::String (scale, 3) + "|";

    if (needle)
    {
        // A scale too faint to see draws nothing and leaves the cache alone.
        if (visibility <= 0.002f)
            return;
        juce::Rectangle<float> boxes;
        for (const float t : needleTicks)
            boxes = boxes.isEmpty() ? scaleTextArea (plot, c, t) : boxes.getUnion (scaleTextArea (plot, c, t));
        // The union of the three label boxes, padded by 2.4 units and rounded outward to whole
        // pixels.
        const auto bounds = boxes.expanded (2.4f * u).getSmallestIntegerContainer();
        const auto text = "skin16|" + head + juce::String (needleLabel.getARGB()) + "|" + juce::String (bounds.getX())
            + " " + juce::String (bounds.getY()) + " " + juce::String (bounds.getWidth()) + " "
            + juce::String (bounds.getHeight()) + "|1|1|" + juce::String (range, 2) + "|1";
        const auto key = (juce::uint64) text.hashCode64();
        // Renders only on a new key or an invalid image; otherwise the cached image is reused.
        if (key != cacheKey || ! cache.isValid())
            render (bounds, scale, key,
                    [&] (juce::Graphics& ig)
                    {
                        for (const float t : needleTicks)
                            drawSkinText (ig, scaleTextArea (plot, c, t), "-" + juce::String ((int) t), 11.0f * u,
                                          1.0f * u, needleLabel, juce::Justification::centredRight, true);
                    });
        // Drawn at the view's visibility, so the per-part path runs only while fully visible.
        drawCache (g, bounds, scale, visibility);
        return;
    }

    const auto area = cutArea (plot, c);
    const float top = area.getY(), height = area.getHeight(), right = plot.getRight();
    // A strip 86.4 units wide at the plot's right, from 24 units above the cut area to 12 units
    // below it.
    const auto bounds = juce::Rectangle<float> (right - 86.4f * u, top - 24.0f * u, 86.4f * u, 36.0f * u + height)
                            .getSmallestIntegerContainer();
    const auto colour = paletteColour5 (palette);
    const auto text = head + juce::String (colour.getARGB()) + "|1|" + juce::String (8 * bounds.getHeight()) + "|1|"
        + juce::String (range, 2);
    const auto key = (juce::uint64) text.hashCode64();
    if (key != cacheKey || ! cache.isValid())
        render (bounds, scale, key,
                [&] (juce::Graphics& ig)
                {
                    using Standalone::FxUnitEditor;
                    // At least one physical pixel thick at any scale.
                    const float mark = std::max (0.72f * u, 1.0f / scale);
                    for (const float t : domeTicks)
                    {
                        // 0 dB maps to the cut area's top and the range to its bottom, along the
                        // same curve as the cut bars.
                        const float y = top + cutToUnit (t) * height;
                        ig.setColour (colour.withAlpha (0.55f));
                        ig.fillRect (juce::Rectangle<float> (right - 16.8f * u, y, 16.8f * u, mark));
                        FxUnitEditor::drawPixelText (ig, { right - 62.4f * u, y - 9.6f * u, 43.2f * u, 19.2f * u },
                                                     "-" + juce::String ((int) t), std::max (8.436f * u, 5.5f),
                                                     colour.withAlpha (0.95f), juce::Justification::centredRight);
                    }
                    // Above the FROZEN tag's line and the cut area, where no cut bar reaches it.
                    FxUnitEditor::drawPixelText (
                        ig, { right - 84.0f * u, plot.getY() + 13.2f * u, 84.0f * u, 13.2f * u }, "CUT DB",
                        std::max (7.548f * u, 5.5f), colour.withAlpha (0.95f), juce::Justification::centredRight);
                });
    // Always full opacity, so the per-part path can apply.
    drawCache (g, bounds, scale, 1.0f);
}
}  // namespace Wembrix::UI
