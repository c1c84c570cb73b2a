// Colour conversions and the palette-to-skin mapping of the skin16 look.
#include "look/SkinColours.h"

#include <algorithm>

namespace Wembrix::UI
{
namespace
{
// Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The
// negated test sends NaN to 0 along with values at or below zero. A value of 1.0 gives 255.5,
// which the upper clamp turns into 255.
juce::uint8 toByte (float x)
{
    const float v = x * 255.0f + 0.5f;
    if (! (v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : (juce::uint8) (int) v;
}

// Alpha is ignored, so a palette colour used at any transparency still matches its skin
// replacement.
bool sameRgb (juce::Colour a, juce::Colour b)
{
    return a.getRed() == b.getRed() && a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
}

Rgb scaled (Rgb c, float k) { return { c.red * k, c.green * k, c.blue * k }; }

// These are the Rec. 709 luma weights, applied directly to the stored 0..1 components.
float luminance (Rgb c) { return 0.2126f * c.red + 0.7152f * c.green + 0.0722f * c.blue; }
}  // namespace

juce::Colour colourFromFloats (float red, float green, float blue, float alpha)
{
    return juce::Colour (toByte (red), toByte (green), toByte (blue), alpha);
}

juce::Colour colourFromFloats (Rgb rgb, float alpha) { return colourFromFloats (rgb.red, rgb.green, rgb.blue, alpha); }

Rgb toRgbFloats (juce::Colour colour)
{
    return { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue() };
}

juce::Colour skinColourFor (const LookColours& look, juce::Colour colour)
{
    const auto& p = look.palette;
    const auto& s = look.skin;
    const float alpha = colour.getFloatAlpha();
    if (sameRgb (colour, p.text))
    {
        // Text alpha picks a shade of ink instead of being kept. For example, text at alpha 0.6
        // becomes opaque skinInkMid.
        const Rgb ink = alpha >= 0.85f ? s.skinInk : (alpha >= 0.5f ? s.skinInkMid : s.skinInkDim);
        return colourFromFloats (ink, 1.0f);
    }
    if (sameRgb (colour, p.accent))
        return colourFromFloats (s.skinAmber, alpha);
    if (sameRgb (colour, p.accentDeep))
        return colourFromFloats (scaled (s.skinAmber, 0.85f), alpha);
    if (sameRgb (colour, p.dim))
        return colourFromFloats (s.skinInkDim, alpha);
    if (sameRgb (colour, p.panel))
        return colourFromFloats (s.skinGround, alpha);
    // The tests run in order, so if two palette entries share an RGB value, the earlier test
    // decides.
    return colour;
}

Rgb tintKeepingLuminance (const SkinColours& skin, Rgb rgb, float amount)
{
    if (! (amount > 0.0f))
        return rgb;
    // k scales sage to this colour's luminance, with a floor that avoids dividing by zero for a
    // black sage. For example, at half of sage's luminance with amount 1, k is 0.5 and t is 0.75,
    // so each channel becomes 0.375 × sage + 0.25 × own.
    const float k = luminance (rgb) / std::max (luminance (skin.skinSage), 0.0001f);
    const float t = std::min (amount, 1.0f) * 0.75f;
    const auto mix = [&] (float sage, float own) { return (k * sage) * t + own * (1.0f - t); };
    return { mix (skin.skinSage.red, rgb.red), mix (skin.skinSage.green, rgb.green),
             mix (skin.skinSage.blue, rgb.blue) };
}
}  // namespace Wembrix::UI
