// Strip layout: fixed design-unit positions, and extra-row columns sized by their texts.
#include "look/StripLayout.h"

#include "look/SkinText.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
using Rect = juce::Rectangle<float>;

// The six extra-row columns: the control shown, its caption and the widest values it shows.
struct RowColumn
{
    int control;
    const char* caption;
    // A nullptr marks an unused value slot.
    std::array<const char*, 3> values;
};

// Array order is the column order from left to right. The tilt column is index 2, so tiltColumnX
// starts from stops[2].
constexpr std::array<RowColumn, 6> rowColumns { {
    { stripTransients, "transients", { "100 %", nullptr, nullptr } },
    { stripResonanceFocus, "resonance focus", { "+100 %", nullptr, nullptr } },
    { stripTilt, nullptr, { nullptr, nullptr, nullptr } },
    { stripStereo, "stereo", { "LINK", "SPLIT", "MID-SIDE" } },
    { stripMix, "mix", { "100 %", nullptr, nullptr } },
    { stripOut, "out", { "+24.0 db", nullptr, nullptr } },
} };

// Natural width of column k in design units.
float columnWidth (int k)
{
    const auto& column = rowColumns[(size_t) k];
    if (column.control == stripTilt)
        return 4.0f * knobLabelWidth() + tiltLabelWidth() + 36.0f;
    // Captions measure at size 10 with tracking 1 and values at size 15 with tracking 2, and the
    // widest counts. For mix, "mix" is 20 and "100 %" is 5 × 9 + 4 × 2 = 53, giving 53. Stereo
    // values are measured as DSP::stereoModeName gives them, in lower case.
    float width = textWidth (column.caption, 10.0f, 1.0f);
    for (const char* value : column.values)
    {
        if (value == nullptr)
            continue;
        const auto text = column.control == stripStereo ? DSP::stereoModeName (value).toLowerCase() : juce::String (value);
        width = std::max (width, textWidth (text, 15.0f, 2.0f));
    }
    return width;
}
}  // namespace

bool containsHalfOpen (Rect r, juce::Point<float> p)
{
    return r.getX() <= p.x && r.getY() <= p.y && p.x < r.getRight() && p.y < r.getBottom();
}

StripPanelLayout StripPanelLayout::build (int width, bool expanded)
{
    StripPanelLayout l;
    // The design canvas is 1200 units wide, so at width 1200, d is 1 logical pixel. unit is 12 ×
    // d, which makes designUnit() equal to d.
    const float d = (float) width / 1200.0f;
    const auto r = [d] (float x, float y, float w, float h) { return Rect (x * d, y * d, w * d, h * d); };
    l.unit = (float) width / 100.0f;
    l.expanded = expanded;

    // Panel positions in design units; everything below is derived from these before scaling.
    constexpr float top = 618.0f, height = 78.0f;
    constexpr float x1 = 24.0f, w1 = 188.0f, x2 = 224.0f, w2 = 596.0f, x3 = 832.0f, w3 = 344.0f;
    // The panels span 24..212, 224..820 and 832..1176, with 12-unit gaps, and bounds covers all
    // three.
    l.panels = { r (x1, top, w1, height), r (x2, top, w2, height), r (x3, top, w3, height) };
    l.bounds = r (24.0f, top, 1152.0f, height);

    // Panel 1: the MODE pill over the DELTA and BYPASS switches.
    const float h = (w1 - 28.0f - 8.0f) / 2.0f;
    l.controls[stripMode] = r (x1 + 14.0f, top + 12.0f, w1 - 28.0f, 24.0f);
    l.controls[stripDelta] = r (x1 + 14.0f, top + 44.0f, h, 22.0f);
    l.controls[stripBypass] = r (x1 + 14.0f + (w1 - 28.0f) - h, top + 44.0f, h, 22.0f);

    // Panel 2: the knobs AMOUNT (middle), SHARPNESS (left), SENSITIVITY (right).
    constexpr std::array<float, 3> anchors { 228.0f, 30.0f, 426.0f };
    // Knob k fills controls[stripAmount + k], so anchor order must match the id order. Each hit
    // rectangle starts 18 left of its anchor and runs 180 past it, kept 6 inside the panel. For
    // SENSITIVITY, a = 650, so right is min (830, 814) = 814.
    for (int k = 0; k < 3; ++k)
    {
        const float a = x2 + anchors[(size_t) k];
        const float left = std::max (a - 18.0f, x2 + 6.0f), right = std::min (a + 180.0f, x2 + w2 - 6.0f);
        l.controls[(size_t) (stripAmount + k)] = r (left, top + 4.0f, right - left, height - 8.0f);
        const bool big = k == 0;
        // Dials centre 28 or 24 units right of the anchor, at top + 39, the panel's vertical
        // middle.
        const float side = big ? 58.0f : 50.0f, centreX = a + (big ? 28.0f : 24.0f), centreY = top + 39.0f;
        l.dials[(size_t) k] = r (centreX - side / 2.0f, centreY - side / 2.0f, side, side);
        l.dialRadii[(size_t) k] = (big ? 26.0f : 22.0f) * d;
        l.captionPositions[(size_t) k] = { (a + (big ? 68.0f : 60.0f)) * d, (top + 13.0f) * d };
        l.valuePositions[(size_t) k] = { (a + (big ? 66.0f : 58.0f)) * d, (top + 27.0f) * d };
    }
    l.panelDividers = { (x2 + 210.0f) * d, (x2 + 408.0f) * d };

    // Panel 3: the "time & limits" title over ATTACK and RELEASE.
    const float p = x3 + 22.0f;
    // "time & limits" has 13 characters: 13 × 6.6 + 12 × 2 = 109.8 units wide.
    l.title = r (p, top + 12.0f, textWidth ("time & limits", 11.0f, 2.0f), 11.0f * 1.2f);
    l.controls[stripTimeAndLimits] = r (p - 4.0f, top + 4.0f, x3 + w3 - 16.0f - (p - 4.0f), 26.0f);
    l.controls[stripAttack] = r (p - 4.0f, top + 30.0f, 138.0f, height - 38.0f);
    // ATTACK spans p − 4 to p + 134 and RELEASE starts at p + 146, leaving a 12-unit gap.
    l.controls[stripRelease] = r (p + 146.0f, top + 30.0f, 138.0f, height - 38.0f);

    // A collapsed layout leaves extraRow, stops and rowDividers zero and the row's hit rectangles
    // empty. controlAt and the tilt boxes skip those.
    if (! expanded)
        return l;

    // The extra row: columns as wide as their texts, the spare room shared out after each.
    constexpr float rowTop = 708.0f, rowHeight = 52.0f;
    l.extraRow = r (24.0f, rowTop, 1152.0f, rowHeight);
    std::array<float, 6> widths {};
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k)
        sum += widths[(size_t) k] = columnWidth (k);
    // The columns share the 1092 units from stop 54 to 1146. Spare room is split equally after
    // each column and is never negative. For example, widths summing to 600 give 82 each.
    const float spare = std::max (0.0f, (1092.0f - sum) / 6.0f);
    std::array<float, 7> stops { 54.0f };
    for (int k = 0; k < 6; ++k)
        stops[(size_t) k + 1] = stops[(size_t) k] + widths[(size_t) k] + spare;
    // Each hit rectangle starts 8 units before its stop and ends 12 units before the next one.
    for (int k = 0; k < 6; ++k)
        l.controls[(size_t) rowColumns[(size_t) k].control] =
            r (stops[(size_t) k] - 8.0f, rowTop + 4.0f, stops[(size_t) k + 1] - stops[(size_t) k] - 20.0f,
               rowHeight - 8.0f);
    for (int k = 1; k <= 5; ++k)
        l.rowDividers[(size_t) k - 1] = (stops[(size_t) k] - 20.0f) * d;
    for (int k = 0; k < 7; ++k)
        l.stops[(size_t) k] = stops[(size_t) k] * d;
    return l;
}

bool StripPanelLayout::contains (Point p) const
{
    // Points in the gaps between panels lie outside the strip.
    return std::any_of (panels.begin(), panels.end(), [p] (const Rect& panel) { return containsHalfOpen (panel, p); })
        || containsHalfOpen (extraRow, p);
}

int StripPanelLayout::controlAt (Point p) const
{
    if (! contains (p))
        return stripNone;
    // Ids are tested in ascending order, so where rectangles overlap the lower id wins. Rectangles
    // with zero or NaN size never match.
    for (int id = 0; id < stripControlCount; ++id)
    {
        const auto& rect = controls[(size_t) id];
        // The TIME & LIMITS header is no control: its row is always offered.
        if (id == stripTimeAndLimits || ! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f))
            continue;
        if (containsHalfOpen (rect, p))
            return id;
    }
    return stripNone;
}

float tiltColumnX (const StripPanelLayout& layout, int pair)
{
    // Pairs follow the section's label column at a pitch of knobLabelWidth + 12. With the current
    // widths, pair 1 starts 78 + 69 = 147 design units after stop 2.
    return layout.stops[2] + ((float) pair * (knobLabelWidth() + 12.0f) + tiltLabelWidth()) * layout.designUnit();
}

juce::Rectangle<float> tiltSlopeDrawBox (const StripPanelLayout& layout, int slope)
{
    const auto& row = layout.extraRow;
    if (! (row.getWidth() > 0.0f) || ! (row.getHeight() > 0.0f) || slope < 0 || slope > 7)
        return {};
    const float d = layout.designUnit();
    // Two slopes share each pair: slope / 2 picks the pair and slope % 2 picks the left or right
    // box, 31 units apart. For example, slope 3 is pair 1's right box.
    const float left =
        tiltColumnX (layout, slope / 2) + ((knobLabelWidth() - 57.0f) / 2.0f + 31.0f * (float) (slope % 2)) * d;
    return { left, row.getY() + 22.0f * d, 26.0f * d, 18.0f * d };
}

juce::Rectangle<float> tiltSlopeBox (const StripPanelLayout& layout, int slope)
{
    const auto box = tiltSlopeDrawBox (layout, slope);
    if (box.isEmpty())
        return {};
    const float d = layout.designUnit();
    // The handle box grows 2.51 units each side and 4 above and below. At 31.02 units wide,
    // neighbours 31 apart overlap by 0.02.
    return { box.getX() - 2.51f * d, box.getY() - 4.0f * d, (26.0f + 5.02f) * d, (18.0f + 8.0f) * d };
}

int tiltSlopeHit (const StripPanelLayout& layout, juce::Point<float> p)
{
    // Scanning from 0 gives an overlap to the lower slope.
    for (int i = 0; i < 8; ++i)
    {
        const auto box = tiltSlopeBox (layout, i);
        if (! box.isEmpty() && containsHalfOpen (box, p))
            return i;
    }
    return -1;
}

namespace ControlStrip
{
Geometry Geometry::compute (float x, float y, float width, float unit, float a, float b, bool anchoredAtBottom,
                            float growth)
{
    // Non-finite openness becomes 0 and the rest is clamped to 0..1.
    const auto clamp01 = [] (float v) { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; };
    Geometry g;
    g.a = clamp01 (a);
    g.b = clamp01 (b);
    g.unit = unit;
    g.anchoredAtBottom = anchoredAtBottom;
    // The band height counts 1.9 units plus 3.1 per openness plus growth times the larger of the
    // two. For example, a = 1, b = 0 and growth 0 give 5 units.
    const float c = unit * (1.9f + 3.1f * g.a + 3.1f * g.b + growth * std::max (g.a, g.b));
    // The band is inset 10 % of width on each side. When anchored at the bottom it extends upward
    // from y.
    g.band = { x + 0.1f * width, anchoredAtBottom ? y - c : y, 0.8f * width, c };
    return g;
}
}  // namespace ControlStrip
}  // namespace Wembrix::UI
