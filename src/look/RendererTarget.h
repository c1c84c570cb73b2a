// The image a juce::Graphics draws into, for painters that write their pixels straight into it
// instead of blending a canvas of their own there: only JUCE's software renderer drawing into a
// 32-bit ARGB image, with physical pixels placed on whole target pixels, qualifies.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace Wembrix::UI
{
class RendererTarget
{
public:
    using RendererState = juce::RenderingHelpers::SoftwareRendererSavedState;
    // The state g's software renderer draws with now: its image, transform and clip (nullptr when
    // g draws through another renderer).
    static RendererState* stateOf (juce::Graphics& g);
    // A state's clip as the rectangles it is, in image pixels (nullptr when it has no clip or
    // another kind of region).
    static const juce::RectangleList<int>* rectanglesOf (const RendererState& state);

    // Looks at what g draws into now (its current clip, transform and layer), for a painter whose
    // physical pixels are logical pixels times scale. False when g cannot be written directly.
    bool find (juce::Graphics& g, float scale);

    // Lets go of the image (done with it for this paint).
    void release() noexcept
    {
        data.reset();
        clip = nullptr;
    }

    // Whether every pixel of area (absolute physical pixels) lies inside the image and the clip.
    bool covers (juce::Rectangle<int> area) const;
    // Nothing would be drawn at all (the clip is empty).
    bool clipEmpty() const noexcept { return clip == nullptr; }
    // The clip's rectangles in image pixels (nullptr when the clip is empty).
    const juce::RectangleList<int>* clipRectangles() const noexcept { return clip; }

    uint8_t* pixels() const noexcept { return data->data; }
    int lineStride() const noexcept { return data->lineStride; }
    int width() const noexcept { return data->width; }
    int height() const noexcept { return data->height; }
    // The absolute physical pixel that the image's pixel (0, 0) shows.
    juce::Point<int> origin() const noexcept { return -offset; }

private:
    std::optional<juce::Image::BitmapData> data;
    juce::Point<int> offset;  // image pixel of absolute physical pixel (0, 0)
    const juce::RectangleList<int>* clip = nullptr;  // in image pixels; the renderer's own, read only
};
}  // namespace Wembrix::UI
