// The skin16 look's ten fixed colours, the mapping from palette colours to them, and the small
// colour functions painters share.
#pragma once

#include "look/Palette.h"

namespace Wembrix::UI
{
// Red, green and blue as floats 0..1.
struct Rgb
{
    float red, green, blue;
};

constexpr Rgb rgbFromBytes (int r, int g, int b) { return { r / 255.0f, g / 255.0f, b / 255.0f }; }

struct SkinColours
{
    Rgb skinGround = rgbFromBytes (0x18, 0x1a, 0x15);
    Rgb skinShadow = rgbFromBytes (0x50, 0x54, 0x49);
    Rgb skinSage = rgbFromBytes (0x95, 0x9c, 0x88);
    Rgb skinInk = rgbFromBytes (0xe4, 0xe5, 0xe1);
    Rgb skinAmber = rgbFromBytes (0xd8, 0xb9, 0x4a);
    Rgb skinInkMid = rgbFromBytes (0xc0, 0xc4, 0xb9);
    Rgb skinInkDim = rgbFromBytes (0x73, 0x7c, 0x69);
    Rgb skinSlate = rgbFromBytes (0x4a, 0x4e, 0x43);
    Rgb skinEmber = rgbFromBytes (0xd8, 0x6f, 0x2e);
    Rgb skinStraw = rgbFromBytes (0xec, 0xe8, 0x9a);
};

// What the look reads of an editor's colours: its palette (old look) and its skin colours.
struct LookColours
{
    Palette palette = makePalette();
    SkinColours skin;
};

// Each component x becomes trunc(x * 255 + 0.5) clamped to 0..255 (NaN gives 0).
juce::Colour colourFromFloats (float red, float green, float blue, float alpha);
juce::Colour colourFromFloats (Rgb rgb, float alpha);
Rgb toRgbFloats (juce::Colour colour);

// The skin colour standing in for a palette colour in the skin16 look; other colours pass through.
juce::Colour skinColourFor (const LookColours& look, juce::Colour colour);

// Pulls a colour up to three quarters of the way toward skinSage scaled to the colour's own
// luminance; amount 0 or less (or NaN) leaves it as it is.
Rgb tintKeepingLuminance (const SkinColours& skin, Rgb rgb, float amount);
}  // namespace Wembrix::UI
