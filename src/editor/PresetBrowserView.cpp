// Preset browser drawing.
#include "editor/PresetBrowserView.h"

#include "look/ImageEffects.h"
#include "look/SkinText.h"
#include "picture/CardCurve.h"
#include "picture/WorkBandCurve.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Browser geometry in design units of a 1200-unit-wide sheet; units() and the u factors scale them
// by width / 1200.
constexpr float pictureX = 24.0f, pictureY = 62.0f, pictureW = 1044.0f, pictureH = 544.0f;
constexpr int visibleRows = 12;
// Note lines start at 356 and step 18 down to 556, which gives room for (556 - 356) / 18 rounded
// down, plus 1: 12 lines.
constexpr float noteWidth = 308.0f, noteFirstY = 356.0f, noteStep = 18.0f, noteLastY = 556.0f;
// Hint lines are right-aligned at 688 with the last line on baseline 582 and each earlier one 15
// above it.
constexpr float hintRight = 688.0f, hintBaseline = 582.0f, hintPitch = 15.0f;
constexpr int maxHintLines = 3;

juce::Colour colour (UI::Rgb rgb, float alpha = 1.0f) { return UI::colourFromFloats (rgb, alpha); }

juce::Rectangle<float> units (float u, float x, float y, float w, float h) { return { x * u, y * u, w * u, h * u }; }

// Log frequency axis of the note card: 40 Hz maps to 740 and 16 kHz (40 x 400) maps to 1040. For
// example, 1 kHz maps to about 740 + 300 x 0.537 = 901.
float cardX (double hz) { return 740.0f + 300.0f * (float) (std::log (hz / 40.0) / std::log (400.0)); }

void drawText (juce::Graphics& g, const UI::SheetContext& context, float x, float y, const juce::String& text,
               float size, float tracking, juce::Colour c, bool right = false)
{
    UI::drawSheetText (g, context, x, y, text, size, tracking, c, right);
}
}  // namespace

// Null when there are no entries, when the selection is outside the filtered list, or when the
// filtered index falls outside the entries.
const PresetEntry* BrowserView::selected() const
{
    if (entries == nullptr || selection < 0 || selection >= (int) filtered.size())
        return nullptr;
    const int index = filtered[(size_t) selection];
    return index >= 0 && index < (int) entries->size() ? &(*entries)[(size_t) index] : nullptr;
}

// Characters are dropped from the front until the text fits, so the end of the search stays in
// view. The room is 1044 minus the text start (812 + the width of ">" + 10) minus 14 for the
// caret.
juce::String visibleSearchText (const juce::String& search)
{
    const float room = 1044.0f - (812.0f + UI::textWidth (">", 13.0f, 2.0f) + 10.0f) - 14.0f;
    auto shown = search.toLowerCase();
    while (shown.isNotEmpty() && UI::textWidth (shown, 13.0f, 2.0f) > room)
        shown = shown.substring (1);
    return shown;
}

// Steps down by 0.5 from 20 until the name fits 308 units or the size reaches 12. At 12 it is
// returned even if still too wide, and the clip in paintNoteCard cuts what is left over.
float fittedNameSize (const juce::String& name)
{
    float size = 20.0f;
    while (size > 12.0f && UI::textWidth (name, size, 2.0f) > noteWidth)
        size -= 0.5f;
    return size;
}

// Lines past the twelfth are dropped.
juce::StringArray noteLines (const juce::String& note)
{
    auto lines = UI::wrapSkinText (note, 12.0f, 1.0f, noteWidth);
    const int maxLines = (int) ((noteLastY - noteFirstY) / noteStep) + 1;
    lines.removeRange (maxLines, lines.size());
    return lines;
}

// The room is the space from linksEnd + 16 to 688. For example, links ending at 400 leave 272. A
// line still wider than the room (an unbreakable word) means no hint at all.
juce::StringArray browserHintLines (const juce::String& hint, float linksEnd)
{
    // Right of the links, ending at 688; up to three lines stacked upward under the list, else none.
    const float room = hintRight - (linksEnd + 16.0f);
    auto lines = UI::wrapSkinTextEvenly (hint, 10.0f, 1.0f, room);
    for (const auto& line : lines)
        if (UI::textWidth (line, 10.0f, 1.0f) > room)
            return {};
    return lines.size() <= maxHintLines ? lines : juce::StringArray();
}

// Counts entries that match the search (case-insensitive) per category. Category 0 counts every
// matching entry, and the others count only entries of their own category. With no entries every
// count is 0.
std::vector<int> categoryCounts (const BrowserView& view)
{
    std::vector<int> counts ((size_t) view.categories.size(), 0);
    if (view.entries == nullptr)
        return counts;
    for (const auto& entry : *view.entries)
    {
        if (view.search.isNotEmpty() && ! entry.name.containsIgnoreCase (view.search))
            continue;
        for (int k = 0; k < view.categories.size(); ++k)
            if (k == 0 || entry.category == view.categories[k])
                ++counts[(size_t) k];
    }
    return counts;
}

void PresetBrowserPainter::paintBackdrop (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                                          juce::Rectangle<float> area)
{
    // 18 design units: at width 1200 the corner is 18.
    const float corner = (float) context.width / 100.0f * 18.0f / 12.0f;
    const auto* art = context.background;
    const float s = art != nullptr ? art->scale : 0.0f;
    juce::Rectangle<int> region;
    // The sheet area in the art's pixels, clipped to the art image; with no art, no valid image or
    // a zero scale the region stays empty.
    if (art != nullptr && art->image.isValid() && s > 0.0f)
        region = (area * s).getSmallestIntegerContainer().getIntersection (art->image.getBounds());

    if (region.isEmpty())
    {
        // Without art under the sheet a shadow is drawn instead, and rimRect is left as it was.
        frames.paintSheetShadow (g, context, area, 18.0f, false, true);
        return;
    }

    // The cache key combines the region and the art's key, so the frosted image is rebuilt only
    // when either changes; frostedRenders counts the rebuilds.
    const auto key = (juce::uint64) (juce::String (region.getX()) + " " + juce::String (region.getY()) + " "
                                     + juce::String (region.getWidth()) + " " + juce::String (region.getHeight()) + "|"
                                     + juce::String (art->key))
                         .hashCode64();
    if (! frosted.isValid() || key != frostedKey)
    {
        juce::Image image (juce::Image::RGB, region.getWidth(), region.getHeight(), false, juce::SoftwareImageType());
        const juce::Image::BitmapData in (art->image, region.getX(), region.getY(), region.getWidth(),
                                          region.getHeight());
        juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        // Divides each channel by 0.7 and caps it at 255: 140 becomes 200, and 200 becomes 255.
        // The copy is RGB and every pixel is opaque.
        const auto lift = [] (juce::uint8 v) { return (juce::uint8) std::min (255, juce::roundToInt (v / 0.7f)); };
        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                const auto c = in.getPixelColour (x, y);
                out.setPixelColour (x, y,
                                    juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), 1.0f));
            }
        frosted = image;
        frostedKey = key;
        ++frostedRenders;
    }

    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path plate;
        plate.addRoundedRectangle (area, corner);
        g.reduceClipRegion (plate);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // The frosted copy is drawn back at the region divided by the art scale, in logical
        // coordinates, clipped to the rounded plate.
        g.drawImage (frosted, region.toFloat() / s, juce::RectanglePlacement::stretchToFit);
    }
    const float p = UI::physicalScale (g);
    // A strip one physical pixel below the sheet's top, inset by the corner on each side and two
    // physical pixels high.
    rimRect = { area.getX() + corner, area.getY() + 1.0f / p, std::max (area.getWidth() - 2.0f * corner, 0.0f),
                2.0f / p };
}

void PresetBrowserPainter::paint (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                                  const BrowserView& view, BrowserLayer layer)
{
    // The static layer holds the backdrop, the search, the categories, the note card and the
    // bottom line; the list layer holds the rows, the current mark and the scroll bar.
    if (layer == BrowserLayer::staticLayer)
        paintStatic (g, context, frames, view);
    else
        paintList (g, context, view);
}

void PresetBrowserPainter::paintStatic (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                                        const BrowserView& view)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;
    paintBackdrop (g, context, frames, units (u, pictureX, pictureY, pictureW, pictureH));

    const auto dim = skin.skinInkDim;
    // The rule under the title is the dim ink at 62% brightness and one physical pixel high.
    g.setColour (UI::colourFromFloats (dim.red * 0.62f, dim.green * 0.62f, dim.blue * 0.62f, 1.0f));
    g.fillRect (juce::Rectangle<float> (48.0f * u, 106.0f * u, 996.0f * u, 1.0f / UI::physicalScale (g)));
    drawText (g, context, 48.0f, 90.0f, "presets", 13.0f, 2.0f, colour (skin.skinInkMid));

    paintSearchLine (g, context, view);
    paintCategories (g, context, view);
    paintNoteCard (g, context, view);
    paintBottomLine (g, context, view);
}

void PresetBrowserPainter::paintSearchLine (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;
    // When the user is not typing and the search is empty, only the search link shows.
    if (! view.typing && view.search.isEmpty())
    {
        UI::drawSheetLink (g, context, 1044.0f, 90.0f, "> search", 13.0f, 2.0f, true);
        return;
    }
    const auto accent = colour (skin.skinAmber);
    drawText (g, context, 812.0f, 90.0f, ">", 13.0f, 2.0f, accent);
    const float x = 812.0f + UI::textWidth (">", 13.0f, 2.0f) + 10.0f;
    const auto shown = visibleSearchText (view.search);
    drawText (g, context, x, 90.0f, shown, 13.0f, 2.0f, colour (skin.skinInk));
    g.setColour (accent);
    if (view.typing)
    {
        // With nothing shown, w = -2 puts the caret at x + 1 instead of 3 units past the text.
        const float w = shown.isEmpty() ? -2.0f : UI::textWidth (shown, 13.0f, 2.0f);
        g.fillRect (units (u, x + w + 3.0f, 79.0f, 8.0f, 13.0f));
    }
    g.fillRect (units (u, 812.0f, 95.0f, 232.0f, 2.0f));
    // The clear link needs search text; typing into an empty field shows none.
    if (view.search.isNotEmpty())
        UI::drawSheetLink (g, context, 790.0f, 90.0f, "> clear", 12.0f, 2.0f, true);
}

void PresetBrowserPainter::paintCategories (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;
    const auto counts = categoryCounts (view);
    // At most 12 categories are drawn. The chosen one is amber and underlined; the others are mid
    // ink when they hold a match and dim when their count is 0. Counts are right-aligned at 160.
    for (int k = 0; k < std::min (view.categories.size(), 12); ++k)
    {
        const float y = browserRowBaseline (k);
        const auto name = view.categories[k].toLowerCase();
        if (k == view.category)
        {
            const auto accent = colour (skin.skinAmber);
            drawText (g, context, 48.0f, y, name, 12.0f, 2.0f, accent);
            g.setColour (accent);
            g.fillRect (units (u, 48.0f, y + 4.0f, UI::textWidth (name, 12.0f, 2.0f), 2.0f));
        }
        else
            drawText (g, context, 48.0f, y, name, 12.0f, 2.0f,
                      colour (counts[(size_t) k] >= 1 ? skin.skinInkMid : skin.skinInkDim));
        drawText (g, context, 160.0f, y, juce::String (counts[(size_t) k]), 10.0f, 1.0f, colour (skin.skinInkDim),
                  true);
    }
}

void PresetBrowserPainter::paintNoteCard (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view)
{
    const auto* entry = view.selected();
    if (entry == nullptr)
        return;
    const auto& skin = context.skin;
    const auto& summary = view.summary;
    const float u = (float) context.width / 1200.0f;

    drawText (g, context, 736.0f, 126.0f, entry->category.toLowerCase(), 10.0f, 1.0f, colour (skin.skinInkMid));
    // Factory wins; otherwise a preset in the "USER" category gets no label and any other gets
    // "yours".
    const juce::String origin = view.selectedFactory ? "factory" : entry->category == "USER" ? "" : "yours";
    drawText (g, context, 1044.0f, 126.0f, origin, 10.0f, 1.0f, colour (skin.skinInkDim), true);

    const auto name = entry->name.toLowerCase();
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The name is clipped to the card box, which cuts a name still too wide at size 12.
        g.reduceClipRegion (units (u, 734.0f, 134.0f, 312.0f, 32.0f).getSmallestIntegerContainer());
        drawText (g, context, 736.0f, 158.0f, name, fittedNameSize (name), 2.0f, colour (skin.skinInk));
    }

    if (summary.valid)
    {
        // For example, 1 band and 2 side bands give the stereo text followed by " // 1 band + 2
        // side".
        juce::String line = summary.stereoText.toLowerCase() + " // ";
        if (summary.bandCount == 0)
            line << "no bands";
        else
            line << summary.bandCount << (summary.bandCount == 1 ? " band" : " bands");
        if (summary.sideBandCount > 0)
            line << " + " << summary.sideBandCount << " side";
        drawText (g, context, 736.0f, 178.0f, line, 10.0f, 1.0f, colour (skin.skinInkDim));
        paintCardCurve (g, context, summary);
    }

    float y = noteFirstY;
    for (const auto& line : noteLines (entry->note))
    {
        drawText (g, context, 736.0f, y, line, 12.0f, 1.0f, colour (skin.skinInkMid));
        y += noteStep;
    }

    // selected() returned an entry, so the selection is in range here. The load link shows only
    // when the selected preset is not the current one.
    if (view.filtered[(size_t) view.selection] != view.current)
        UI::drawSheetLink (g, context, 1044.0f, 582.0f, "> load", 13.0f, 2.0f, true);
}

void PresetBrowserPainter::paintCardCurve (juce::Graphics& g, const UI::SheetContext& context,
                                           const PresetSummary& summary)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;

    // SIDE bands leave the curve; the rest is drawn as one stereo set.
    std::array<DSP::WorkBand, DSP::workBandCount> bands = summary.bands;
    for (auto& band : bands)
    {
        if (band.target == DSP::WorkBand::side)
            band = DSP::WorkBand {};
        band.target = DSP::WorkBand::stereo;
    }

    cardCanvas.begin (units (u, 732.0f, 210.0f, 316.0f, 98.0f), UI::physicalScale (g), (float) context.width / 100.0f,
                      skin);
    const int curveLayer = cardCanvas.addLayer (skin.skinAmber, 1.6f);
    const int dotLayer = cardCanvas.addLayer (skin.skinInk, 0.0f);
    UI::CardCurve curve;
    curve.left = 740.0f * u;
    curve.right = 1040.0f * u;
    curve.bands = bands.data();
    curve.unit = u;
    curve.top = 218.0f * u;
    curve.layer = curveLayer;
    UI::paintCardCurve (cardCanvas, curve.left, curve.right, curve);

    for (const auto& band : summary.bands)
    {
        const double hz = band.hz;
        // Dots are skipped for a non-positive (or NaN) frequency, for side bands, and outside 40
        // Hz to 16 kHz, the span of cardX.
        if (! (hz > 0.0) || band.target == DSP::WorkBand::side || hz < 40.0 || hz > 16000.0)
            continue;
        // The level is 3 x the curve's dB + 34, clamped to 0..80, and is added to the top at 218.
        // For example, 0 dB gives 34 (y 252) and +6 dB gives 52. Cut shapes sit at least 4 down.
        float level = std::clamp (3.0f * UI::bandSetCurveDb (bands.data(), hz) + 34.0f, 0.0f, 80.0f);
        if (band.isCutShape())
            level = std::max (level, 4.0f);
        // Bands that are on draw at 0.97, and bands that are off at 0.45.
        cardCanvas.fillRing (dotLayer, cardX (hz) * u, (218.0f + level) * u, 3.2f * u, 5.4f * u,
                             band.on != 0 ? 0.97f : 0.45f);
    }
    UI::alphaFromBrightness (g, cardCanvas);

    // Axis labels are centred on their frequencies at baseline 314.
    for (const auto& [hz, label] :
         { std::pair<double, const char*> { 100.0, "100" }, { 1000.0, "1k" }, { 10000.0, "10k" } })
        drawText (g, context, cardX (hz) - UI::textWidth (label, 10.0f, 1.0f) / 2.0f, 314.0f, label, 10.0f, 1.0f,
                  colour (skin.skinInkDim));
}

void PresetBrowserPainter::paintBottomLine (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view)
{
    const auto& skin = context.skin;
    // right follows the end of the last link drawn, starting at 48 when none is drawn, and the
    // hint starts past it.
    float right = 48.0f;
    if (view.confirming)
    {
        drawText (g, context, 48.0f, 582.0f, view.confirmText, 12.0f, 1.0f, colour (skin.skinInk));
        const auto yes = UI::drawSheetLink (g, context, 48.0f + UI::textWidth (view.confirmText, 12.0f, 1.0f) + 22.0f,
                                            582.0f, "> yes", 13.0f, 2.0f, false);
        right = UI::drawSheetLink (g, context, yes.getEnd() + 28.0f, 582.0f, "> no", 13.0f, 2.0f, false).getEnd();
    }
    else
    {
        // A link is drawn only when its offset is at least 0; the offsets are indexed like these
        // words.
        static const char* const words[] = { "> save", "> save as", "> reveal", "> delete" };
        for (size_t i = 0; i < 4; ++i)
            if (view.actionOffsets[i] >= 0.0f)
                right = UI::drawSheetLink (g, context, view.actionOffsets[i], 582.0f, words[i], 13.0f, 2.0f, false)
                            .getEnd();
    }
    const auto lines = browserHintLines (view.hint, right);
    // Line i of n sits at 582 - 15 x (n - 1 - i), so the last line is on 582 and the earlier ones
    // stack upward.
    for (int i = 0; i < lines.size(); ++i)
        drawText (g, context, hintRight, hintBaseline - hintPitch * (float) (lines.size() - 1 - i), lines[i], 10.0f,
                  1.0f, colour (skin.skinInkDim), true);
}

void PresetBrowserPainter::paintList (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;
    const int count = (int) view.filtered.size();
    const float scale = UI::physicalScale (g);

    // Marks the current preset's row, if it is visible, with a ring (inner radius 3.2) when edited
    // and a filled dot (inner -1) when not.
    for (int k = 0; k < visibleRows && view.scroll + k < count; ++k)
    {
        if (view.filtered[(size_t) (view.scroll + k)] != view.current)
            continue;
        markCanvas.begin (units (u, 181.0f, 142.0f + 32.0f * (float) k, 18.0f, 18.0f), scale,
                          (float) context.width / 100.0f, skin);
        const int layer = markCanvas.addLayer (skin.skinAmber, 1.2f);
        const float cx = 190.0f * u, cy = (151.0f + 32.0f * (float) k) * u;
        if (view.edited)
            markCanvas.fillRing (layer, cx, cy, 3.2f * u, 5.4f * u, 0.97f);
        else
            markCanvas.fillRing (layer, cx, cy, -1.0f, 5.0f * u, 0.97f);
        UI::alphaFromBrightness (g, markCanvas);
    }

    // Rows whose entry index is out of range are skipped. Names are clipped to a 474-unit column.
    // The selected row, compared as a filtered position, is drawn in full ink.
    for (int k = 0; k < visibleRows && view.scroll + k < count; ++k)
    {
        const float y = browserRowBaseline (k);
        const int entry = view.filtered[(size_t) (view.scroll + k)];
        if (view.entries == nullptr || entry < 0 || entry >= (int) view.entries->size())
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (units (u, 202.0f, y - 16.0f, 474.0f, 23.0f).getSmallestIntegerContainer());
        drawText (g, context, 204.0f, y, (*view.entries)[(size_t) entry].name.toLowerCase(), 12.0f, 1.0f,
                  colour (view.scroll + k == view.selection ? skin.skinInk : skin.skinInkMid));
    }

    // The empty-list message depends on whether a search is filtering everything out.
    if (count == 0)
        drawText (g, context, 204.0f, 156.0f, view.search.isEmpty() ? "nothing saved yet" : "nothing matches", 12.0f,
                  1.0f, colour (skin.skinInkDim));

    // The scroll bar shows only with more than 12 rows. Its thumb spans the shown rows' share of a
    // 378-unit track starting at 138. For example, 24 rows at scroll 6 give 232.5 to 421.5.
    if (count > visibleRows)
    {
        const float y0 = 138.0f + (float) view.scroll * 378.0f / (float) count;
        const float y1 = 138.0f + (float) std::min (view.scroll + visibleRows, count) * 378.0f / (float) count;
        g.setColour (colour (skin.skinInk, 0.55f));
        g.fillRect (units (u, 711.25f, y0, 1.5f, y1 - y0));
    }
}
}  // namespace Wembrix::Hushwarden
