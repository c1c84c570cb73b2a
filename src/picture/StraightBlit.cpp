// Finding the frame pixels a plain image blit would draw.
#include "picture/StraightBlit.h"

#include "look/RendererTarget.h"

#include <cmath>

namespace Wembrix::UI
{
juce::RenderingHelpers::SoftwareRendererSavedState* StraightBlit::frameState (juce::Graphics& g,
                                                                              const juce::RectangleList<int>*& clip)
{
    auto* found = RendererTarget::stateOf (g);
    if (found == nullptr)
        return nullptr;
    clip = RendererTarget::rectanglesOf (*found);
    const auto format = found->image.getFormat();
    return clip != nullptr && (format == juce::Image::ARGB || format == juce::Image::RGB) ? found : nullptr;
}

bool StraightBlit::open (juce::Graphics& g, const juce::AffineTransform& transform, int width, int height)
{
    data.reset();
    const juce::RectangleList<int>* clip = nullptr;
    auto* found = frameState (g, clip);
    if (found == nullptr || width <= 0 || height <= 0)
        return false;
    auto& state = *found;
    const auto format = state.image.getFormat();
    // The blit draws at the fill colour's alpha: only full opacity is a plain blend of each pixel.
    if (state.fillType.colour.getAlpha() != 255)
        return false;

    // The renderer's own test and rounding for drawing an image without resampling.
    const auto t = state.transform.getTransformWith (transform);
    constexpr float tolerance = 0.002f;
    if (! (std::abs (t.mat01) < tolerance && std::abs (t.mat10) < tolerance && std::abs (t.mat00 - 1.0f) < tolerance
           && std::abs (t.mat11 - 1.0f) < tolerance))
        return false;
    const float x = t.getTranslationX(), y = t.getTranslationY();
    if (! (std::abs (x) < 1.0e6f && std::abs (y) < 1.0e6f))
        return false;
    int tx = (int) (x * 256.0f), ty = (int) (y * 256.0f);
    if (! (state.interpolationQuality == juce::Graphics::lowResamplingQuality || ((tx | ty) & 224) == 0))
        return false;
    tx = (tx + 128) >> 8;
    ty = (ty + 128) >> 8;
    const juce::Rectangle<int> area { tx, ty, width, height };
    // Fully inside the clip: the blit draws every pixel of the image, each at full coverage.
    if (! state.image.getBounds().contains (area) || ! clip->containsRectangle (area))
        return false;
    data.emplace (state.image, area.getX(), area.getY(), width, height, juce::Image::BitmapData::readWrite);
    rgb = format == juce::Image::RGB;
    return true;
}

void StraightBlit::blendRun (int x, int y, const juce::PixelARGB* pixels, int count) noexcept
{
    auto* p = data->getPixelPointer (x, y);
    if (rgb)
        for (int i = 0; i < count; ++i, p += data->pixelStride)
            reinterpret_cast<juce::PixelRGB*> (p)->blend (pixels[i]);
    else
    {
        // PixelARGB::blend (pixels[i]) written out on whole words, so that the compiler can do
        // several pixels at once: the same operations, so the same bytes.
        auto* d = reinterpret_cast<uint32_t*> (p);
        // PixelARGB is a packed struct in the Windows build, and GCC warns of any cast from a pointer
        // to it; the words are read as on Linux.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"
#endif
        const auto* s = reinterpret_cast<const uint32_t*> (pixels);
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif
        for (int i = 0; i < count; ++i)
        {
            const uint32_t source = s[i], dest = d[i];
            uint32_t rb = source & 0x00ff00ffu, ag = (source >> 8) & 0x00ff00ffu;
            const uint32_t alpha = 0x100u - (ag >> 16);
            rb += (((dest & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu;
            ag += ((((dest >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu;
            rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
            ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
            d[i] = rb | (ag << 8);
        }
    }
}
}  // namespace Wembrix::UI
