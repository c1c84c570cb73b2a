// Layers baked onto the background art.
#include "look/BakedLayers.h"

#include "look/ImageEffects.h"
#include "look/OpaqueCopy.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The physical pixel a logical coordinate falls on, when it falls on one.
bool wholePixel (float logical, float scale, int& pixel)
{
    const float p = logical * scale;
    pixel = std::isfinite (p) ? (int) std::lround (p) : 0;
    return std::isfinite (p) && std::abs (p - (float) pixel) < 0.01f;
}
}  // namespace

bool artDrawnAsIs (const BackgroundArtImage& art, int width, int height, float scale)
{
    return art.image.isValid() && art.width == width && art.height == height && std::abs (art.scale - scale) < 0.001f;
}

void queueLayer (std::vector<PlacedLayer>& layers, const juce::Image& image, juce::Point<float> origin, float alpha)
{
    if (image.isValid() && alpha > 0.0f)
        layers.push_back ({ image, origin, std::min (alpha, 1.0f) });
}

bool BakedLayers::draw (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art,
                        float scale)
{
    // Drawn one to one: resampled, the baked image would not give the blends' pixels.
    const bool current = prepare (layers, art, scale, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! current
        || ! std::all_of (reserved.begin(), reserved.end(),
                          [this] (const juce::Rectangle<int>& r) { return coveredInside.containsRectangle (r); }))
        fillReserved (g, art.image, scale);
    reserved.clear();
    drewBaked = current;
    if (! current)
        return false;

    // Only where a layer lies: between them the frame may show more than the art (what was drawn
    // before), which the baked image does not hold.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (const auto& part : covered)
        if (! (bakedOpaque && copyOpaqueStraight (g, baked, part - bakedAt, part.getPosition(), scale)))
            g.drawImageTransformed (baked.getClippedImage (part - bakedAt),
                                    juce::AffineTransform::scale (1.0f / scale)
                                        .translated ((float) part.getX() / scale, (float) part.getY() / scale),
                                    false);
    return true;
}

const juce::RectangleList<int>& BakedLayers::reserveCopiedAreas()
{
    reserved.clear();
    // Rectangle by rectangle into the kept storage: assigning the list would allocate every frame.
    if (drewBaked)
        for (const auto& area : coveredInside)
            reserved.addWithoutMerging (area);
    return reserved;
}

void BakedLayers::fillReserved (juce::Graphics& g, const juce::Image& artImage, float scale)
{
    if (reserved.isEmpty() || ! artImage.isValid())
        return;
    // The background's own copy of the art, into the areas it left out.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (reserved);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (artImage, juce::AffineTransform::scale (1.0f / scale), false);
}

bool BakedLayers::prepare (const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art, float scale,
                           float frameScale)
{
    std::vector<Source> wanted;
    wanted.reserve (layers.size());
    juce::Rectangle<int> area;
    bool bakeable = ! layers.empty() && art.image.isValid() && std::abs (art.scale - scale) < 0.001f
        && std::abs (frameScale - scale) < 0.001f;
    for (const auto& layer : layers)
    {
        Source s { layer.image, {} };
        bakeable = bakeable && layer.image.isValid() && layer.alpha >= 1.0f
            && wholePixel (layer.origin.x, scale, s.at.x) && wholePixel (layer.origin.y, scale, s.at.y);
        if (! bakeable)
            break;
        const juce::Rectangle<int> bounds (s.at.x, s.at.y, layer.image.getWidth(), layer.image.getHeight());
        area = area.isEmpty() ? bounds : area.getUnion (bounds);
        wanted.push_back (std::move (s));
    }
    bakeable = bakeable && art.image.getBounds().contains (area);

    const bool current = bakeable && baked.isValid() && art.image == this->art && wanted == sources
        && area.getPosition() == bakedAt && baked.getBounds() == area.withZeroOrigin();
    if (! current)
    {
        // A set that changed since the last frame may change again on the next: blended for now.
        const bool steady = bakeable && wanted == lastFrame && art.image == lastArt;
        lastFrame = std::move (wanted);
        lastArt = art.image;
        if (! steady)
            return false;

        // ARGB, so that its opaque rows go into an ARGB frame as they are.
        baked = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics b (baked);
            b.drawImageAt (art.image.getClippedImage (area), 0, 0);
            for (const auto& s : lastFrame)
                b.drawImageAt (s.image, s.at.x - area.getX(), s.at.y - area.getY());
        }
        bakedOpaque = isFullyOpaque (baked);
        this->art = art.image;
        sources = lastFrame;
        bakedAt = area.getPosition();
        covered.clear();
        coveredInside.clear();
        for (const auto& s : sources)
        {
            const juce::Rectangle<int> part (s.at.x, s.at.y, s.image.getWidth(), s.image.getHeight());
            covered.add (part);
            // The whole logical pixels inside the part: what a clip in logical pixels can leave out.
            const auto inside = juce::Rectangle<float>::leftTopRightBottom (
                std::ceil ((float) part.getX() / scale), std::ceil ((float) part.getY() / scale),
                std::floor ((float) part.getRight() / scale), std::floor ((float) part.getBottom() / scale));
            if (! inside.isEmpty())
                coveredInside.add (inside.toNearestInt());
        }
        ++made;
    }
    return true;
}

void BakedLayers::drawOrBlend (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage* art,
                               float scale)
{
    if (art != nullptr && draw (g, layers, *art, scale))
        return;
    if (art == nullptr)
    {
        // The frame does not show the art as it is, so the background left nothing out for these.
        jassert (reserved.isEmpty());
        fillReserved (g, this->art, scale);
        reserved.clear();
        drewBaked = false;
    }
    for (const auto& layer : layers)
        drawCachedLayer (g, layer.image, layer.origin, scale, layer.alpha);
}
}  // namespace Wembrix::UI
