// RGB copies of opaque cached images, and opaque images copied straight into the frame.
#include "look/OpaqueCopy.h"

#include "look/RendererTarget.h"

#include <cstring>

namespace Wembrix::UI
{
// RGB and single-channel images report false, so only ARGB images get copies. Every pixel is read,
// but follow pays this once per image.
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

void OpaqueCopy::follow (const juce::Image& image)
{
    // juce::Image compares equal when the handles share pixel data. A different image resets the
    // flag and drops the old copy.
    if (image != source)
    {
        source = image;
        opaque = isFullyOpaque (image);
        copy = {};
    }
}

bool OpaqueCopy::isOpaque (const juce::Image& image)
{
    follow (image);
    return opaque;
}

const juce::Image& OpaqueCopy::of (const juce::Image& image)
{
    follow (image);
    // The copy is made lazily, the first time an opaque image is asked for.
    if (opaque && ! copy.isValid())
    {
        // Premultiplied pixels of alpha 255 hold their colour as it is: the copy is exact.
        copy = juce::Image (juce::Image::RGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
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
    // A non-opaque image gets back the held source, which is the same image passed in.
    return opaque ? copy : source;
}

namespace
{
// RGB pixels as JUCE blends them onto ARGB ones: their colour, alpha 255.
void expandRow (juce::PixelARGB* out, const juce::PixelRGB* in, int count) noexcept
{
    for (int x = 0; x < count; ++x)
        out[x].set (in[x]);
}
}  // namespace

bool copyOpaqueStraight (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Point<int> at,
                         float scale)
{
    // An invalid image counts as UnknownFormat and is refused, as is any source part reaching
    // outside the image.
    const auto format = image.isValid() ? image.getFormat() : juce::Image::UnknownFormat;
    if ((format != juce::Image::ARGB && format != juce::Image::RGB) || ! image.getBounds().contains (source))
        return false;
    RendererTarget target;
    // A frame that doesn't qualify yields false, and the caller then draws the usual way.
    if (! target.find (g, scale))
        return false;
    // An empty clip or source draws nothing by either route, so this counts as done.
    if (target.clipEmpty() || source.isEmpty())
        return true;

    // Where the part lands in the target image, as JUCE's untransformed blit places it.
    const auto placed = source.withPosition (at - target.origin());
    const auto inImage = placed.getIntersection ({ target.width(), target.height() });
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const bool rgb = format == juce::Image::RGB;
    for (const auto& r : *target.clipRectangles())
    {
        const auto area = r.getIntersection (inImage);
        if (area.isEmpty())
            continue;
        // This is the source pixel under the area's top-left. With source at (10, 0), placed at
        // (5, 5) and area at (7, 6), it gives (12, 1).
        const int sx = source.getX() + area.getX() - placed.getX();
        const int sy = source.getY() + area.getY() - placed.getY();
        for (int y = 0; y < area.getHeight(); ++y)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*> (target.pixels() + (area.getY() + y) * target.lineStride())
                + area.getX();
            const auto* in = from.getPixelPointer (sx, sy + y);
            // RGB rows are widened to alpha 255. ARGB rows are copied as bytes because every alpha
            // is already 255.
            if (rgb)
                expandRow (out, reinterpret_cast<const juce::PixelRGB*> (in), area.getWidth());
            else
                std::memcpy (out, in, (size_t) area.getWidth() * 4);
        }
    }
    // The target is released only after every clip rectangle is written.
    target.release();
    return true;
}
}  // namespace Wembrix::UI
