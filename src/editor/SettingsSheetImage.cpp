// The settings sheet's content image.
#include "editor/SettingsSheetImage.h"

#include "editor/SheetImages.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Every cache key in this file is built as text and then folded into one unsigned 64-bit value
// through this hash.
juce::uint64 hashOf (const juce::String& text) { return (juce::uint64) text.hashCode64(); }
}  // namespace

juce::Rectangle<int> SettingsSheetImage::imageArea (int width)
{
    // One unit is width / 1200, since the sheet is laid out on a 1200-unit grid. At width 600, u =
    // 0.5 and the area is (108, 22, 330, 293), rounded outward to whole pixels.
    const float u = (float) width / 1200.0f;
    return juce::Rectangle<float> (216.0f * u, 44.0f * u, 660.0f * u, 586.0f * u).getSmallestIntegerContainer();
}

juce::uint64 SettingsSheetImage::rowKey (const SettingsRow& row, int viewSpeed)
{
    juce::String text;
    // Each flag adds a letter or a dash, so different flag combinations give different texts. The
    // view speed enters only for the speed row; every other row gets -1, so a speed change alters
    // the speed row's key alone.
    text << row.label << "=" << row.value << "/" << row.note << "/" << row.action << (row.failed ? "r" : "-")
         << (row.highlighted ? "m" : "-") << (row.muted ? "d" : "-") << (row.smallNote ? "s" : "-") << "|"
         << (row.kind == rowSpeed ? viewSpeed : -1);
    return hashOf (text);
}

void SettingsSheetImage::refresh (const SettingsImageInputs& in)
{
    const auto& page = in.page;
    const int width = in.context.width;
    const auto area = imageArea (width);

    juce::String staticText;
    // The static text holds what forces a whole redraw: width, scale to three decimals, image
    // area, report form, background key and row count. The report text's emptiness is added only
    // while the form shows.
    staticText << width << "|" << juce::String (in.scale, 3) << "|" << areaKeyText (area) << "|"
               << (page.reportForm ? 1 : 0) << "|" << juce::String (in.backgroundKey) << "|rimlive|"
               << (int) page.rows.size();
    if (page.reportForm)
        staticText << "|" << (page.reportTextEmpty ? 0 : 1);
    const auto newStaticKey = hashOf (staticText);

    std::vector<juce::uint64> newRowKeys;
    newRowKeys.reserve (page.rows.size());
    // The overall key chains the static key with every row key in order, so a change to either
    // part changes it.
    auto keyText = juce::String (newStaticKey);
    for (const auto& row : page.rows)
    {
        newRowKeys.push_back (rowKey (row, page.viewSpeed));
        keyText << "|" << juce::String (newRowKeys.back());
    }
    const auto newKey = hashOf (keyText);
    // An existing image whose overall key is unchanged needs no work at all.
    if (content.isValid() && newKey == key)
        return;

    // Rows are patched in place only when an image exists, the static part is the same, the report
    // form is hidden, the row count matches and the scale differs by less than 0.001. Any other
    // case repaints the whole image.
    const bool rowByRow = content.isValid() && newStaticKey == staticKey && ! page.reportForm
        && newRowKeys.size() == rowKeys.size() && std::abs (in.scale - scale) < 0.001f;
    if (rowByRow)
    {
        // Only the rows whose key differs from the stored one are repainted into the existing
        // image.
        for (size_t i = 0; i < newRowKeys.size(); ++i)
            if (newRowKeys[i] != rowKeys[i])
                renderRow (in, area, (int) i);
    }
    else
    {
        // A whole render paints into a fresh transparent image at physical size. The scale is
        // stored because renderRow and draw both map through it.
        auto image = sheetImage (area, in.scale);
        paintIntoArea (image, area, in.scale,
                       [&] (juce::Graphics& g) { paintSettingsContent (g, in.context, in.frames, page); });
        content = image;
        scale = in.scale;
        ++fullRenders;
    }
    // The keys are stored after either path, so the next refresh compares against what the image
    // now holds.
    key = newKey;
    staticKey = newStaticKey;
    rowKeys = std::move (newRowKeys);
}

void SettingsSheetImage::renderRow (const SettingsImageInputs& in, juce::Rectangle<int> area, int i)
{
    const float u = (float) in.context.width / 1200.0f;
    // The row's band starts 4 units above its top and is 548 by 44 units at x 272.
    const float top = settingsRowTop (i, in.page.soundRow());
    const auto region = juce::Rectangle<float> (272.0f * u, (top - 4.0f) * u, 548.0f * u, 44.0f * u);
    // Editor pixels become image pixels by subtracting the area's origin and multiplying by the
    // scale. For example, at width 600 the left edge is 136, the area x is 108 and the scale is 2,
    // giving 56. Floor and ceil below then grow the band to whole pixels.
    const float left = (region.getX() - (float) area.getX()) * scale;
    const float upper = (region.getY() - (float) area.getY()) * scale;
    const float right = (region.getRight() - (float) area.getX()) * scale;
    const float lower = (region.getBottom() - (float) area.getY()) * scale;
    const auto pixels = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (left), (int) std::floor (upper),
                                                                  (int) std::ceil (right), (int) std::ceil (lower))
                            .getIntersection (content.getBounds());
    // A band that falls wholly outside the image leaves nothing to repaint.
    if (pixels.isEmpty())
        return;

    // The band is cleared to transparent first; painting ARGB over the old row would blend with
    // it.
    content.clear (pixels);
    juce::Graphics g (content);
    g.reduceClipRegion (pixels);
    // This is the same mapping paintIntoArea uses, so the row painters draw in editor pixels.
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    // The sheet plate under the row first, as the full render has it.
    in.frames.paintSheetShadow (g, in.context, settingsSheetBounds (in.context.width), 16.0f, true, true);
    paintSettingsRow (g, in.context, in.page, i);
    ++rowRenders;
}

void SettingsSheetImage::draw (juce::Graphics& g, int width, float progress, float offset, bool crossFading,
                               float flip) const
{
    // Before the first refresh there is no image and nothing is drawn.
    if (! content.isValid())
        return;
    const auto origin = imageArea (width).getPosition().toFloat();
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // This maps the physical-size image back to its logical size at the area's origin.
    const auto place = juce::AffineTransform::scale (1.0f / scale).translated (origin);
    if (crossFading)
    {
        // Above crossFadePixelLimit pixels (200000, for example 500 by 400) the fade is skipped:
        // only the new image is drawn, at full opacity.
        if (content.getWidth() * content.getHeight() > crossFadePixelLimit)
        {
            g.setOpacity (1.0f);
            g.drawImageTransformed (content, place);
            return;
        }
        g.setOpacity (1.0f);
        // The old image is drawn with its own scale, because it may have been rendered at a
        // different one.
        g.drawImageTransformed (oldContent, juce::AffineTransform::scale (1.0f / oldScale).translated (origin));
        g.setOpacity (std::clamp (flip, 0.0f, 1.0f));
        g.drawImageTransformed (content, place);
        return;
    }
    // From 0.995 on, the image is drawn fully opaque and without the offset, so the last frames of
    // the slide leave no faint shift.
    const bool settled = progress >= 0.995f;
    g.setOpacity (settled ? 1.0f : std::clamp (progress, 0.0f, 1.0f));
    g.drawImageTransformed (content, settled ? place : place.translated (0.0f, offset));
}
}  // namespace Wembrix::Hushwarden
