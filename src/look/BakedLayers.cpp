// Layers baked onto the background art.
#include "look/BakedLayers.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The physical pixel a logical coordinate falls on, when it falls on one.
bool wholePixel (float logical, float scale, int& pixel)
{
    const float p = logical * scale;
    pixel = (int) std::lround (p);
    return std::isfinite (p) && std::abs (p - (float) pixel) < 0.01f;
}
}  // namespace

bool artDrawnAsIs (const BackgroundArtImage& art, int width, int height, float scale)
{
    return art.image.isValid() && art.width == width && art.height == height && std::abs (art.scale - scale) < 0.001f;
}

bool BakedLayers::draw (juce::Graphics& g, const std::vector<PlacedLayer>& layers, const BackgroundArtImage& art,
                        float scale)
{
    if (layers.empty() || ! art.image.isValid() || std::abs (art.scale - scale) >= 0.001f)
        return false;
    std::vector<Source> wanted;
    wanted.reserve (layers.size());
    juce::Rectangle<int> area;
    for (const auto& layer : layers)
    {
        Source s { layer.image, {} };
        if (! layer.image.isValid() || ! wholePixel (layer.origin.x, scale, s.at.x)
            || ! wholePixel (layer.origin.y, scale, s.at.y))
            return false;
        const juce::Rectangle<int> bounds (s.at.x, s.at.y, layer.image.getWidth(), layer.image.getHeight());
        area = area.isEmpty() ? bounds : area.getUnion (bounds);
        wanted.push_back (std::move (s));
    }
    if (! art.image.getBounds().contains (area))
        return false;

    if (! (baked.isValid() && art.image == this->art && wanted == sources && area.getPosition() == bakedAt
           && baked.getBounds() == area.withZeroOrigin()))
    {
        baked = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        {
            juce::Graphics b (baked);
            b.drawImageAt (art.image.getClippedImage (area), 0, 0);
            for (const auto& s : wanted)
                b.drawImageAt (s.image, s.at.x - area.getX(), s.at.y - area.getY());
        }
        this->art = art.image;
        sources = std::move (wanted);
        bakedAt = area.getPosition();
        ++made;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        baked,
        juce::AffineTransform::scale (1.0f / scale).translated ((float) bakedAt.x / scale, (float) bakedAt.y / scale),
        false);
    return true;
}
}  // namespace Wembrix::UI
