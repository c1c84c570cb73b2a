// Extra row cells, dividers and the tilt section.
#include "look/ExtraRowPainter.h"

#include "look/ImageEffects.h"
#include "look/SkinText.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The control each column shows.
constexpr std::array<int, 6> columnControls { stripTransients, stripResonanceFocus, stripTilt, stripStereo, stripMix,
                                              stripOut };
// Indices into columnControls; MIX and OUT are drawn together as one image.
constexpr int tiltColumn = 2, mixColumn = 4, outColumn = 5;
// Pair k labels slopes 2k and 2k + 1.
constexpr std::array<const char*, 4> pairNames { "level", "detail", "attack", "release" };

// NaN and infinities count as 0, so a bad input neither reveals nor highlights anything.
float clamp01 (float x) { return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f; }
// Quantises a 0..1 amount for cache keys and colour mixes: 0.51 gives lround(32.64) = 33, so only
// visible steps re-render a cell.
int sixtyFourths (float x) { return (int) std::lround (clamp01 (x) * 64.0f); }
float finiteOr0 (float x) { return std::isfinite (x) ? x : 0.0f; }

int draggedSlope (const StripPaintState& s)
{
    // Drag targets 120..127 are slopes 0..7: a knob drag on 123 gives slope 3; anything else gives
    // -1.
    return s.knobDrag && s.dragTarget >= 120 && s.dragTarget <= 127 ? s.dragTarget - 120 : -1;
}

// The slope under the pointer: the dragged one while a drag runs, none behind an overlay.
int hoveredSlope (const StripPaintState& s)
{
    if (const int d = draggedSlope (s); d >= 0)
        return d;
    if (s.overlayOpen)
        return -1;
    // Hit-tests against a layout built with the state's own expanded flag, where paintLayers
    // always builds the expanded one.
    return tiltSlopeHit (StripPanelLayout::build (s.width, s.expanded), s.pointer);
}

juce::Path roundedBox (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    // A negative corner is clamped to 0, giving a plain rectangle.
    p.addRoundedRectangle (r, std::max (0.0f, corner));
    return p;
}

}  // namespace

BackgroundArtImage artUnder (const StripPaintState& state, float scale)
{
    return { state.background, state.backgroundKey, state.width, state.height, scale };
}

void ExtraRowPainter::paint (juce::Graphics& g, const StripPaintState& state, float scale)
{
    std::vector<PlacedLayer> layers;
    queueLayers (state, scale, layers);
    const auto art = artUnder (state, scale);
    // The art is passed only when the background was drawn as it is.
    baked.drawOrBlend (g, layers, state.backgroundDrawnAsIs ? &art : nullptr, scale);
}

void ExtraRowPainter::queueLayers (const StripPaintState& state, float scale, std::vector<PlacedLayer>& layers)
{
    // pending is set only for the length of paintLayers; drawLayerAt writes through it, so
    // paintLayers must run only from here.
    pending = &layers;
    paintLayers (state, scale);
    pending = nullptr;
}

void ExtraRowPainter::paintLayers (const StripPaintState& state, float scale)
{
    if (! state.tallLayout)
        return;
    // Laid out as expanded whatever the reveal, so that the cells have their places while fading in.
    const auto layout = StripPanelLayout::build (state.width, true);
    const auto& row = layout.extraRow;
    if (row.isEmpty())
        return;
    const auto& skin = state.skin;
    const float d = layout.designUnit();

    const float frost = finiteOr0 (state.drawerFrost);
    if (frost > 0.0f)
    {
        // The divider key covers only width and scale; the image is re-rendered when either
        // changes or the image is missing.
        const auto key = stripKeyHash (stripKeyText ("dframe|", state.width, scale) + "|63");
        if (key != dividers.key || ! dividers.image.isValid())
        {
            ++counts.dividers;
            dividers.key = key;
            dividers.bounds = snapRectOut (scale, row);
            dividers.image = clearedLayerImage (dividers.bounds, scale);
            juce::Graphics lg (dividers.image);
            lg.addTransform (layerTransform (dividers.bounds.getPosition(), scale));
            lg.setColour (opaque (skin.skinInkDim));
            const float t = hairline (scale, layout.unit);
            // Each divider is a hairline centred on its x, inset 10 design units at the top and
            // bottom of the row, and never negative in height.
            for (const float x : layout.rowDividers)
                lg.fillRect (juce::Rectangle<float> (x - t / 2.0f, row.getY() + 10.0f * d, t,
                                                     std::max (0.0f, row.getHeight() - 20.0f * d)));
        }
        // Dividers fade with the frost but do not rise.
        drawLayerAt (dividers, 0.0f, frost);
    }

    // Columns 0 to 3 appear one by one, each with its own reveal; a column at 0 or below is
    // skipped and not rendered.
    for (int c = 0; c < mixColumn; ++c)
    {
        const float f = finiteOr0 (state.drawerCell[(size_t) c]);
        if (f <= 0.0f)
            continue;
        renderCell (state, layout, scale, c);
        // A cell rises from 4 design units below its place: at reveal 0.25 with d = 1 it sits 3
        // pixels low; at 1 it is in place, fully opaque.
        drawLayerAt (cells[(size_t) c], (1.0f - f) * 4.0f * d, f);
    }

    // MIX and OUT come in together, as one image, once OUT is revealed.
    const float outReveal = finiteOr0 (state.drawerCell[outColumn]);
    // With OUT unrevealed neither MIX nor OUT is drawn, whatever MIX's own reveal.
    if (outReveal <= 0.0f)
        return;
    // Both cells are rendered first; their flags force the combined image again even when the key
    // is unchanged.
    const bool mixNew = renderCell (state, layout, scale, mixColumn);
    const bool outNew = renderCell (state, layout, scale, outColumn);
    const auto& mix = cells[mixColumn];
    const auto& out = cells[outColumn];
    const auto area = mix.bounds.getUnion (out.bounds);
    const auto key =
        stripKeyHash (stripKeyText ("dmixout|", state.width, scale) + "|" + juce::String (mix.key) + "|"
                      + juce::String (out.key) + "|" + juce::String (area.getX()) + "|" + juce::String (area.getY())
                      + "|" + juce::String (area.getWidth()) + "|" + juce::String (area.getHeight()));
    if (key != mixOut.key || mixNew || outNew || ! mixOut.image.isValid())
    {
        ++counts.mixOut;
        mixOut.key = key;
        mixOut.bounds = area;
        mixOut.image = clearedLayerImage (area, scale);
        juce::Graphics lg (mixOut.image);
        // Each cell is copied at its offset in physical pixels: a cell at x 10.5 in an area
        // starting at 10, at scale 2, lands at pixel 1.
        for (const auto* cell : { &mix, &out })
            lg.drawImageAt (cell->image, (int) std::lround ((cell->bounds.getX() - area.getX()) * scale),
                            (int) std::lround ((cell->bounds.getY() - area.getY()) * scale));
    }
    // The pair shows with the larger of the two reveals.
    const float m = std::max (finiteOr0 (state.drawerCell[mixColumn]), outReveal);
    drawLayerAt (mixOut, (1.0f - m) * 4.0f * d, m);
}

void ExtraRowPainter::drawLayerAt (const StripLayer& layer, float dy, float reveal)
{
    queueLayer (*pending, layer.image, { layer.bounds.getX(), layer.bounds.getY() + dy }, reveal);
}

// Returns true only when the cell's image was rendered again.
bool ExtraRowPainter::renderCell (const StripPaintState& state, const StripPanelLayout& layout, float scale, int c)
{
    const int id = columnControls[(size_t) c];
    const int hover = sixtyFourths (state.drawerCellHover[(size_t) c]);
    const int hand = sixtyFourths (state.drawerCellHand[(size_t) c]);
    const auto caption = controlCaption (id).toLowerCase();
    // With no valueText callback the readout is empty.
    const auto value = (state.valueText ? state.valueText (id) : juce::String()).toLowerCase();

    // The key holds everything that changes the pixels: the caption, the value, and hover and hand
    // in sixty-fourths. The tilt column adds the hovered and dragged slopes, the tilt state, the
    // lamp flash in sixteenths and each slope value in thousandths.
    auto text = stripKeyText ("dcell|", state.width, scale);
    text << "|" << c << "|" << caption << "|" << value << "|" << hover << "|" << hand;
    const int hovered = hoveredSlope (state), dragged = draggedSlope (state);
    if (c == tiltColumn)
    {
        text << "|tilt|" << hovered << "|" << dragged << "|" << (state.tiltOn ? 1 : 0) << "|"
             << (int) std::lround (clamp01 (state.tiltLampFlash) * 16.0f) << "|0";
        for (const float v : state.slopeValues)
            text << "|" << (int) std::lround (finiteOr0 (v) * 1000.0f);
    }
    auto& cell = cells[(size_t) c];
    const auto key = stripKeyHash (text);
    if (key == cell.key && cell.image.isValid())
        return false;

    ++counts.cells[(size_t) c];
    cell.key = key;
    const auto& row = layout.extraRow;
    const float d = layout.designUnit();
    const float x = layout.stops[(size_t) c], next = layout.stops[(size_t) c + 1];
    // A cell starts 4 design units left of its stop and is as wide as the gap to the next stop.
    cell.bounds = snapRectOut (scale, { x - 4.0f * d, row.getY(), next - x, row.getHeight() });
    cell.image = clearedLayerImage (cell.bounds, scale);
    juce::Graphics lg (cell.image);
    lg.addTransform (layerTransform (cell.bounds.getPosition(), scale));
    const auto& skin = state.skin;
    // The caption brightens with hover and the readout turns amber with hand, both in the same
    // sixty-fourths the key uses.
    drawSkinText (lg, { x, row.getY() + 10.0f * d, (textWidth (caption, 10.0f, 1.0f) + 1.0f) * d, 12.0f * d }, caption,
                  10.0f * d, 1.0f * d, opaque (mixRgb (skin.skinInkDim, skin.skinInkMid, (float) hover / 64.0f)),
                  juce::Justification::left, false);
    drawSkinText (lg, { x, row.getY() + 24.0f * d, (textWidth (value, 15.0f, 2.0f) + 1.0f) * d, 18.0f * d }, value,
                  15.0f * d, 2.0f * d, opaque (mixRgb (skin.skinInk, skin.skinAmber, (float) hand / 64.0f)),
                  juce::Justification::left, false);
    if (c == tiltColumn)
        paintTiltSection (lg, layout, scale, state, hovered, dragged);
    return true;
}

void paintTiltSection (juce::Graphics& g, const StripPanelLayout& layout, float scale, const StripPaintState& state,
                       int hovered, int dragged)
{
    const auto& row = layout.extraRow;
    if (row.isEmpty())
        return;
    const auto& skin = state.skin;
    const float d = layout.designUnit();
    const float top = row.getY(), s2 = layout.stops[2];
    const float t = hairline (scale, layout.unit);
    const bool on = state.tiltOn;
    // Rounds a logical value to whole physical pixels: at scale 2, 10.3 gives round(20.6) / 2 =
    // 10.5.
    const auto snap = [scale] (float v) { return std::round (v * scale) / scale; };
    // Slopes 2k and 2k + 1 belong to pair k; -1 stays -1.
    const auto pairOf = [] (int slope) { return slope >= 0 ? slope / 2 : -1; };

    // The lamp after the caption "tilt": filled while tilt is on, a thin ring while off.
    const juce::Point<float> lamp { s2 + (textWidth ("tilt", 10.0f, 1.0f) + 5.0f + 2.2f) * d, top + 15.0f * d };
    const float a = 2.2f * d;
    // The flash is quantised to sixteenths, as in the cell key, so the drawing matches what was
    // cached.
    const float flash = (float) std::lround (clamp01 (state.tiltLampFlash) * 16.0f) / 16.0f;
    if (flash > 0.0f)
    {
        g.setColour (colourFromFloats (skin.skinAmber, 0.35f * flash));
        g.fillEllipse (juce::Rectangle<float> (4.4f * a, 4.4f * a).withCentre (lamp));
    }
    if (on)
    {
        g.setColour (opaque (skin.skinAmber));
        g.fillEllipse (juce::Rectangle<float> (2.0f * a, 2.0f * a).withCentre (lamp));
    }
    else
    {
        g.setColour (opaque (mixRgb (skin.skinInkDim, skin.skinInkMid, 0.35f)));
        // The ring is reduced by its own width so that its stroke stays within the lit lamp's
        // circle.
        g.drawEllipse (juce::Rectangle<float> (2.0f * a - t, 2.0f * a - t).withCentre (lamp), t);
    }

    // At d = 1 and scale 2 this gives round(2.8) = 3 physical pixels; it is never below 1.
    const float lineWidth = std::max (1.0f, std::round (1.4f * d * scale));  // physical pixels
    for (int k = 0; k < 4; ++k)
    {
        // A pair's label is lit when either of its two slopes has a nonzero setting; a drag or
        // hover below overrides that.
        const bool nonzero = finiteOr0 (state.slopeSettings[(size_t) (2 * k)]) != 0.0f
            || finiteOr0 (state.slopeSettings[(size_t) (2 * k + 1)]) != 0.0f;
        Rgb label = nonzero ? (on ? skin.skinInk : skin.skinInkMid) : skin.skinInkDim;
        if (pairOf (dragged) == k)
            label = skin.skinAmber;
        else if (pairOf (hovered) == k)
            label = mixRgb (skin.skinInkMid, skin.skinInk, 0.5f);
        const juce::String name (pairNames[(size_t) k]);
        drawSkinText (
            g, { tiltColumnX (layout, k), top + 10.0f * d, (textWidth (name, 10.0f, 1.0f) + 1.0f) * d, 12.0f * d },
            name, 10.0f * d, 1.0f * d, opaque (label), juce::Justification::left, false);

        for (int j = 0; j < 2; ++j)
        {
            const int i = 2 * k + j;
            const auto raw = tiltSlopeDrawBox (layout, i);
            const float left = snap (raw.getX()), boxTop = snap (raw.getY());
            const juce::Rectangle<float> box (left, boxTop, snap (raw.getRight()) - left,
                                              snap (raw.getBottom()) - boxTop);
            const float v = std::clamp (finiteOr0 (state.slopeValues[(size_t) i]), -1.0f, 1.0f);
            const bool isDragged = i == dragged, isHovered = i == hovered;

            // Restores the clip after each box, since reduceClipRegion below narrows it to that
            // box's inside.
            juce::Graphics::ScopedSaveState saved (g);
            g.setColour (colourFromFloats (skin.skinInk, isDragged ? 0.1f : (isHovered ? 0.075f : 0.045f)));
            g.fillPath (roundedBox (box, 3.5f * d));
            g.setColour (opaque (isDragged ? skin.skinAmber : (isHovered ? skin.skinInkMid : skin.skinInkDim)));
            // The outline is inset by half a hairline so that its stroke falls wholly inside the
            // fill.
            g.strokePath (roundedBox (box.reduced (t / 2.0f), 3.5f * d - t / 2.0f), juce::PathStrokeType (t));
            g.reduceClipRegion (roundedBox (box.reduced (t), 3.5f * d - t));

            // The zero line sits on whole pixels, shifted half a pixel when the slope line is odd.
            const float middle = (std::floor ((box.getY() + box.getHeight() / 2.0f) * scale)
                                  + (std::fmod (lineWidth, 2.0f) == 1.0f ? 0.5f : 0.0f))
                / scale;
            const float x0 = snap (box.getX() + 4.0f * d), x1 = snap (box.getRight() - 4.0f * d);
            g.setColour (colourFromFloats (skin.skinInkDim, 0.55f));
            g.fillRect (juce::Rectangle<float> (x0, middle - t / 2.0f, std::max (0.0f, x1 - x0), t));

            // Low slopes pivot on their right end, high slopes on their left: a tilt about 1 kHz.
            const float inner = j == 0 ? x1 : x0, outer = j == 0 ? x0 : x1;
            // The free end moves up to 5.5 design units: v = 1 with d = 1 lifts it 5.5 pixels
            // above the zero line, and v = -1 puts it below.
            const float end = middle - (9.0f - 3.5f) * d * v;
            juce::Colour colour;
            if (isDragged)
                colour = opaque (skin.skinAmber);
            else if (v != 0.0f)
                colour = opaque (on ? skin.skinInk : mixRgb (skin.skinInkMid, skin.skinInkDim, 0.4f));
            else
                colour = on ? colourFromFloats (skin.skinInkMid, 0.85f) : opaque (skin.skinInkDim);
            // A flat slope gets no wedge, only its line.
            if (v != 0.0f)
            {
                juce::Path wedge;
                wedge.addTriangle (inner, middle, outer, middle, outer, end);
                g.setColour (colour.withMultipliedAlpha (isDragged ? 0.4f : (on ? 0.3f : 0.18f)));
                g.fillPath (wedge);
            }
            juce::Path line;
            line.startNewSubPath (inner, middle);
            line.lineTo (outer, end);
            g.setColour (colour);
            // The width goes back to logical pixels; butt ends keep the line from passing the
            // box's inner edges.
            g.strokePath (
                line,
                juce::PathStrokeType (lineWidth / scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }
}
}  // namespace Wembrix::UI
