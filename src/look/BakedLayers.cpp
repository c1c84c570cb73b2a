// Layers baked onto the background art.
#include "look/BakedLayers.h"

#include "look/ImageEffects.h"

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
    std::vector<Source> wanted;
    wanted.reserve (layers.size());
    juce::Rectangle<int> area;
    // Drawn one to one: resampled, the baked image would not give the blends' pixels.
    const float frameScale = g.getInternalContext().getPhysicalPixelScaleFactor();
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

        baked = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        {
            juce::Graphics b (baked);
            b.drawImageAt (art.image.getClippedImage (area), 0, 0);
            for (const auto& s : lastFrame)
                b.drawImageAt (s.image, s.at.x - area.getX(), s.at.y - area.getY());
        }
        this->art = art.image;
        sources = lastFrame;
        bakedAt = area.getPosition();
        covered.clear();
        for (const auto& s : sources)
            covered.add ({ s.at.x, s.at.y, s.image.getWidth(), s.image.getHeight() });
        ++made;
    }

    // Only where a layer lies: between them the frame may show more than the art (what was drawn
    // before), which the baked image does not hold.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (const auto& part : covered)
        g.drawImageTransformed (baked.getClippedImage (part - bakedAt),
                                juce::AffineTransform::scale (1.0f / scale)
                                    .translated ((float) part.getX() / scale, (float) part.getY() / scale),
                                false);
    return true;
}

void BakedLayers::drawOrBlend (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage* art,
                               float scale)
{
    if (art != nullptr && draw (g, layers, *art, scale))
        return;
    for (const auto& layer : layers)
        drawCachedLayer (g, layer.image, layer.origin, scale, layer.alpha);
}
}  // namespace Wembrix::UI
