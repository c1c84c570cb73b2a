// Shared helpers of the strip painters.
#include "look/StripLayers.h"

#include <cmath>

namespace Wembrix::UI
{
juce::String stripKeyText (const char* prefix, int width, float scale)
{
    // For example, prefix "knob", width 800 and scale 2 give "knob800|2.000".
    return juce::String (prefix) + juce::String (width) + "|" + juce::String (scale, 3);
}

juce::uint64 stripKeyHash (const juce::String& text) { return (juce::uint64) text.hashCode64(); }

Rgb mixRgb (Rgb a, Rgb b, float t)
{
    return { a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t };
}

juce::Colour opaque (Rgb rgb) { return colourFromFloats (rgb, 1.0f); }

juce::Image clearedLayerImage (juce::Rectangle<float> bounds, float scale)
{
    // Each side is rounded to physical pixels and kept within 1..16384, with non-finite values
    // giving 1. For example, 100.3 logical pixels at scale 2 become 201.
    const auto pixels = [scale] (float size)
    {
        const float p = std::round (size * scale);
        return std::isfinite (p) ? std::max (1, (int) std::min (p, 16384.0f)) : 1;
    };
    return juce::Image (juce::Image::ARGB, pixels (bounds.getWidth()), pixels (bounds.getHeight()), true,
                        juce::SoftwareImageType());
}

juce::AffineTransform layerTransform (juce::Point<float> origin, float scale)
{
    // The translation comes first, so origin maps to (0, 0). A point 10 logical pixels right of it
    // maps to 10 × scale.
    return juce::AffineTransform::translation (-origin.x, -origin.y).scaled (scale);
}

// The line is rounded to whole physical pixels. For example, scale 2 and unit 8 give 16 / 12 =
// 1.33, rounded to 1 physical pixel, which is 0.5 logical.
float hairline (float scale, float unit) { return std::max (1.0f, std::round (scale * unit / 12.0f)) / scale; }

bool isSoftwareRenderer (const juce::Graphics& g)
{
    // The test is on the concrete type of the context behind g.
    return dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) != nullptr;
}
}  // namespace Wembrix::UI
