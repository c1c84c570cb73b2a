// Helpers for drawing tests of the look: images drawn with the software renderer, pixel probes,
// ink counts, a picture-mode guard and PNG snapshots under the build folder.
#pragma once

#include "look/LookMode.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace Wembrix::Testing
{
// A cleared ARGB software image of w x h drawn into by draw, at a display scale when given.
inline juce::Image drawnImage (int w, int h, const std::function<void (juce::Graphics&)>& draw, float scale = 1.0f,
                               juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Pixels whose alpha is above threshold.
inline int inkCount (const juce::Image& image, int threshold = 0, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > threshold ? 1 : 0;
    return n;
}

// Columns (left to right) holding at least one pixel with alpha above threshold.
inline std::vector<bool> inkColumns (const juce::Image& image, int threshold)
{
    std::vector<bool> columns ((size_t) image.getWidth(), false);
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight() && ! columns[(size_t) x]; ++y)
            columns[(size_t) x] = image.getPixelAt (x, y).getAlpha() > threshold;
    return columns;
}

// The bounds of every pixel with alpha above threshold; empty when there is none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int threshold = 0)
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

// An image's pixel bytes row by row, without row padding, so comparisons print where they differ.
inline std::vector<uint8_t> bytesOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < data.height; ++y)
        bytes.insert (bytes.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * data.pixelStride);
    return bytes;
}

// Two images of one size and format hold the same bytes.
inline bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;
    return true;
}

// Writes image as build/tests/<folderName>/name.png and returns the file.
inline juce::File writeSnapshot (const juce::Image& image, const juce::String& name,
                                 const juce::String& folderName = "look-snapshots")
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile (folderName);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

// Sets the process-wide picture mode for one scope.
class ScopedPictureMode
{
public:
    explicit ScopedPictureMode (int mode) : previous (UI::pictureMode) { UI::pictureMode = mode; }
    ~ScopedPictureMode() { UI::pictureMode = previous; }
    ScopedPictureMode (const ScopedPictureMode&) = delete;
    ScopedPictureMode& operator= (const ScopedPictureMode&) = delete;

private:
    int previous;
};
}  // namespace Wembrix::Testing
