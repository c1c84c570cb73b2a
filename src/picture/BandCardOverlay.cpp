// The band card overlay: cached solid, glass, value and halo images, reveal and fold.
#include "picture/BandCardOverlay.h"

#include "look/ImageEffects.h"
#include "look/PixelGrid.h"
#include "look/SkinPanel.h"
#include "look/SkinText.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
using Content = BandCardContent;

constexpr int fieldFrequency = 2, fieldTarget = 5, fieldOn = 6, fieldRemove = 7, fieldSolo = 8;
const juce::Justification leftMiddle = juce::Justification::centredLeft;
const juce::Justification rightMiddle = juce::Justification::centredRight;

// Clamps to ±1e8 before lround so the result always fits an int, and maps NaN and infinities to 0;
// halves round away from zero, e.g. 2.5 gives 3 and -2.5 gives -3.
int nearest (double v) { return (int) std::lround (std::isfinite (v) ? std::clamp (v, -1.0e8, 1.0e8) : 0.0); }

// Cache keys carry scale and unit at three decimals, e.g. 1.25 becomes "1.250", so changes below
// that precision reuse the cached image.
juce::String decimals3 (float v) { return juce::String (v, 3); }

juce::Colour skin (Rgb rgb, float alpha = 1.0f) { return colourFromFloats (rgb, alpha); }

// A transparent image of a logical size at scale, with a context drawing in logical units.
juce::Image makeImage (float width, float height, float scale)
{
    // Pixel size is logical size times scale, rounded and at least 1 on each side, so a zero or
    // NaN size still gives a valid image; e.g. 100.4 x 40 at scale 2 gives 201 x 80. The image
    // starts cleared, and callers add the scale transform themselves.
    return juce::Image (juce::Image::ARGB, std::max (1, nearest (width * scale)),
                        std::max (1, nearest (height * scale)), true, juce::SoftwareImageType());
}

bool isCut (const Content& content)
{
    // A cut band has only a frequency, so its amount and width texts and labels are drawn dimmed
    // and never highlighted.
    return content.record.shape == Wembrix::DSP::WorkBand::lowCut
        || content.record.shape == Wembrix::DSP::WorkBand::highCut;
}

// The part of a card that is unrolled: the full width, extent x its height from the edge nearest
// the dot.
juce::Rectangle<float> unrolled (juce::Rectangle<float> card, bool below, float extent)
{
    // extent runs 0..1: a card below its dot grows down from its top edge, otherwise up from its
    // bottom edge; e.g. y 100, height 80, extent 0.5 gives y 100, h 40 below, or y 140, h 40
    // above.
    const float h = card.getHeight() * extent;
    const float y = below ? card.getY() : card.getBottom() - h;
    // One pixel wider on each side so the card's outline is not clipped at the sides.
    return { card.getX() - 1.0f, y, card.getWidth() + 2.0f, h };
}

void paintAccentLine (juce::Graphics& g, const SkinColours& colours, float w, float u, float scale)
{
    g.setColour (skin (colours.skinAmber, 0.38f));
    // Placed in image coordinates where the card sits at (1, 1), as both callers arrange; the line
    // is inset 12u from each side and at least one physical pixel tall.
    g.fillRect (juce::Rectangle<float> (1.0f + 12.0f * u, 1.0f, w - 24.0f * u, std::max (u, 1.0f / scale)));
}

// The dark rings of a halo around text drawn at rect.
void paintHaloRings (juce::Graphics& g, const SkinColours& colours, juce::Rectangle<float> rect,
                     const juce::String& text, float size, float tracking, juce::Justification justification,
                     float scale)
{
    // 0.7071 is about 1/√2, so the diagonal offsets have the same length as the straight ones.
    static constexpr float d = 0.7071f;
    static constexpr std::array<juce::Point<float>, 8> directions {
        { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { d, d }, { d, -d }, { -d, d }, { -d, -d } }
    };
    const auto dark = skinPlateColour (colours);
    // At least half a logical pixel and at least one physical pixel; at scale 2 the three rings
    // sit 1.5, 1.0 and 0.5 logical pixels out.
    const float step = std::max (0.5f, 1.0f / scale);
    // Outermost ring first at 55% alpha, then the two inner rings opaque on top of it: 24 text
    // draws per halo.
    for (int ring = 3; ring >= 1; --ring)
    {
        const auto colour = dark.withAlpha (ring == 3 ? 0.55f : 1.0f);
        for (const auto& direction : directions)
            drawSkinText (g, rect + direction * (step * (float) ring), text, size, tracking, colour, justification,
                          false);
    }
}
}  // namespace

void drawCardText (juce::Graphics& g, const SkinColours& colours, juce::Rectangle<float> rect, const juce::String& text,
                   float size, float tracking, juce::Colour colour, juce::Justification justification, float scale,
                   bool halo)
{
    // Rings go first so the coloured text lands on top of them.
    if (halo)
        paintHaloRings (g, colours, rect, text, size, tracking, justification, scale);
    drawSkinText (g, rect, text, size, tracking, colour, justification, false);
}

void paintBandCardFields (juce::Graphics& g, const SkinColours& colours, juce::Rectangle<float> rect,
                          const Content& content, float width, float scale, bool halo)
{
    // u is 1 at a 1200 px editor and c is 12u; e.g. width 1800 gives u 1.5 and c 18.
    const float u = width / 1200.0f, c = width / 100.0f;
    const float x = rect.getX(), y = rect.getY(), w = rect.getWidth(), right = rect.getRight();
    // rowTop puts a 1.4c-tall box centred on y + 10u + 0.61 x 12u, so all top-row texts share one
    // vertical centre.
    const float rowTop = y + 10.0f * u + 0.61f * 12.0f * u - 0.7f * c;
    const float rowHeight = 1.4f * c;
    const auto row = [&] (float from, float to)
    { return juce::Rectangle<float>::leftTopRightBottom (from, rowTop, std::max (from, to), rowTop + rowHeight); };
    const auto text =
        [&] (juce::Rectangle<float> box, int field, float size, juce::Colour colour, juce::Justification justification)
    { drawCardText (g, colours, box, content.texts[(size_t) field], size, u, colour, justification, scale, halo); };
    const auto hovered = [&] (int field) { return content.hoveredField == field; };
    const auto ink = skin (colours.skinInk), dim = skin (colours.skinInkDim), amber = skin (colours.skinAmber);
    const bool on = content.record.on != 0;

    // Field 0 stays amber but drops to 55% alpha when the band is off.
    text (row (x + 14.0f * u, x + 42.0f * u), 0, 12.0f * u, skin (colours.skinAmber, on ? 1.0f : 0.55f), leftMiddle);
    text (row (x + 42.0f * u, right), 1, 12.0f * u, ink, leftMiddle);
    const int target = content.record.target;
    // Hover wins; otherwise targets 1-2 take ember, 3-4 straw, and any other value the mid ink.
    const auto targetColour = hovered (fieldTarget) ? ink
        : target == 1 || target == 2                ? skin (colours.skinEmber)
        : target == 3 || target == 4                ? skin (colours.skinStraw)
                                                    : skin (colours.skinInkMid);
    // The right-hand fields all start at 14u and differ only in their right edge; right-justified,
    // they end 75u, 44u, 29u and 14u from the card's right side.
    text (row (x + 14.0f * u, right - 75.0f * u), fieldTarget, 12.0f * u, targetColour, rightMiddle);
    text (row (x + 14.0f * u, right - 44.0f * u), fieldOn, 12.0f * u,
          hovered (fieldOn) ? ink
              : on          ? amber
                            : dim,
          rightMiddle);
    text (row (x + 14.0f * u, right - 29.0f * u), fieldSolo, 12.0f * u,
          hovered (fieldSolo) ? ink
              : content.solo  ? amber
                              : dim,
          rightMiddle);
    text (row (x + 14.0f * u, right - 14.0f * u), fieldRemove, 12.0f * u, hovered (fieldRemove) ? ink : dim,
          rightMiddle);

    g.setColour (dim);
    // Divider 32u below the card top, one physical pixel tall.
    g.fillRect (juce::Rectangle<float> (x + 12.0f * u, y + 32.0f * u, w - 24.0f * u, 1.0f / scale));

    static const char* const labels[] = { "freq", "gain", "width" };
    const float labelTop = y + 42.0f * u + 0.61f * 10.0f * u - 0.7f * c;
    // Labels sit 80u apart from 14u; hover on field fieldFrequency + k lights label k unless the
    // band is a cut and k is amount or width.
    for (int k = 0; k < 3; ++k)
    {
        const bool disabled = isCut (content) && k > 0;
        const float from = x + (14.0f + 80.0f * (float) k) * u;
        const auto box =
            juce::Rectangle<float>::leftTopRightBottom (from, labelTop, std::max (from, right), labelTop + rowHeight);
        const auto colour = hovered (fieldFrequency + k) && ! disabled ? skin (colours.skinInkMid) : dim;
        drawCardText (g, colours, box, labels[k], 10.0f * u, u, colour, leftMiddle, scale, halo);
    }
}

void paintGlassCard (juce::Graphics& g, const SkinColours& colours, juce::Rectangle<float> rect, const Content& content,
                     float width, float scale)
{
    const float u = width / 1200.0f;
    const float x0 = rect.getX(), y0 = rect.getY(), w = rect.getWidth(), h = rect.getHeight();
    const float radius = width / 100.0f;
    // Dot pitch in physical pixels is u x scale rounded, at least 2; the dot is half of it rounded
    // up. At scale 2 and u 1 that gives pitch 2 px and dot 1 px, i.e. 1 and 0.5 logical.
    const int pitchPx = std::max (2, nearest (scale * u));
    const int dotPx = std::max (1, (pitchPx + 1) / 2);
    const float pitch = (float) pitchPx / scale, dot = (float) dotPx / scale;
    // The glow falls off over 5u, never under half a logical pixel.
    const float falloff = std::max (5.0f * u, 0.5f);
    const int columns = std::max (1, (int) std::floor (w / pitch));
    const int rows = std::max (1, (int) std::floor (h / pitch));

    std::array<juce::RectangleList<float>, 4> levels;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            const float sx = x0 + (float) j * pitch, sy = y0 + (float) i * pitch;
            const float qx = sx + dot / 2.0f, qy = sy + dot / 2.0f;
            // ax, ay and outside form the signed distance from the dot centre to a rounded
            // rectangle with corner radius c: negative inside, so inside is the depth below the
            // border.
            const float ax = std::abs (qx - (x0 + w / 2.0f)) - (w / 2.0f - radius);
            const float ay = std::abs (qy - (y0 + h / 2.0f)) - (h / 2.0f - radius);
            const float outside =
                std::hypot (std::max (ax, 0.0f), std::max (ay, 0.0f)) + std::min (std::max (ax, ay), 0.0f) - radius;
            const float inside = -outside;
            // Dots within one dot size of the border, or outside it, are skipped.
            if (inside < dot)
                continue;
            // e is 1 at the shallowest kept depth and decays inward; one falloff deeper it is
            // about 0.37.
            const float e = std::exp (-(inside - dot) / falloff);
            // Density is 0.5 near the border, falling toward 0.035 deep inside, and is scaled down
            // linearly to half at the bottom edge.
            const float density = (0.035f + 0.465f * e) * (1.0f - 0.5f * (qy - y0) / std::max (h, 1.0f));
            // A cell's dot is kept when the grid threshold for its column and row is below the
            // density; its level is floor(4e), clamped so e = 1 gives 3.
            if (PixelGrid::threshold (j, i) < density)
                levels[(size_t) std::clamp ((int) std::floor (4.0f * e), 0, 3)].addWithoutMerging (
                    { sx, sy, dot, dot });
        }
    // One fill per level from batched rectangles, at ink alpha 0.34, 0.42, 0.50 and 0.58, so
    // brighter dots lie nearer the border.
    for (int level = 0; level < 4; ++level)
    {
        g.setColour (skin (colours.skinInk, 0.3f + 0.08f * ((float) level + 0.5f)));
        g.fillRectList (levels[(size_t) level]);
    }

    const float px = 1.0f / scale;
    const auto ink = skin (colours.skinInk);
    // Vertical outline gradient: 0.7 alpha at the top, 0.3 at 35% of the height, 0.2 at the
    // bottom.
    juce::ColourGradient outline (ink.withAlpha (0.7f), 0.0f, y0, ink.withAlpha (0.2f), 0.0f, y0 + h, false);
    outline.addColour (0.35, ink.withAlpha (0.3f));
    g.setGradientFill (outline);
    // Reduced by half a pixel so a one-pixel stroke stays inside rect.
    g.drawRoundedRectangle (rect.reduced (px / 2.0f), radius, px);

    const float highlightX = x0 + 6.0f * u, highlightW = w - 12.0f * u;
    // A one-pixel highlight just under the top edge: transparent at both ends, flat at 0.42
    // between 25% and 75% of its width.
    juce::ColourGradient highlight (ink.withAlpha (0.0f), highlightX, 0.0f, ink.withAlpha (0.0f),
                                    highlightX + highlightW, 0.0f, false);
    highlight.addColour (0.25, ink.withAlpha (0.42f));
    highlight.addColour (0.75, ink.withAlpha (0.42f));
    g.setGradientFill (highlight);
    g.fillRect (juce::Rectangle<float> (highlightX, y0 + px, highlightW, px));

    paintAccentLine (g, colours, w, u, scale);
    // The see-through plate needs the halo rings to keep the field texts readable.
    paintBandCardFields (g, colours, rect, content, width, scale, true);
}

void paintRubberBand (juce::Graphics& g, const SkinColours& colours, juce::Rectangle<float> rubber, float width)
{
    // Written as a negation so NaN sizes are rejected too.
    if (! (rubber.getWidth() > 0.0f && rubber.getHeight() > 0.0f))
        return;
    // The panel is given in 1200-wide units and scaled to the editor width.
    const auto panel = juce::Rectangle<float> (24.0f, 62.0f, 1044.0f, 544.0f) * (width / 1200.0f);
    const auto shown = rubber.getIntersection (panel);
    const juce::Rectangle<int> box (nearest (shown.getX()), nearest (shown.getY()), nearest (shown.getWidth()),
                                    nearest (shown.getHeight()));
    // Clipping and rounding can leave nothing; an empty box draws nothing.
    if (box.isEmpty())
        return;
    g.setColour (skin (colours.skinAmber, 0.08f));
    // A faint fill first, then a one-pixel outline on the same snapped box.
    g.fillRect (box);
    g.setColour (skin (colours.skinAmber, 0.85f));
    g.drawRect (box, 1);
}

void BandCardOverlay::reset (int cardBand, Tween& reveal)
{
    // Dropping every cached image and the layout makes the next paint render all of them anew.
    card = glass = {};
    values = halos = {};
    drawn = {};
    folding = {};
    // With lastCardBand already equal to cardBand, paint sees no band change and starts neither a
    // reveal nor a fold.
    lastCardBand = cardBand;
    const float rest = cardBand >= 0 ? 1.0f : 0.0f;
    // All of reveal's values sit at rest: 1 when a card shows, 0 when none does.
    reveal = { rest, rest, rest, -1.0, true };
}

void BandCardOverlay::paintFoldingCard (juce::Graphics& g, float visibility, float extent) const
{
    // Nothing is drawn once the fold has reached zero or when no image was saved.
    if (! (extent > 0.0f) || ! folding.image.isValid())
        return;
    const auto& saved = folding.layout;
    const juce::Graphics::ScopedSaveState state (g);
    // The saved card is clipped from the same edge the reveal used, to the part still unrolled.
    g.reduceClipRegion (unrolled (saved.card, saved.below, extent).getSmallestIntegerContainer());
    // Cached images carry a one-pixel margin, so their origin lies one pixel up and left of the
    // card.
    const auto origin = saved.origin - juce::Point<float> (1.0f, 1.0f);
    // The folding card fades as it shrinks.
    const float alpha = visibility * extent;
    drawCachedLayer (g, folding.image, origin, saved.scale, alpha);
    // Value images go back at their saved pixel boxes, which are relative to the image origin, as
    // in the live paint.
    for (size_t k = 0; k < 3; ++k)
        drawCachedLayer (g, folding.values[k], origin + saved.valueBoxes[k].getPosition().toFloat(), saved.scale,
                         alpha);
}

void BandCardOverlay::paint (juce::Graphics& g, const SkinColours& colours, const BandCardFrame& frame,
                             BandCardChannels channels)
{
    // Physical pixels per logical pixel on this context; it sizes every image and appears in every
    // key.
    const float s = physicalScale (g);
    const float u = frame.width / 1200.0f, c = frame.width / 100.0f;
    const int f = frame.cardBand;
    const auto& content = frame.content;

    // On a band change, the outgoing card is snapshotted so it can fold while the new one unrolls.
    if (f != lastCardBand)
    {
        // A fold runs only when the old card had a rendered image and a nonzero drawn size, and
        // animation is on.
        if (lastCardBand >= 0 && card.image.isValid() && frame.animate && drawn.card.getWidth() > 0.0f
            && drawn.card.getHeight() > 0.0f)
        {
            folding.valid = true;
            // The fold shows the glass image when the card was mostly glass (solid under 0.5) at
            // its last paint, otherwise the solid one.
            folding.image = lastSolid < 0.5f && glass.image.isValid() ? glass.image : card.image;
            for (size_t k = 0; k < 3; ++k)
                folding.values[k] = values[k].image;
            folding.layout = drawn;
            // The fold starts from the reveal's current value, so a half-unrolled card folds back
            // from where it is.
            const float v = channels.reveal.value;
            channels.fold = { v, v, v, -1.0, true };
            if (v != 0.0f)
                channels.fold.retarget (0.0f, frame.now, true);
        }
        else
        {
            folding = {};
        }
        // The reveal restarts at 0 and aims at 1 only when a new card exists.
        channels.reveal = { 0.0f, 0.0f, 0.0f, -1.0, true };
        if (f >= 0)
            channels.reveal.retarget (1.0f, frame.now, frame.animate);
        lastCardBand = f;
    }

    if (folding.valid)
    {
        // The old card is painted before the new one, so the new one covers it; the snapshot is
        // dropped once the fold stops moving.
        if (channels.fold.value > 0.0f)
            paintFoldingCard (g, frame.visibility, channels.fold.value);
        if (! channels.fold.isMoving())
            folding = {};
    }

    // The fold above still paints when there is no new card, its handle rectangle is empty, or the
    // view is nearly hidden.
    if (f < 0 || frame.cardAtHandle.isEmpty() || frame.visibility <= 0.002f)
        return;

    const auto k = frame.card;
    // The origin snaps to the physical pixel grid so the cached image lands on whole pixels; e.g.
    // x 10.3 at scale 2 becomes 21 / 2 = 10.5.
    const float ox = (float) nearest (k.getX() * s) / s, oy = (float) nearest (k.getY() * s) / s;
    // The image area is the card plus one pixel on each side, rounded up to whole logical pixels.
    const float areaW = std::ceil (k.getWidth() + 2.0f), areaH = std::ceil (k.getHeight() + 2.0f);
    const auto inCard = juce::Rectangle<float> (1.0f, 1.0f, k.getWidth(), k.getHeight());

    const bool on = content.record.on != 0;
    juce::String keyText;
    // The key covers everything the solid image shows: area, scale, unit, hover, drag, on, cut,
    // solo and the fixed texts. Value texts 2-4 are left out because they have images of their
    // own.
    keyText << "card16|0 0 " << (int) areaW << " " << (int) areaH << "|" << decimals3 (s) << "|" << decimals3 (c) << "|"
            << content.hoveredField << "|" << content.draggedField << "|" << (on ? "1" : "0")
            << (isCut (content) ? "1" : "0") << "1" << (content.solo ? "1" : "0") << "1";
    for (const int field : { 0, 1, fieldTarget, fieldOn, fieldRemove, fieldSolo })
        keyText << "|" << content.texts[(size_t) field];
    // Only the 64-bit hash is kept and compared, not the key text.
    const auto cardKeyNow = (juce::uint64) keyText.hashCode64();
    if (cardKeyNow != card.key || ! card.image.isValid())
    {
        card.image = makeImage (areaW, areaH, s);
        juce::Graphics ig (card.image);
        // Scaling the context lets every painter work in logical units on a physical-size image.
        ig.addTransform (juce::AffineTransform::scale (s));
        paintSkinPanel (ig, colours, inCard, c);
        paintAccentLine (ig, colours, k.getWidth(), u, s);
        paintBandCardFields (ig, colours, inCard, content, frame.width, s, false);
        card.key = cardKeyNow;
        ++cardRenders;
    }

    const float solid = channels.solid.value;
    // Kept for the next band change, where it picks the fold image.
    lastSolid = solid;
    if (solid < 1.0f)
    {
        // The glass key is built from the card key, so glass re-renders whenever the solid card
        // does, and only while it can be seen (solid below 1).
        const juce::String glassText = "liquid2|" + juce::String (card.key) + "|" + "1" + "1";
        const auto glassKey = (juce::uint64) glassText.hashCode64();
        if (glassKey != glass.key || ! glass.image.isValid())
        {
            glass.image = makeImage (areaW, areaH, s);
            juce::Graphics ig (glass.image);
            ig.addTransform (juce::AffineTransform::scale (s));
            paintGlassCard (ig, colours, inCard, content, frame.width, s);
            glass.key = glassKey;
            ++glassRenders;
        }
    }

    // The layout is recorded before the reveal check, so layout() and a later fold have it even
    // while the reveal is 0.
    drawn = {};
    drawn.origin = { ox, oy };
    drawn.card = { ox, oy, k.getWidth(), k.getHeight() };
    // Below when the card's top is at or under the dot; reveal and fold then unroll from the top
    // edge.
    drawn.below = k.getY() >= frame.dot.y;
    drawn.scale = s;

    const float reveal = channels.reveal.value;
    // The negation also stops a NaN reveal.
    if (! (reveal > 0.0f))
        return;
    const juce::Graphics::ScopedSaveState state (g);
    if (reveal < 1.0f)
        g.reduceClipRegion (unrolled (drawn.card, drawn.below, reveal).getSmallestIntegerContainer());
    const float alpha = reveal * frame.visibility;
    const auto origin = juce::Point<float> (ox - 1.0f, oy - 1.0f);
    // Crossfade: glass at full alpha with the solid card on top at alpha x solid; at solid 1, or
    // without glass, only the solid card.
    if (solid < 1.0f && glass.image.isValid())
    {
        drawCachedLayer (g, glass.image, origin, s, alpha);
        if (solid > 0.0f)
            drawCachedLayer (g, card.image, origin, s, alpha * solid);
    }
    else
    {
        drawCachedLayer (g, card.image, origin, s, alpha);
    }

    const float valueSize = 14.0f * u;
    // The value baseline is 56u + 0.61 x 14u below the card top, plus the image's one-pixel
    // margin.
    const float baseline = 1.0f + 56.0f * u + 0.61f * 14.0f * u;
    for (int n = 0; n < 3; ++n)
    {
        const int field = fieldFrequency + n;
        const auto& text = content.texts[(size_t) field];
        const bool disabled = isCut (content) && field != fieldFrequency;
        // Disabled wins over dragged, so a cut band's amount and width stay dim even while
        // dragged.
        const auto colour = disabled        ? skin (colours.skinInkDim)
            : content.draggedField == field ? skin (colours.skinAmber)
                                            : skin (colours.skinInk);
        const float x = 1.0f + (14.0f + 80.0f * (float) n) * u;
        const auto box =
            juce::Rectangle<float> (x, baseline - 0.7f * c, std::max (1.0f + k.getWidth() - x, 1.0f), 1.4f * c);
        // Each pixel box spans its 80u column plus a pixel on each side (the last column runs to
        // the card edge) and baseline ± 1.4c. For u 1, c 12, n 0: left 14, right 96, top 48,
        // bottom 83.
        const float end = n == 2 ? 1.0f + k.getWidth() : x + 80.0f * u;
        const int left = (int) std::floor (x - 1.0f);
        const int right = (int) std::ceil (x - 1.0f + std::max (end - x + 2.0f, 2.0f));
        const int top = (int) std::floor (baseline - 1.4f * c);
        const int bottom = (int) std::ceil (baseline + 1.4f * c);
        const juce::Rectangle<int> pixels (left, top, right - left, bottom - top);

        juce::String valueText;
        // The key includes the colour and the pixel box, so a drag colour or a layout move
        // re-renders the value.
        valueText << text << "|" << (juce::int64) colour.getARGB() << "|" << left << " " << top << " "
                  << pixels.getWidth() << " " << pixels.getHeight() << "|" << decimals3 (s) << "|" << decimals3 (c);
        auto& value = values[(size_t) n];
        if (const auto key = (juce::uint64) valueText.hashCode64(); key != value.key || ! value.image.isValid())
        {
            value.image = makeImage ((float) pixels.getWidth(), (float) pixels.getHeight(), s);
            juce::Graphics ig (value.image);
            // Shifts by the box corner, then scales, so the text lands on a small image holding
            // just its pixel box.
            ig.addTransform (juce::AffineTransform::translation ((float) -left, (float) -top).scaled (s));
            drawSkinText (ig, box, text, valueSize, u, colour, leftMiddle, false);
            value.key = key;
            ++valueRenders[(size_t) n];
        }

        // Halos are needed only while glass shows; their images are padded 3 pixels on each side
        // for the ring offsets, and they fade as solid rises.
        if (solid < 1.0f)
        {
            juce::String haloText;
            // No colour in the halo key, because the rings always use the plate colour.
            haloText << "halo1|" << text << "|" << (left - 3) << " " << (top - 3) << " " << (pixels.getWidth() + 6)
                     << " " << (pixels.getHeight() + 6) << "|" << decimals3 (s) << "|" << decimals3 (c);
            auto& ring = halos[(size_t) n];
            if (const auto key = (juce::uint64) haloText.hashCode64(); key != ring.key || ! ring.image.isValid())
            {
                ring.image = makeImage ((float) pixels.getWidth() + 6.0f, (float) pixels.getHeight() + 6.0f, s);
                juce::Graphics ig (ring.image);
                ig.addTransform (juce::AffineTransform::translation ((float) (3 - left), (float) (3 - top)).scaled (s));
                paintHaloRings (ig, colours, box, text, valueSize, u, leftMiddle, s);
                ring.key = key;
                ++haloRenders[(size_t) n];
            }
            // The halo goes before its value so the value lies on its rings.
            drawCachedLayer (g, ring.image, origin + juce::Point<float> ((float) left - 3.0f, (float) top - 3.0f), s,
                             alpha * (1.0f - solid));
        }
        // Saved for the fold, which redraws the value images at these boxes.
        drawn.valueBoxes[(size_t) n] = pixels;
        drawCachedLayer (g, value.image, origin + pixels.getPosition().toFloat(), s, alpha);
    }
}
}  // namespace Wembrix::UI
