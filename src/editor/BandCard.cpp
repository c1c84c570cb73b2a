// The band card: placement, fields, texts, clicks and value drags.
#include "editor/BandCard.h"

#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace BandCardGeometry
{
namespace
{
// The picture panel less 8 units on every side.
constexpr float innerLeft = 32.0f, innerTop = 70.0f, innerWidth = 1028.0f, innerHeight = 528.0f;
constexpr float gap = 22.0f;  // between the dot and the card
constexpr float rowHeight = 32.0f;  // the top row of words
}  // namespace

// Works in design units (u = width / 1200): side 0 puts the card's top gap units below the dot,
// side 1 puts its bottom gap units above it, the card is centred on the dot horizontally, and both
// edges are clamped into the inner panel before scaling back to pixels. Example at width 1200, p =
// (100, 200), side 0: top 222, left clamp (-28, 32, 804) = 32, giving (32, 222, 256, 94).
juce::Rectangle<float> sideBounds (float width, juce::Point<float> p, int side)
{
    const float u = width / 1200.0f;
    // The negated test also rejects a NaN width, so a zero, negative or NaN width gives an empty
    // rectangle.
    if (! (u > 0.0f))
        return {};
    const float px = p.x / u, py = p.y / u;
    const float top = side == 0 ? py + gap : py - gap - cardHeight;
    const float left = std::clamp (px - cardWidth / 2.0f, innerLeft, innerLeft + innerWidth - cardWidth);
    const float clampedTop = std::clamp (top, innerTop, innerTop + innerHeight - cardHeight);
    return juce::Rectangle<float> (left, clampedTop, std::min (innerWidth, cardWidth),
                                   std::min (innerHeight, cardHeight))
        * u;
}

// Example at u = 1: a dot at y 400 leaves 598 - (400 + 22 + 94) = 82 units, while one at y 500
// gives -18, which sends the card above. A non-positive width returns 0, which counts as fitting.
float roomBelow (float width, juce::Point<float> p)
{
    const float u = width / 1200.0f;
    return u > 0.0f ? innerTop + innerHeight - (p.y / u + gap + cardHeight) : 0.0f;
}

float textWidth (const juce::String& text)
{
    // Empty text is 0 rather than -1 units; "ON" is 2 x 7.2 + 1 = 15.4 units.
    const int n = text.length();
    return n > 0 ? (float) n * 7.2f + (float) (n - 1) : 0.0f;
}

juce::Rectangle<float> fieldBounds (float width, juce::Rectangle<float> card, int field,
                                    const std::array<juce::String, cardFieldCount>& words)
{
    const float u = width / 1200.0f;
    if (! (u > 0.0f) || field < 0 || field >= cardFieldCount)
        return {};
    const float l = card.getX() / u, t = card.getY() / u;
    const float r = card.getRight() / u, b = card.getBottom() / u;
    // Each top-row word's left edge is measured from the card's right edge by its own fixed
    // offset, its text width and 4 units of padding. Example: "x" is 7.2 units wide, so removeLeft
    // = r - 25.2.
    const float removeLeft = r - 14.0f - textWidth (words[cardFieldRemove]) - 4.0f;
    const float soloLeft = r - 29.0f - textWidth (words[cardFieldSolo]) - 4.0f;
    const float onLeft = r - 44.0f - textWidth (words[cardFieldOn]) - 4.0f;
    const float targetLeft = r - 75.0f - textWidth (words[cardFieldTarget]) - 4.0f;
    // The max keeps the width at zero or more when a long word pushes a left edge past its right
    // neighbour.
    const auto span = [&] (float x0, float x1, float y0, float y1)
    { return juce::Rectangle<float>::leftTopRightBottom (x0, y0, std::max (x0, x1), y1) * u; };
    switch (field)
    {
        case cardFieldBand: return span (l, l + 38.0f, t, t + rowHeight);
        // The shape field fills the space between the band label and the target word, shrinking to
        // zero width at l + 38 when the target word crowds it.
        case cardFieldShape: return span (l + 38.0f, std::max (targetLeft, l + 38.0f), t, t + rowHeight);
        // Each right-row field spans from its own left edge to its right neighbour's, and the min
        // keeps the left edge from passing that neighbour.
        case cardFieldTarget: return span (std::min (targetLeft, onLeft), onLeft, t, t + rowHeight);
        case cardFieldOn: return span (std::min (onLeft, soloLeft), soloLeft, t, t + rowHeight);
        case cardFieldSolo: return span (std::min (soloLeft, removeLeft), removeLeft, t, t + rowHeight);
        case cardFieldRemove: return span (removeLeft, r, t, t + rowHeight);
        // The bottom row sits below the 32-unit top row and splits into frequency (0..90), amount
        // (90..170) and width (the rest).
        case cardFieldFrequency: return span (l, l + 90.0f, t + rowHeight, b);
        case cardFieldAmount: return span (l + 90.0f, l + 170.0f, t + rowHeight, b);
        // After the range check above, only cardFieldWidth reaches this case.
        default: return span (l + 170.0f, r, t + rowHeight, b);
    }
}
}  // namespace BandCardGeometry

namespace
{
constexpr float octaveUnitsFrequency = 6.0f;  // times c: one octave per 72 units
constexpr float dbUnitsAmount = 0.5f;  // times c: one dB per 6 units
constexpr float octaveUnitsWidth = 8.0f;  // times c: doubling per 96 units
}  // namespace

BandCard::BandCard (BandEditing& b) : bands (b) {}

juce::Rectangle<float> BandCard::bandCardBounds (juce::Point<float> p) const
{
    using namespace BandCardGeometry;
    const float width = bands.width();
    const auto& placement = state().bands.cardPlacement;
    // With no valid placement for this band and this truncated width, the side comes straight from
    // roomBelow and no blend is applied.
    if (! placement.valid || placement.band != bands.cardBand() || placement.width != (int) width)
        return sideBounds (width, p, roomBelow (width, p) < 0.0f ? 1 : 0);
    const float s = bands.getContext().animations.cardFlip.value;
    const auto below = sideBounds (width, p, 0);
    if (! (s > 0.0f))
        return below;
    if (s >= 1.0f)
        return sideBounds (width, p, 1);
    const auto above = sideBounds (width, p, 1);
    // Between the two sides only y is blended, by the flip channel's value. Example: s = 0.5 with
    // y 222 below and y 84 above gives y 153.
    return below.withY (below.getY() + (above.getY() - below.getY()) * s);
}

juce::Rectangle<float> BandCard::bandCardAtHandle() const
{
    const int f = bands.cardBand();
    // The card band's handle is used, not its displayed dot.
    return f >= 0 ? bandCardBounds (bands.bandHandlePosition (f)) : juce::Rectangle<float>();
}

juce::Rectangle<float> BandCard::bandCardFieldBounds (int field) const
{
    const auto card = bandCardAtHandle();
    if (card.isEmpty())
        return {};
    return BandCardGeometry::fieldBounds (bands.width(), card, field, valueTexts());
}

int BandCard::bandCardFieldAt (juce::Point<float> point) const
{
    const auto card = bandCardAtHandle();
    // A point outside the picture panel never hits a field, even when the card rectangle contains
    // it.
    if (card.isEmpty() || ! BandGeometry::picturePanel (bands.width()).contains (point))
        return -1;
    // The words are built once so that every field is measured against the same texts.
    const auto words = valueTexts();
    // Fields are tried in index order, so the lowest index wins where rectangles meet.
    for (int field = 0; field < cardFieldCount; ++field)
        if (BandCardGeometry::fieldBounds (bands.width(), card, field, words).contains (point))
            return field;
    return -1;
}

DSP::WorkBand BandCard::shownValues (int band) const
{
    auto rec = bands.band (band);
    const auto& record = state().displayBands[(size_t) band];
    // Only while a glide has started do frequency, weight and width come from the displayed
    // record; every other field keeps the stored band's value.
    if (record.initialised && record.glideStart >= 0.0)
    {
        rec.hz = record.shown.hz;
        rec.weight = record.shown.weight;
        rec.width = record.shown.width;
    }
    return rec;
}

namespace
{
juce::String valueTextOf (const DSP::WorkBand& rec, int field)
{
    // Cut shapes show "-" for amount and width, which matches clickBandCardField starting no drag
    // on those two fields.
    const bool cut = rec.isCutShape();
    switch (field)
    {
        case cardFieldShape: return bandShapeName (rec.shape);
        case cardFieldFrequency: return DSP::frequencyText (rec.hz).toUpperCase();
        case cardFieldAmount: return cut ? "-" : DSP::amountText (DSP::weightToAmountDb (rec.weight)).toUpperCase();
        case cardFieldWidth: return cut ? "-" : DSP::octavesText (rec.width).toUpperCase();
        case cardFieldTarget: return bandTargetName (rec.target);
        case cardFieldOn: return rec.on != 0 ? "ON" : "OFF";
        case cardFieldRemove: return "X";
        case cardFieldSolo: return "S";
        default: return {};
    }
}
}  // namespace

juce::String BandCard::bandCardText (int field) const
{
    // Text comes from currentBand, while placement and clicks test cardBand.
    const int b = bands.currentBand();
    if (b < 0 || field < 0 || field >= cardFieldCount)
        return {};
    if (field == cardFieldBand)
        return "B" + juce::String (b + 1);
    return valueTextOf (bands.band (b), field);
}

juce::String BandCard::bandCardValueText (int field) const
{
    const int b = bands.currentBand();
    if (b < 0 || field < 0 || field >= cardFieldCount)
        return {};
    if (field == cardFieldBand)
        return "b" + juce::String (b + 1);
    // Fields 2, 3 and 4 in enum order are the three values that can glide.
    const bool glides = field >= cardFieldFrequency && field <= cardFieldWidth;
    const auto text = glides ? valueTextOf (shownValues (b), field) : bandCardText (field);
    // Example: "2.5 KHZ" lowers to "2.5 khz" and then becomes "2.5k".
    return text.toLowerCase().replace (" khz", "k");
}

std::array<juce::String, cardFieldCount> BandCard::valueTexts() const
{
    // These lowered, possibly gliding texts are the words fieldBounds measures, so the top row's
    // layout follows what is actually shown.
    std::array<juce::String, cardFieldCount> texts;
    for (int field = 0; field < cardFieldCount; ++field)
        texts[(size_t) field] = bandCardValueText (field);
    return texts;
}

HelpEntry BandCard::bandCardHelp (int field)
{
    static const HelpEntry entries[] = {
        { "b2f", "where: the band's frequency. drag up or down." },
        { "b3f", "how much: above zero the hushwarden works harder here, below zero softer, never is never." },
        { "b4f", "how wide: the band's width in octaves. drag up or down." },
        { "b5f", "side: stereo, mid, side, left or right. click for the next one." },
        { "b6f", "on or off: the band stays where it is." },
        { "b7f", "remove the band." },
        { "b8f", "solo: hear only this band. with delta: hear what it removes." },
    };
    // The entries are stored in field order starting at 2; fields 0, 1 and any out-of-range field
    // get an empty entry.
    return field >= 2 && field <= 8 ? entries[field - 2] : HelpEntry {};
}

bool BandCard::press (juce::Point<float> point, bool shift)
{
    const int f = bands.cardBand();
    const auto card = bandCardAtHandle();
    // A press that lands on the card but on no field is still consumed, so it never reaches the
    // picture below.
    if (f < 0 || ! card.contains (point) || ! BandGeometry::picturePanel (bands.width()).contains (point))
        return false;
    const int field = bandCardFieldAt (point);
    if (field == cardFieldShape)
    {
        bands.openBandMenu (f);
        const auto box = bandCardFieldBounds (cardFieldShape);
        const float u = bands.width() / 1200.0f, c = bands.width() / 100.0f;
        // Anchors the menu at the shape box's bottom-left, moved 4 units right and 0.9c left and
        // up. Example at width 1200: x = box.x - 6.8, y = bottom - 10.8.
        state().input.bandMenuAnchor = { box.getX() + 4.0f * u - 0.9f * c, box.getBottom() - 0.9f * c };
    }
    else if (field >= 0)
    {
        clickBandCardField (field, point, shift);
    }
    bands.repaint();
    return true;
}

void BandCard::clickBandCardField (int field, juce::Point<float> point, bool shift)
{
    const int b = bands.currentBand();
    if (b < 0 || field < 0 || field >= cardFieldCount)
        return;
    // Any valid field click first makes the current band the selection and takes keyboard focus.
    state().selectedBand = b;
    bands.grabFocus();
    const auto rec = bands.band (b);
    auto& processor = bands.getContext().processor;
    switch (field)
    {
        case cardFieldBand:
        {
            for (int step = 1; step <= DSP::workBandCount; ++step)
            {
                // The double modulo wraps negative steps into 0..7. Example: b = 0 with Shift at
                // step 1 gives 7. If no other band is active, the selection stays at b.
                const int next = ((b + (shift ? -step : step)) % 8 + 8) % 8;
                if (bands.isActive (next))
                {
                    state().selectedBand = next;
                    break;
                }
            }
            break;
        }
        // The target cycles through five values, backwards with Shift. Example: target 0 with
        // Shift becomes 4.
        case cardFieldTarget: bands.setBandTarget (b, ((rec.target + (shift ? -1 : 1)) % 5 + 5) % 5); break;
        case cardFieldOn: bands.setBandOn (b, rec.on == 0); break;
        case cardFieldRemove: bands.removeBand (b); break;
        case cardFieldSolo:
        {
            // fetch_xor toggles only this band's listen bit, so several bands can be soloed
            // together.
            const auto bit = (int32_t) (1u << b);
            processor.bandListenMask.fetch_xor (bit);
            break;
        }
        case cardFieldFrequency:
        case cardFieldAmount:
        case cardFieldWidth:
        {
            // A cut shape can drag only its frequency; clicks on its amount or width do nothing.
            if (field != cardFieldFrequency && rec.isCutShape())
                break;
            // The undo snapshot is taken at the press, before any value changes.
            bands.pushUndo();
            auto& drag = state().drag;
            drag = {};
            drag.kind = dragCardField;
            drag.index = b;
            drag.pressPoint = point;
            // dragField computes every value from these press-time values, never from the current
            // ones, so an edit does not build on the previous edit.
            state().bands.cardDrag = { field, rec.hz, DSP::weightToAmountDb (rec.weight), rec.width };
            // The grip taken here is held until releaseField.
            processor.gripBand (b, true);
            break;
        }
        default: break;
    }
    bands.repaint();
}

void BandCard::dragField (juce::Point<float> point, bool ctrl)
{
    auto& drag = state().drag;
    if (drag.kind != dragCardField)
        return;
    // Once the pointer has moved more than 1 px from the press, moved stays set for the rest of
    // the drag.
    if (std::abs (point.x - drag.pressPoint.x) > 1.0f || std::abs (point.y - drag.pressPoint.y) > 1.0f)
        drag.moved = true;
    if (! drag.moved || ! bands.isActive (drag.index))
        return;
    const auto& start = state().bands.cardDrag;
    // Only vertical travel counts. Upward travel is negative and raises the value.
    const float travel = (point.y - drag.pressPoint.y) * (ctrl ? 0.25f : 1.0f);
    const float c = bands.width() / 100.0f;
    auto rec = bands.band (drag.index);
    switch (start.field)
    {
        case cardFieldFrequency:
            // Example at width 1200: c = 12, so 72 px up doubles the frequency; with Ctrl it takes
            // 288 px.
            rec.hz = std::clamp (start.startHz * std::exp2 (-travel / (octaveUnitsFrequency * c)), BandGeometry::minHz,
                                 BandGeometry::maxHz);
            break;
        case cardFieldAmount:
            // Example at width 1200: 12 px up adds 2 dB. The result is clamped to -24 dB and the
            // band maximum before it is converted back to a weight.
            rec.weight = DSP::amountDbToWeight (
                std::clamp (start.startDb - travel / (dbUnitsAmount * c), -24.0f, DSP::workBandMaxAmountDb));
            break;
        case cardFieldWidth:
            // Example at width 1200: the width doubles per 96 px up, kept within 0.1 to 3 octaves.
            rec.width = std::clamp (start.startWidth * std::exp2 (-travel / (octaveUnitsWidth * c)), 0.1f, 3.0f);
            break;
        default: return;
    }
    // Every drag event writes the band straight to the processor.
    bands.getContext().processor.editWorkBand (drag.index, rec);
    bands.repaint();
}

void BandCard::releaseField()
{
    auto& drag = state().drag;
    if (drag.kind != dragCardField)
        return;
    bands.getContext().processor.gripBand (drag.index, false);
    // Field -1 marks that no card value drag is running; drag.kind itself is not reset here.
    state().bands.cardDrag.field = -1;
}

void BandCard::hover (juce::Point<float> point)
{
    // Hover is suppressed while a sheet or the band menu covers the card.
    const bool covered = state().overlay != overlayNone || state().input.bandMenuBand >= 0;
    const int field = covered ? -1 : bandCardFieldAt (point);
    // Repaints happen only when the hovered field changes.
    if (field == state().bands.hoveredCardField)
        return;
    state().bands.hoveredCardField = field;
    bands.repaint();
}

void BandCard::updatePlacement (double now, bool animate)
{
    const int f = bands.cardBand();
    auto& placement = state().bands.cardPlacement;
    if (f >= 0)
    {
        const int width = (int) bands.width();
        const float room = BandCardGeometry::roomBelow (bands.width(), bands.bandHandlePosition (f));
        // The same card counts as unchanged only when this band was also the card band on the
        // previous frame at the same width; otherwise the flip channel jumps.
        const bool same =
            placement.valid && placement.band == f && placement.lastFrameBand == f && placement.width == width;
        // Hysteresis: a card already above stays there until the room below exceeds flipBackRoom.
        // Example: with room 10 it stays above, and with room 20 it goes below.
        const bool above = room < 0.0f || (same && placement.above && room <= BandCardGeometry::flipBackRoom);
        bands.getContext().animations.cardFlip.retarget (above ? 1.0f : 0.0f, now, animate && same);
        placement = { f, width, true, above, f };
    }
    // This is noted even on frames without a card band, so a band that returns after such a frame
    // counts as new and jumps.
    placement.lastFrameBand = f;
}
}  // namespace Wembrix::Hushwarden
