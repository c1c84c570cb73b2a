// The note-card area snapshot.
#include "picture/PictureAreaSnapshot.h"

#include "look/ImageEffects.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The previous card over the new copy at weight h (0..256), per channel byte of premultiplied ARGB.
void blendPrevious (juce::Image& copy, const juce::Image& previous, int h)
{
    const juce::Image::BitmapData older (previous, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData newer (copy, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < newer.height; ++y)
    {
        const auto* o = older.getLinePointer (y);
        auto* n = newer.getLinePointer (y);
        for (int x = 0; x < newer.width; ++x, o += older.pixelStride, n += newer.pixelStride)
        {
            const int alphaOld = reinterpret_cast<const juce::PixelARGB*> (o)->getAlpha();
            // A premultiplied "over": the new pixel keeps 255 minus the old alpha scaled by h.
            // E.g. with h 128 and an opaque old pixel, keep is 127, and new 200 over old 100 gives
            // 100 + 50 = 150.
            const int keep = 255 - ((h * alphaOld + 128) >> 8);
            for (int b = 0; b < 4; ++b)
                n[b] = (juce::uint8) std::min (255, (n[b] * keep + 127) / 255 + ((h * o[b] + 128) >> 8));
        }
    }
}
}  // namespace

juce::Rectangle<int> pictureAreaPanel (int editorWidth)
{
    const float u = (float) editorWidth / 1200.0f;
    // The panel grows by 2% of the editor width on every side around a rectangle scaled to a
    // 1200-wide editor.
    const float grow = 2.0f * (float) editorWidth / 100.0f;
    return juce::Rectangle<float> (24.0f * u, 62.0f * u, 1044.0f * u, 544.0f * u)
        .expanded (grow)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> pictureAreaRegion (int editorWidth, float scale)
{
    const float u = (float) editorWidth / 1200.0f;
    const auto panel = pictureAreaPanel (editorWidth);
    // Converts the card area into pixels relative to the panel's origin, at the given scale.
    return juce::Rectangle<float> ((736.0f * u - (float) panel.getX()) * scale,
                                   (112.0f * u - (float) panel.getY()) * scale, 308.0f * u * scale, 478.0f * u * scale)
        .getSmallestIntegerContainer();
}

void snapshotPictureArea (PictureAreaSnapshot& snapshot, const PictureAreaSources& sources)
{
    // The last image is kept as previous so the next layered copy can crossfade from it.
    snapshot.previous = snapshot.image;
    snapshot.image = {};
    const auto region = pictureAreaRegion (sources.editorWidth, sources.scale);
    // A source is usable only when it is ARGB and fully covers the region.
    const auto holds = [&] (const juce::Image& image)
    { return image.isValid() && image.isARGB() && image.getBounds().contains (region); };

    if (snapshot.layered && holds (sources.browserComposite))
    {
        snapshot.image = copyImageRegion (region, sources.browserComposite);
        const auto& old = snapshot.previous;
        if (old.isValid() && snapshot.crossFade < 1.0f && old.isARGB() && old.getBounds() == snapshot.image.getBounds())
        {
            // Blends only when the previous card has the same size and crossFade is below 1; e.g.
            // crossFade 0.25 gives h 192.
            const int h = std::clamp ((int) std::lround ((1.0f - snapshot.crossFade) * 256.0f), 0, 256);
            blendPrevious (snapshot.image, old, h);
        }
    }
    else if (holds (sources.panelImage))
    {
        snapshot.image = copyImageRegion (region, sources.panelImage);
    }
    // The region is recorded even when neither source qualifies and the image stays empty.
    snapshot.region = region;
    ++snapshot.taken;
}
}  // namespace Wembrix::UI
