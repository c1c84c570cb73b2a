// RGB copies of opaque cached images.
#include "look/OpaqueCopy.h"

namespace Wembrix::UI
{
bool isFullyOpaque (const juce::Image& image)
{
    if (! image.isValid() || ! image.isARGB())
        return false;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x)
            if (row[x].getAlpha() != 255)
                return false;
    }
    return true;
}

const juce::Image& OpaqueCopy::of (const juce::Image& image)
{
    if (image != source)
    {
        source = image;
        opaque = isFullyOpaque (image);
        copy = {};
        if (opaque)
        {
            // Premultiplied pixels of alpha 255 hold their colour as it is: the copy is exact.
            copy =
                juce::Image (juce::Image::RGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
            const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < from.height; ++y)
            {
                const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
                auto* out = to.getLinePointer (y);
                for (int x = 0; x < from.width; ++x)
                    reinterpret_cast<juce::PixelRGB*> (out + x * to.pixelStride)->set (in[x]);
            }
            ++made;
        }
    }
    return opaque ? copy : source;
}
}  // namespace Wembrix::UI
