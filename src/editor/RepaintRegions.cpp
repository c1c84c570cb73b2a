// The regions a frame tick repaints.
#include "editor/RepaintRegions.h"

#include "editor/HeaderGeometry.h"
#include "picture/MeterLayout.h"
#include "picture/PictureAxes.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Logical pixels per design unit, the design being 1200 units wide: an 800-pixel editor gives
// about 0.667.
float unitOf (int width) { return (float) width / 1200.0f; }
}  // namespace

juce::Rectangle<int> headerArea (int width)
{
    // Rounded outward to whole pixels, so a header edge that falls inside a pixel still gets that
    // pixel repainted.
    return juce::Rectangle<float> (0.0f, 0.0f, (float) width, HeaderUnits::height * unitOf (width))
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> pictureArea (int width)
{
    return UI::picturePanelBounds ((float) width).getSmallestIntegerContainer();
}

juce::Rectangle<int> meterArea (int width) { return UI::meterColumnRect ((float) width).getSmallestIntegerContainer(); }

juce::Rectangle<int> stripArea (int width, int height)
{
    // The strip is everything under the picture.
    const float top = UI::picturePanelBounds ((float) width).getBottom();
    // The height is clamped at zero: with height 400 and the picture ending at 450, the strip is
    // empty rather than negative.
    return juce::Rectangle<float> (0.0f, top, (float) width, std::max (0.0f, (float) height - top))
        .getSmallestIntegerContainer();
}

const juce::RectangleList<int>& RepaintRegions::whole (int width, int height, PartSignatures now)
{
    // Recording what a full repaint shows lets the next audioOnly tick skip the header and strip
    // when nothing in them changed.
    asked = now;
    known = true;
    region.clear();
    region.add ({ 0, 0, width, height });
    return region;
}

const juce::RectangleList<int>& RepaintRegions::audioOnly (int width, int height, PartSignatures now)
{
    const juce::Rectangle<int> editor (0, 0, width, height);
    region.clear();
    // Each area is clipped to the editor, so nothing outside the window is requested.
    region.add (pictureArea (width).getIntersection (editor));
    region.add (meterArea (width).getIntersection (editor));
    // Before any signatures are recorded, the header and strip are always included, since nothing
    // says what they last drew.
    if (! known || now.header != asked.header)
        region.add (headerArea (width).getIntersection (editor));
    if (! known || now.strip != asked.strip)
        region.add (stripArea (width, height).getIntersection (editor));
    // Stored only after the comparison, so a moved signature repaints its part once and later
    // ticks with the same signature skip it.
    asked = now;
    known = true;
    return region;
}
}  // namespace Wembrix::Hushwarden
