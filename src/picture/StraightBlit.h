// Where a juce::Graphics would draw a whole image (drawImageTransformed or drawImage) as a plain
// blit, the frame's own pixels under the image: JUCE's software renderer drawing into an ARGB or
// RGB image at full opacity, the transform within the renderer's tolerance of a translation (so
// the image lands on whole pixels, unresampled), fully inside a rectangle clip. There each image
// pixel is blended onto one frame pixel with the renderer's own blend, so a painter can write the
// same bytes itself and skip what would change nothing. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace Wembrix::UI
{
class StraightBlit
{
public:
    // Looks at what g draws into now for an image of width x height drawn through transform
    // (image pixels to g's logical pixels). False when g's drawing would be anything but the plain
    // blit described above; then draw the image as before.
    bool open (juce::Graphics& g, const juce::AffineTransform& transform, int width, int height);
    // The state g's software renderer draws with when it draws into an ARGB or RGB image through a
    // clip of rectangles, with that clip; nullptr otherwise.
    static juce::RenderingHelpers::SoftwareRendererSavedState* frameState (juce::Graphics& g,
                                                                           const juce::RectangleList<int>*& clip);
    void close() noexcept { data.reset(); }
    bool isOpen() const noexcept { return data.has_value(); }

    // The ARGB frame pixel under image pixel (x, y), the next ones following it (nullptr on an RGB
    // frame).
    uint32_t* argbPixels (int x, int y) const noexcept
    {
        return rgb ? nullptr : reinterpret_cast<uint32_t*> (data->getPixelPointer (x, y));
    }
    // Blends a run of image pixels from (x, y) on.
    void blendRun (int x, int y, const juce::PixelARGB* pixels, int count) noexcept;
    // Sets the frame pixel under image pixel (x, y) to an opaque pixel (what its blend gives).
    void put (int x, int y, juce::PixelARGB opaque) noexcept
    {
        auto* p = data->getPixelPointer (x, y);
        if (rgb)
            reinterpret_cast<juce::PixelRGB*> (p)->set (opaque);
        else
            *reinterpret_cast<juce::PixelARGB*> (p) = opaque;
    }

private:
    std::optional<juce::Image::BitmapData> data;  // the frame pixels under the image
    bool rgb = false;
};
}  // namespace Wembrix::UI
