// Strip layout and control geometry: the rectangles at 1200 and 2400, hit tests on half-open
// edges, the extra row's columns and tilt boxes, the controls' slots and captions, the plates.
#include "look/StripLayout.h"
#include "look/BackgroundPanels.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Rect = juce::Rectangle<float>;

namespace
{
// Multiplies position and size alike, so a design rectangle maps to its place in a layout built k
// times wider. For example, {24, 618, 1152, 78} at k = 2 becomes {48, 1236, 2304, 156}.
Rect scaled (Rect r, float k) { return { r.getX() * k, r.getY() * k, r.getWidth() * k, r.getHeight() * k }; }

// Equal to a thousandth of a pixel: text widths and 2.51-unit margins come out of float sums.
::testing::AssertionResult near (Rect a, Rect b)
{
    // The tolerance is an absolute 1e-3 on each of the four components, not a relative one, so the
    // doubled layout must match as tightly as the design-width one.
    const bool same = std::abs (a.getX() - b.getX()) < 1e-3f && std::abs (a.getY() - b.getY()) < 1e-3f
        && std::abs (a.getWidth() - b.getWidth()) < 1e-3f && std::abs (a.getHeight() - b.getHeight()) < 1e-3f;
    return same ? ::testing::AssertionSuccess()
                : ::testing::AssertionFailure() << a.toString() << " vs " << b.toString();
}
}  // namespace

// The layout is expected to scale linearly with width: at 1200 and 2400 the unit equals width /
// 100, and every rectangle is the design rectangle times k.
TEST (StripLayout, RectanglesAtDesignWidthAndDoubled)
{
    // The empty rectangles of stripMaxCut and the three tilt ids mean these ids get no rectangle
    // from control(), even though they share the id space.
    const struct
    {
        int id;
        Rect rect;
    } controls[] = {
        { stripMode, { 38, 630, 160, 24 } },
        { stripDelta, { 38, 662, 76, 22 } },
        { stripBypass, { 122, 662, 76, 22 } },
        { stripSharpness, { 236, 622, 198, 70 } },
        { stripAmount, { 434, 622, 198, 70 } },
        { stripSensitivity, { 632, 622, 182, 70 } },
        { stripTimeAndLimits, { 850, 622, 310, 26 } },
        { stripAttack, { 850, 648, 138, 40 } },
        { stripRelease, { 1000, 648, 138, 40 } },
        { stripTransients, { 46, 712, 104, 44 } },
        { stripResonanceFocus, { 170, 712, 139, 44 } },
        { stripTilt, { 329, 712, 377, 44 } },
        { stripStereo, { 726, 712, 143, 44 } },
        { stripMix, { 889, 712, 88, 44 } },
        { stripOut, { 997, 712, 121, 44 } },
        { stripMaxCut, {} },
        { stripDetailTilt, {} },
        { stripAttackTilt, {} },
        { stripReleaseTilt, {} },
    };
    for (const float k : { 1.0f, 2.0f })
    {
        // Passing true builds the extra row. NotExpandedAndEmpty shows that false leaves it and
        // its controls empty.
        const auto l = StripPanelLayout::build ((int) (1200 * k), true);
        SCOPED_TRACE (k);
        EXPECT_FLOAT_EQ (l.unit, 12.0f * k);
        // 24 is two 12-unit margins from the left, and 24 + 1152 = 1176 leaves the same margin on
        // the right.
        EXPECT_EQ (l.bounds, scaled ({ 24, 618, 1152, 78 }, k));
        // The three panels are separated by 12-pixel gaps: 24 + 188 = 212 before 224, and 224 +
        // 596 = 820 before 832. The last panel ends at 832 + 344 = 1176, the bounds' right edge.
        EXPECT_EQ (l.panels[0], scaled ({ 24, 618, 188, 78 }, k));
        EXPECT_EQ (l.panels[1], scaled ({ 224, 618, 596, 78 }, k));
        EXPECT_EQ (l.panels[2], scaled ({ 832, 618, 344, 78 }, k));
        // The extra row starts 12 below the strip's bottom: 618 + 78 = 696, then 708.
        EXPECT_EQ (l.extraRow, scaled ({ 24, 708, 1152, 52 }, k));
        for (const auto& c : controls)
            EXPECT_EQ (l.control (c.id), scaled (c.rect, k)) << c.id;
        // Dials of AMOUNT, SHARPNESS, SENSITIVITY with their radii, caption and value positions.
        EXPECT_EQ (l.dials[0], scaled ({ 451, 628, 58, 58 }, k));
        // The dial order is AMOUNT, SHARPNESS, SENSITIVITY, unlike the id order. Each dial sits 17
        // right of its control: 434 + 17 = 451 and 236 + 17 = 253.
        EXPECT_EQ (l.dials[1], scaled ({ 253, 632, 50, 50 }, k));
        EXPECT_EQ (l.dials[2], scaled ({ 649, 632, 50, 50 }, k));
        EXPECT_FLOAT_EQ (l.dialRadii[0], 26 * k);
        EXPECT_FLOAT_EQ (l.dialRadii[1], 22 * k);
        EXPECT_EQ (l.captionPositions[0], juce::Point<float> (520, 631) * k);
        EXPECT_EQ (l.captionPositions[1], juce::Point<float> (314, 631) * k);
        EXPECT_EQ (l.valuePositions[0], juce::Point<float> (518, 645) * k);
        EXPECT_EQ (l.valuePositions[2], juce::Point<float> (708, 645) * k);
        // The two dividers coincide with the left edges of the AMOUNT and SENSITIVITY rectangles.
        EXPECT_FLOAT_EQ (l.panelDividers[0], 434 * k);
        EXPECT_FLOAT_EQ (l.panelDividers[1], 632 * k);
        // The title width comes from measured text, so it is compared within a tolerance rather
        // than exactly.
        EXPECT_TRUE (near (l.title, scaled ({ 854, 630, 109.8f, 13.2f }, k)));
        // The first six stops lie 8 right of the extra-row controls' left edges (46 → 54, 170 →
        // 178, 329 → 337, and so on); the seventh, 1146, closes the row.
        const float stops[] = { 54, 178, 337, 734, 897, 1005, 1146 };
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ (l.stops[(size_t) i], stops[i] * k) << i;
        // Each divider sits 20 design units left of the next stop, and the 20 scales too: at k =
        // 2, stop 178 gives (178 − 20) · 2 = 316.
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ (l.rowDividers[(size_t) i], (stops[i + 1] - 20) * k) << i;
    }
}

// Without the extra row, its controls, hits and slope hits all vanish while the top row keeps its
// rectangles. A zero width yields empty bounds and no hit anywhere.
TEST (StripLayout, NotExpandedAndEmpty)
{
    const auto l = StripPanelLayout::build (1200, false);
    EXPECT_TRUE (l.extraRow.isEmpty());
    for (const int id : { stripTransients, stripResonanceFocus, stripTilt, stripStereo, stripMix, stripOut })
        EXPECT_TRUE (l.control (id).isEmpty()) << id;
    EXPECT_FALSE (l.contains ({ 100, 730 }));
    EXPECT_EQ (l.controlAt ({ 100, 730 }), -1);
    EXPECT_EQ (l.control (stripMode), Rect (38, 630, 160, 24));
    EXPECT_EQ (tiltSlopeHit (l, { 430, 740 }), -1);

    const auto zero = StripPanelLayout::build (0, true);
    EXPECT_TRUE (zero.bounds.isEmpty());
    for (const auto& p : { juce::Point<float> (0, 0), { 100, 650 }, { 500, 730 } })
        EXPECT_EQ (zero.controlAt (p), -1);
}

// Hits are half-open: left and top edges belong to a control, right and bottom edges do not.
// SHARPNESS spans 236..434, so x = 434 goes to AMOUNT. MODE spans y 630..654, so 654 misses and
// 653.9 hits.
TEST (StripLayout, ControlAtHalfOpenEdges)
{
    const auto l = StripPanelLayout::build (1200, true);
    const struct
    {
        juce::Point<float> p;
        int id;
    } probes[] = {
        { { 434, 650 }, stripAmount },
        { { 433.9f, 650 }, stripSharpness },
        { { 632, 650 }, stripSensitivity },
        { { 300, 619 }, -1 },  // in panel 2, above the knobs
        { { 38, 630 }, stripMode },
        { { 198, 640 }, -1 },  // MODE's right edge
        { { 100, 654 }, -1 },
        { { 100, 653.9f }, stripMode },
        { { 118, 670 }, -1 },  // the gap between DELTA and BYPASS
        { { 122, 670 }, stripBypass },
        { { 900, 630 }, -1 },  // TIME & LIMITS is no control
        { { 900, 660 }, stripAttack },
        { { 1050, 660 }, stripRelease },
        { { 400, 730 }, stripTilt },
        { { 1117.9f, 755.9f }, stripOut },
        { { 1118, 730 }, -1 },
        { { 20, 650 }, -1 },  // left of the strip
        { { 1176, 650 }, -1 },  // the strip's right edge
    };
    for (const auto& probe : probes)
        EXPECT_EQ (l.controlAt (probe.p), probe.id) << probe.p.toString();

    // Never the controls without a hit area.
    for (float y = 610; y < 770; y += 1.5f)
        for (float x = 0; x < 1200; x += 1.5f)
        {
            // A 1.5-pixel grid scan over the whole strip. The range test relies on the enum
            // placing stripTimeAndLimits through stripReleaseTilt contiguously; -1 passes because
            // it lies below that range.
            const int id = l.controlAt ({ x, y });
            ASSERT_TRUE (id != stripMaxCut && (id < stripTimeAndLimits || id > stripReleaseTilt)) << x << "," << y;
        }
}

TEST (StripLayout, TiltSectionGeometry)
{
    // Both label widths are fixed numbers, taken without any layout or scale.
    EXPECT_FLOAT_EQ (knobLabelWidth(), 57.0f);
    EXPECT_FLOAT_EQ (tiltLabelWidth(), 78.0f);
    for (const float k : { 1.0f, 2.0f })
    {
        const auto l = StripPanelLayout::build ((int) (1200 * k), true);
        // The tilt columns are 69 apart. Each column holds two slope boxes, the second offset by
        // 31, so slope 3 is the second box of column 1.
        const float pairs[] = { 415, 484, 553, 622 };
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (tiltColumnX (l, i), pairs[i] * k);
        // The hit box reaches 2.51 left of its draw position and is 31.02 wide. Box 0 therefore
        // spans 412.49..443.51 and box 1 starts at 443.49.
        EXPECT_TRUE (near (tiltSlopeBox (l, 3), scaled ({ 484 + 31 - 2.51f, 726, 31.02f, 26 }, k)));
        // The draw box is smaller: it has no 2.51 margin and spans y 730..748, inside the hit
        // box's 726..752.
        EXPECT_EQ (tiltSlopeDrawBox (l, 3), scaled ({ 484 + 31, 730, 26, 18 }, k));
    }
    const auto l = StripPanelLayout::build (1200, true);
    const struct
    {
        juce::Point<float> p;
        int slope;
    } probes[] = {
        { { 412.495f, 730 }, 0 },  // the low box starts 2.51 left of its pair
        { { 412.485f, 730 }, -1 }, { { 443.495f, 730 }, 0 },  // both boxes hold this strip: the low slope comes first
        { { 443.6f, 730 }, 1 },    { { 430, 752 }, -1 },  // bottom edge
        { { 430, 726 }, 0 },       { { 430, 725.9f }, -1 },  { { 660, 740 }, 7 },
    };
    // Where boxes 0 and 1 overlap (443.49..443.51), the lower slope index wins. x = 660 falls in
    // column 3's second box (650.49..681.51), giving slope 7.
    for (const auto& probe : probes)
        EXPECT_EQ (tiltSlopeHit (l, probe.p), probe.slope) << probe.p.toString();
}

TEST (StripLayout, DrawerGeometry)
{
    // The picture's keep-out band: at rest it lies at 52.3 units' height, 1.9 units tall.
    const float c = 12.0f;
    const float w = 66.0f * c, x = 600.0f - w / 2.0f;
    // The second argument is 54.2c − 1.9c = 52.3c, the band's top at rest. The band keeps 6.6c on
    // each side: 66c − 2 · 6.6c = 52.8c.
    const auto g = ControlStrip::Geometry::compute (x, 54.2f * c - 1.9f * c, w, c, 0.0f, 0.0f, false, 1.4f);
    EXPECT_NEAR (g.band.getX(), x + 6.6f * c, 1e-3f);
    EXPECT_NEAR (g.band.getY(), 52.3f * c, 1e-3f);
    EXPECT_NEAR (g.band.getWidth(), 52.8f * c, 1e-3f);
    EXPECT_NEAR (g.band.getHeight(), 1.9f * c, 1e-3f);

    // The expectations show 2.0 held at 1 and −1.0 held at 0. When open, the band grows to 10 · 6
    // = 60 tall and keeps its bottom at y 100.
    const auto open = ControlStrip::Geometry::compute (0, 100, 100, 10, 2.0f, -1.0f, true, 1.0f);
    EXPECT_EQ (open.a, 1.0f);
    EXPECT_EQ (open.b, 0.0f);
    EXPECT_NEAR (open.band.getHeight(), 10 * (1.9f + 3.1f + 1.0f), 1e-4f);
    EXPECT_NEAR (open.band.getY(), 100 - 60, 1e-4f);  // anchored at its bottom
    const ControlStrip::Geometry fresh;
    EXPECT_EQ (fresh.a, 1.0f);
    EXPECT_TRUE (fresh.anchoredAtBottom);
}

// Non-knob ids and out-of-range ids (−1, 19, 1000) give slot −1. TILT alone gets slot 101. Ids 15
// to 17 and out-of-range ids have empty captions.
TEST (StripControls, SlotsAndCaptions)
{
    const struct
    {
        int id, slot;
        const char* caption;
    } table[] = {
        { 0, -1, "STEREO" },
        { 1, 3, "MIX" },
        { 2, -1, "MODE" },
        { 3, -1, "DELTA" },
        { 4, -1, "BYPASS" },
        { 5, 0, "AMOUNT" },
        { 6, 1, "SHARPNESS" },
        { 7, 2, "SENSITIVITY" },
        { 8, 8, "ATTACK" },
        { 9, 9, "RELEASE" },
        { 10, 5, "TRANSIENTS" },
        { 11, 6, "-" },
        { 12, 7, "RESONANCE FOCUS" },
        { 13, 101, "TILT" },
        { 14, -1, "TIME & LIMITS" },
        { 15, -1, "" },
        { 16, -1, "" },
        { 17, -1, "" },
        { 18, -1, "OUT" },
        { -1, -1, "" },
        { 19, -1, "" },
        { 1000, -1, "" },
    };
    for (const auto& row : table)
    {
        EXPECT_EQ (knobSlotOf (row.id), row.slot) << row.id;
        EXPECT_EQ (controlCaption (row.id), juce::String (row.caption)) << row.id;
    }
}

TEST (BackgroundPanels, PlatesInOrder)
{
    // Plates 2 to 4 equal the layout's three panels, and the last plate equals its extraRow.
    const Rect expected[] = { { 24, 62, 1044, 544 }, { 1080, 62, 96, 544 }, { 24, 618, 188, 78 }, { 224, 618, 596, 78 },
                              { 832, 618, 344, 78 }, { 440, 12, 320, 36 },  { 112, 14, 156, 34 }, { 1132, 14, 44, 34 },
                              { 1076, 14, 44, 34 },  { 24, 708, 1152, 52 } };
    const float radii[] = { 18, 16, 16, 18, 16, 12, 12, 12, 12, 16 };
    // The extra row's plate is the only one dropped when not expanded: 9 plates instead of 10.
    EXPECT_EQ (backgroundPanels (1200, false).size(), 9u);
    for (const float k : { 1.0f, 2.0f })
    {
        const auto panels = backgroundPanels ((int) (1200 * k), true);
        ASSERT_EQ (panels.size(), 10u);
        for (size_t i = 0; i < panels.size(); ++i)
        {
            const auto& p = panels[i];
            EXPECT_EQ (Rect (p.x, p.y, p.width, p.height), scaled (expected[i], k)) << i;
            EXPECT_FLOAT_EQ (p.radius, radii[i] * k) << i;
            // Only plate 0 is shaded (0.3), and only plate 3 carries a line (0.2).
            EXPECT_FLOAT_EQ (p.shade, i == 0 ? 0.3f : 0.0f) << i;
            EXPECT_FLOAT_EQ (p.line, i == 3 ? 0.2f : 0.0f) << i;
        }
    }
}
