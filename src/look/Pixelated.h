// Coarse-pixel rendering: any drawing becomes a grid of cells that are either fully on in one
// colour or off, with an ordered dither for soft edges. Message thread (scratch is per thread).
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace Wembrix::UI
{
// Each kind of drawing keeps its own scratch image and its own painter image.
enum class PixelatedKind
{
    meterLayer,
    pixelText,
    bandMenuStroke,
};

// Draws in area coordinates, in white or grey on a cleared image.
using PixelatedDrawing = std::function<void (juce::Graphics&)>;

// The 16 x 16 Bayer index matrix, row-major, values 0..255.
const std::array<int, 256>& ditherMatrix();

// Renders drawing over area into output, one output pixel per cell of pixelSize units.
// supersample 0 or less picks round(pixelSize) clamped to 1..16.
void renderPixelated (PixelatedKind kind, juce::Image& output, juce::Rectangle<float> area, float pixelSize,
                      const PixelatedDrawing& drawing, int supersample, bool dither, juce::Colour colour);

// The coarse grid of renderPixelated: columns and rows for an area and pixel size.
juce::Point<int> pixelatedGridSize (juce::Rectangle<float> area, float pixelSize);
// The supersample renderPixelated uses for a requested one.
int pixelatedSupersample (float pixelSize, int requested);

class Skin
{
public:
    Skin() = delete;

    // Renders with renderPixelated into the kind's process-wide image and draws it stretched over
    // area, nearest neighbour.
    static void paintPixelated (juce::Graphics& g, PixelatedKind kind, juce::Rectangle<float> area, float pixelSize,
                                const PixelatedDrawing& drawing, int supersample, bool dither, juce::Colour colour);
};
}  // namespace Wembrix::UI
