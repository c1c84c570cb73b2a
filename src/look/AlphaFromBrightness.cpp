// Alpha from brightness, in place.
#include "look/AlphaFromBrightness.h"

#include <algorithm>

namespace Wembrix::UI
{
// Zero-alpha pixels get alpha equal to their brightest channel, so every channel stays at or below
// alpha, as premultiplied ARGB requires.
void imageAlphaFromBrightness (bool skip, juce::Image& image)
{
    if (skip || ! image.isValid() || ! image.isARGB())
        return;
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        auto* p = data.getLinePointer (y);
        for (int x = 0; x < data.width; ++x, p += data.pixelStride)
        {
            auto& pixel = *reinterpret_cast<juce::PixelARGB*> (p);
            // A pixel with any alpha already has coverage and is left as it is.
            if (pixel.getAlpha() != 0)
                continue;
            const auto m = std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() });
            // Fully black zero-alpha pixels stay transparent.
            if (m != 0)
                pixel.setARGB (m, pixel.getRed(), pixel.getGreen(), pixel.getBlue());
        }
    }
}
}  // namespace Wembrix::UI
