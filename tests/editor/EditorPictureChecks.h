// Measures of a whole editor picture in design units (1200 wide), for the snapshot tests of the
// editor and of the command-line host.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace Wembrix::Testing
{
// The pixels of a design-unit rectangle of an editor picture.
template <typename Fn>
void forDesignArea (const juce::Image& image, juce::Rectangle<float> area, Fn&& fn)
{
    const float u = (float) image.getWidth() / 1200.0f;
    const auto pixels = (area * u).toNearestInt().getIntersection (image.getBounds());
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            fn (image.getPixelAt (x, y));
}

inline float meanBrightness (const juce::Image& image, juce::Rectangle<float> area)
{
    double sum = 0.0;
    int n = 0;
    forDesignArea (image, area, [&] (juce::Colour c) { sum += c.getBrightness(), ++n; });
    return n > 0 ? (float) (sum / n) : 0.0f;
}

inline float maxBrightness (const juce::Image& image, juce::Rectangle<float> area)
{
    float most = 0.0f;
    forDesignArea (image, area, [&] (juce::Colour c) { most = std::max (most, c.getBrightness()); });
    return most;
}

inline int distinctColours (const juce::Image& image, juce::Rectangle<float> area)
{
    std::set<juce::uint32> colours;
    forDesignArea (image, area, [&] (juce::Colour c) { colours.insert (c.getARGB()); });
    return (int) colours.size();
}

// Pixels of a design-unit area that differ between two pictures of the same size.
inline int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> area)
{
    const float u = (float) a.getWidth() / 1200.0f;
    const auto pixels = (area * u).toNearestInt().getIntersection (a.getBounds());
    int n = 0;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

inline bool isOpaque (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;
    return true;
}
}  // namespace Wembrix::Testing
