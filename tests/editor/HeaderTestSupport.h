// An editor on a fake clock at a chosen width, and drawing one of its layers into an image of the
// editor's size, for the header, about box and tooltip tests.
#pragma once

#include "EditorTestSupport.h"
#include "editor/EditorSize.h"

namespace Wembrix::Testing
{
// A layer that draws with a function: a painter that is not itself a layer.
struct FunctionLayer : Hushwarden::EditorLayer
{
    explicit FunctionLayer (std::function<void (juce::Graphics&)> f) : draw (std::move (f)) {}
    void paint (juce::Graphics& g) override { draw (g); }
    std::function<void (juce::Graphics&)> draw;
};

// A layer of rig's editor drawn over an opaque black ground at scale physical pixels per logical
// pixel.
inline juce::Image drawLayer (EditorRig& rig, Hushwarden::EditorLayer& layer, float scale = 1.0f)
{
    const int w = rig.editor->getWidth(), h = rig.editor->getHeight();
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (scale));
    rig.editor->getContext().physicalScale = scale;
    layer.paint (g);
    return image;
}

struct SizedRig : EditorRig
{
    explicit SizedRig (int width = 1200) { editor->setSize (width, Hushwarden::EditorSize::heightFor (width, true)); }

    Hushwarden::EditorContext& context() { return editor->getContext(); }
    Hushwarden::EditorState& state() { return editor->getState(); }
    void setNow (double t) { clock.now = t; }

    juce::Image draw (Hushwarden::EditorLayer& layer, float scale = 1.0f) { return drawLayer (*this, layer, scale); }
};

// The brightest pixel of a rectangle (in image pixels).
inline juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best = juce::Colours::black;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                best = image.getPixelAt (x, y);
    return best;
}

inline bool closeColour (juce::Colour a, juce::uint32 rgb, int tolerance = 2)
{
    const juce::Colour b (0xff000000 | rgb);
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
}  // namespace Wembrix::Testing
