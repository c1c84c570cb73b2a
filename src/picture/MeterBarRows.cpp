// NEEDLE meter bars' full rows, straight into the frame.
#include "picture/MeterBarRows.h"

#include "look/RendererTarget.h"

namespace Wembrix::UI
{
const juce::Image* MeterBarRows::columnFor (const juce::ColourGradient& gradient, juce::Rectangle<float> bar, int x,
                                            int offsetY, int rowsNeeded)
{
    // A cached column is reused only when the row offset and gradient match and it has at least
    // rowsNeeded rows.
    for (auto& c : columns)
        if (c.pixels.isValid() && c.offsetY == offsetY && c.pixels.getHeight() >= rowsNeeded && c.gradient == gradient)
            return &c.pixels;

    // On a miss the two slots are overwritten in turn, so two gradients used alternately both stay
    // cached.
    auto& c = columns[(size_t) nextColumn];
    nextColumn = (nextColumn + 1) % (int) columns.size();
    c.gradient = gradient;
    c.offsetY = offsetY;
    c.pixels = juce::Image (juce::Image::ARGB, 1, rowsNeeded, true, juce::SoftwareImageType());
    // The same translation in y as the frame's, so the gradient lands on the same rows; a vertical
    // gradient does not depend on x.
    juce::LowLevelGraphicsSoftwareRenderer renderer (c.pixels, { -x, offsetY }, { c.pixels.getBounds() });
    juce::Graphics g (renderer);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> ((float) x, bar.getY(), 1.0f, bar.getHeight()));
    return &c.pixels;
}

bool MeterBarRows::write (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> bar,
                          juce::Rectangle<int> block, const juce::Image& checker, juce::Point<int> checkerOrigin)
{
    // A vertical, opaque gradient is what makes each row one colour independent of the background;
    // every other case is left to JUCE's own drawing.
    if (! enabled || block.isEmpty() || ! checker.isValid() || checker.getFormat() != juce::Image::ARGB
        || gradient.point1.x != gradient.point2.x || ! gradient.isOpaque())
        return false;
    // Every checker pixel read below must lie inside the image, as no tiling is done here.
    if (! checker.getBounds().contains (block - checkerOrigin))
        return false;
    RendererTarget target;
    if (! target.find (g, 1.0f))
        return false;
    // An empty clip draws nothing, which is already what JUCE would draw, so the block counts as
    // handled.
    if (target.clipEmpty())
        return true;

    // Image pixels are logical pixels plus offset.
    const auto offset = -target.origin();
    const auto placed = (block + offset).getIntersection ({ target.width(), target.height() });
    if (placed.isEmpty())
        return true;
    // Asking for placed.getBottom() rows makes every image row y in the loop below a valid row of
    // the column.
    const auto* column = columnFor (gradient, bar, block.getX(), offset.y, placed.getBottom());
    const juce::Image::BitmapData rows (*column, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dots (checker, juce::Image::BitmapData::readOnly);
    for (const auto& r : *target.clipRectangles())
    {
        const auto area = r.getIntersection (placed);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // The column is one pixel wide, so its pixel on row y is that row's gradient colour.
            const auto fill = *reinterpret_cast<const juce::PixelARGB*> (rows.getLinePointer (y));
            auto* out = reinterpret_cast<juce::PixelARGB*> (target.pixels() + y * target.lineStride()) + area.getX();
            const auto* in = reinterpret_cast<const juce::PixelARGB*> (
                dots.getPixelPointer (area.getX() - offset.x - checkerOrigin.x, y - offset.y - checkerOrigin.y));
            for (int x = 0; x < area.getWidth(); ++x)
            {
                auto p = fill;
                // The checker pixel is blended over the row colour, as JUCE's second fill would
                // draw it.
                p.blend (in[x]);
                out[x] = p;
            }
        }
    }
    // Counted only when pixels may have been written, not for an empty clip or placement.
    ++written;
    return true;
}
}  // namespace Wembrix::UI
