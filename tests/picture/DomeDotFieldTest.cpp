// The DOME dot field on a measured picture field: the cut bars and their tips, the trails, the
// band cells by target and selection, their table kept while nothing changes, the skip variable,
// and repeatable images.
#include "picture/DomeDotField.h"
#include "FieldRig.h"
#include "engine/BandResponse.h"
#include "look/LookTestSupport.h"
#include "look/SkinColours.h"
#include "picture/CutScale.h"
#include "picture/PictureAxes.h"
#include "picture/PictureField.h"
#include "picture/SpectrumCurves.h"
#include "picture/WorkBandCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

using namespace Wembrix::UI;
using Wembrix::DSP::WorkBand;

namespace
{
// The exact colours that band cells take for STEREO, MID and side targets; tests count pixels
// equal to them, so they must match the painter's colours exactly. LEFT bands are counted against
// sideColour.
const juce::Colour stereoColour (0xffa28b38), midColour (0xffd86f2e), sideColour (0xffece89a);

struct DomeRig : Wembrix::Testing::FieldRig
{
    // The cut bars' row counts are taken from this range, so a cut deeper than 20 dB, such as the
    // 30 dB case below, runs past the range's end.
    DomeRig() : FieldRig (false) { in.engineMaxCutDb = -20.0f; }  // the cut range: 20 dB

    // Measures the field and paints the dot field once; the frame's own image. The plot's top left
    // lies on whole pixels and its cells are single pixels: the cells go straight into the frame.
    juce::Image paint (double now = 1000.0)
    {
        // Measuring must come first, because the frame below reads the measured field and its
        // geometry.
        measure (now);
        PictureFrame frame (grid, field, analysis, curve);
        frame.width = 1200.0f;
        frame.needle = false;
        frame.look = &look;
        // The frame is painted into a fresh 1200 by 786 image, and the result is also kept in
        // painted so that cell() and count() can read it.
        painted = Wembrix::Testing::drawnImage (1200, 786, [&] (juce::Graphics& g) { stage.paint (g, frame); });
        // cell() depends on this: when the cells are written straight, each cell's top-left pixel
        // holds that cell's own colour, with no scaling or blending.
        EXPECT_TRUE (stage.dots.wroteStraight());
        return painted;
    }

    const FieldGeometry& geometry() const { return field.geometry(); }
    // Reads the top-left pixel of column k and row r, stepping cellPixels per cell from the plot's
    // top left. It reads the last paint, so it means nothing before paint() has run.
    juce::Colour cell (int k, int r) const
    {
        const auto& g = geometry();
        return painted.getPixelAt ((int) g.plot.getX() + k * g.cellPixels, (int) g.plot.getY() + r * g.cellPixels);
    }
    // Counts pixels whose ARGB equals colour exactly, so blended or partly transparent pixels of a
    // near colour are not counted.
    int count (juce::Colour colour) const
    {
        const auto& image = painted;
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    }

    juce::Image painted;
    PixelGrid grid;
    AnalysisSpectrum analysis;
    CutCurve curve;
    LookColours look;
    DomeBands bands;
    // The stage gets the bands through a lambda that returns a copy of rig.bands at paint time, so
    // tests can change bands after the rig is built and the next paint sees the change.
    DomeDotField stage { [this] { return bands; } };
};

// Builds a band at hz with the given weight and target and a width of 1; every other field keeps
// its WorkBand default, so tests set on or shape themselves where they need something else.
WorkBand bell (float hz, float weight, int target)
{
    WorkBand b;
    b.hz = hz;
    b.weight = weight;
    b.width = 1.0f;
    b.target = target;
    return b;
}

// Images of different bounds differ. Otherwise the images are compared pixel by pixel, and the
// first mismatch returns false.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The tip colour is the accent taken 45 % of the way to white, then halfway to white again. It is
// compared with ==, so it must repeat the painter's steps exactly.
juce::Colour tipColour (const Palette& palette)
{
    return palette.accent.interpolatedWith (juce::Colours::white, 0.45f).interpolatedWith (juce::Colours::white, 0.5f);
}
}  // namespace

TEST (DomeDotField, CutBarsAndTheirTips)
{
    const struct
    {
        float cutDb;
        int tipRows;
    } cases[] = { { 0.3f, 0 }, { 3.0f, 1 }, { 19.0f, 1 }, { 30.0f, 2 } };
    for (const auto& c : cases)
    {
        DomeRig rig;
        // Band cells are turned off so that only the level fill and the cut bars can light cells.
        rig.stage.drawBandCells = false;
        rig.cut.fill (c.cutDb);
        rig.paint();
        const auto& g = rig.geometry();
        const auto tip = tipColour (rig.look.palette);
        const int n = g.barRows (c.cutDb);
        // A middle column is enough to check, because every column carries the same bar; the tip
        // count below checks the whole grid.
        const int k = g.columns / 2;
        // Only the 0.3 dB case is this shallow. It gives no bar at all, so no tip and no lit cell
        // in the first four cut rows.
        if (c.cutDb < 0.5f)
        {
            EXPECT_EQ (n, 0) << "fewer than 3 rows after the fade-in";
            EXPECT_EQ (rig.count (tip), 0);
            for (int r = g.cutTopRow; r < g.cutTopRow + 4; ++r)
                EXPECT_EQ (rig.cell (k, r).getAlpha(), 0) << r;
            continue;
        }
        ASSERT_GE (n, 3) << c.cutDb;
        // Row i of the bar is in the tip colour exactly when it is among the last tipRows rows.
        // With n = 5 and one tip row, only row 4 is a tip.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (rig.cell (k, g.cutTopRow + i) == tip, i >= n - c.tipRows) << c.cutDb << " row " << i;
        // Every column carries the same bar: the tips run across the whole grid.
        EXPECT_EQ (rig.count (tip), c.tipRows * g.columns) << c.cutDb;
        // Above the bar nothing is lit in the cut area.
        EXPECT_EQ (rig.cell (k, g.cutTopRow - 1).getAlpha(), 0);
    }
}

TEST (DomeDotField, LevelFillLightsTheDitheredCellsUnderEachColumnsLevel)
{
    // Written row by row: every column from its level's row down to -66 dB, each row at its own
    // density, nothing above the level or below the floor.
    DomeRig rig;
    // Band cells are off, so every lit cell comes from the level fill.
    rig.stage.drawBandCells = false;
    // The levels swing between -70 dB and -6 dB across the 420 columns, so some columns fall below
    // the floor and others reach high into the level area.
    for (int i = 0; i < 420; ++i)
        rig.level[(size_t) i] = -70.0f + 64.0f * std::abs (std::sin ((float) i * 0.037f));
    rig.paint();
    const auto& g = rig.geometry();
    const auto text = rig.look.palette.text.withAlpha ((juce::uint8) 255);
    // The level area's first row: its top's offset from the plot in pitch units, rounded to an
    // even row.
    const int top = nearestEven ((g.levelArea.getY() - g.plot.getY()) / g.pitch);
    // The span is at least 1, which keeps the division below finite when the floor row is at or
    // above the top row.
    const float span = (float) std::max (1, g.floorRow - top);
    int lit = 0, wrong = 0;
    for (int k = 0; k < g.columns; ++k)
        for (int r = 0; r < g.rows; ++r)
        {
            // The density falls linearly from 0.12 at the top row to 0.12 - 0.093 = 0.027 at the
            // floor row. It is clamped, so rows above the top use 0.12 and rows past the floor use
            // 0.027.
            const float density = 0.12f - 0.093f * std::clamp ((float) (r - top) / span, 0.0f, 1.0f);
            // A cell should be lit only if it lies at or below its column's level row, above the
            // floor row, and the dither pattern lights it at that row's density.
            const bool expected = r >= rig.field.columnRow[(size_t) k] && r < g.floorRow && ditherLit (k, r, density);
            const auto c = rig.cell (k, r);
            lit += expected ? 1 : 0;
            // A wrong cell is either an expected cell that is not exactly the text colour or an
            // unexpected cell with any alpha at all.
            wrong += (expected ? c != text : c.getAlpha() != 0) ? 1 : 0;
        }
    EXPECT_GT (lit, 1000);
    EXPECT_EQ (wrong, 0);
}

TEST (DomeDotField, TrailsFallBelowTheBarInTheDimColours)
{
    DomeRig rig;
    rig.stage.drawBandCells = false;
    // The bar is first painted at 12 dB at t = 1000, then at 2 dB 100 ms later, so the bar jumps
    // up while the two trails are still decaying from 12 dB.
    rig.cut.fill (12.0f);
    rig.paint (1000.0);
    rig.cut.fill (2.0f);
    rig.paint (1100.0);  // the fast trail is at 11.4 dB, the slow one at 11.85 dB
    const auto& g = rig.geometry();
    const int n = g.barRows (2.0f), h = g.barRows (11.4f), ghost = g.barRows (11.85f);
    ASSERT_LT (n, h);
    ASSERT_LE (h, ghost);
    // Rows between the bar's end and the fast trail should be accentDeep, and rows between the
    // fast trail and the slow one should be dim.
    const auto near = rig.look.palette.accentDeep, far = rig.look.palette.dim;
    int nearCells = 0, strayCells = 0;
    for (int k = 0; k < g.columns; ++k)
        for (int r = 0; r < g.rows; ++r)
        {
            const auto c = rig.cell (k, r);
            const int i = r - g.cutTopRow;
            // An accentDeep cell outside the fast trail's rows, or a dim cell outside the slow
            // trail's rows, counts as stray.
            if (c == near)
                (i >= n && i < h ? nearCells : strayCells) += 1;
            else if (c == far)
                strayCells += (i >= h && i < ghost) ? 0 : 1;
        }
    EXPECT_GT (nearCells, 0);
    EXPECT_EQ (strayCells, 0);
}

TEST (DomeDotField, BandCellsByTargetAndSelection)
{
    // A boosting band at 1 kHz stands far above the 0 dB row there. A STEREO band that never acts
    // at the same place pulls the curve of all bands down to -24 dB, so the accent area of all
    // bands lies below 0 dB and leaves the boosting band's own cells above it in view.
    const auto area = bandArea (1200.0f);
    // The band under test goes in slot 2 and the STEREO band in slot 5, both at 1 kHz. The
    // selection mask is set before painting.
    const auto paired = [] (DomeRig& rig, int target, uint8_t selected = 0)
    {
        rig.bands.bands[2] = bell (1000.0f, 4.0f, target);
        rig.bands.bands[5] = bell (1000.0f, -1.0f, WorkBand::stereo);
        rig.bands.selected = selected;
        rig.paint();
    };
    // Counts cells of the given colour in the 12 rows just above the 0 dB row, over the columns
    // from 800 Hz to 1250 Hz around the band.
    const auto cellsAboveZero = [&] (DomeRig& rig, juce::Colour colour)
    {
        const auto& g = rig.geometry();
        // The 0 dB row: the area's bottom minus 0 dB's unit height gives a y, which is then turned
        // into an even row counted from the plot's top.
        const int zero =
            nearestEven ((area.getBottom() - amountToUnit (0.0f) * area.getHeight() - g.plot.getY()) / g.pitch);
        int n = 0;
        for (int k = g.columnOf (800.0); k <= g.columnOf (1250.0); ++k)
            for (int r = zero - 12; r < zero; ++r)
                n += rig.cell (k, r) == colour ? 1 : 0;
        return n;
    };

    DomeRig stereo;
    paired (stereo, WorkBand::stereo);
    EXPECT_GT (stereo.count (stereoColour), 0) << "the dotted line";
    EXPECT_EQ (cellsAboveZero (stereo, stereoColour), 0) << "no fill under a STEREO band";
    EXPECT_GT (stereo.count (stereo.look.palette.accent), 0) << "the area of all bands";

    DomeRig mid;
    paired (mid, WorkBand::mid);
    EXPECT_GT (cellsAboveZero (mid, midColour), 40) << "MID fills to 0 dB";

    DomeRig selected;
    // Bit 2 of the mask selects slot 2, which is the band under test.
    paired (selected, WorkBand::mid, 1u << 2);
    // Selection must raise the count of MID cells by more than a quarter.
    EXPECT_GT (selected.count (midColour), mid.count (midColour) * 5 / 4) << "a selected band is denser";

    DomeRig left;
    paired (left, WorkBand::left);
    EXPECT_GT (cellsAboveZero (left, sideColour), 40);

    DomeRig off;
    off.bands.bands[2] = bell (1000.0f, 4.0f, WorkBand::mid);
    // With its only band switched off, the rig has no active band, so neither the band's own cells
    // nor the area of all bands may appear.
    off.bands.bands[2].on = 0;
    off.paint();
    EXPECT_EQ (off.count (midColour), 0);
    EXPECT_EQ (off.count (off.look.palette.accent), 0) << "no active band: no band cell";
}

TEST (DomeDotField, CurveOfAllBandsFollowsTheEngineResponse)
{
    DomeRig rig;
    rig.bands.bands[0] = bell (200.0f, 2.0f, WorkBand::stereo);
    rig.bands.bands[1] = bell (2000.0f, -0.6f, WorkBand::stereo);
    rig.bands.bands[3] = bell (5000.0f, 1.5f, WorkBand::side);
    rig.bands.bands[4].hz = 100.0f;
    rig.bands.bands[4].shape = WorkBand::lowCut;
    rig.paint();
    const auto area = bandArea (1200.0f);
    const auto& g = rig.geometry();
    const auto& table = rig.stage.bandCells.table();
    // Every seventh table point is checked rather than all of them.
    for (int j = 0; j < DomeBandCells::tablePoints; j += 7)
    {
        // j from 0 to 420 maps logarithmically onto 10 Hz to 24 kHz. For example, j = 210 gives 10
        // · √2400, which is about 490 Hz.
        const double f = 10.0 * std::pow (2400.0, j / 420.0);
        const float dB = bandSetCurveDb (rig.bands.bands.data(), f);
        const float row = (area.getBottom() - amountToUnit (dB) * area.getHeight() - g.plot.getY()) / g.pitch;
        // Row 8 of the table holds the curve of all bands as a fractional row from the plot's top,
        // and it must match the engine's response to within 0.001 rows.
        EXPECT_NEAR (table[8][(size_t) j], row, 1e-3f) << f;
        // Slot 2 holds no band here, and its row in the table is marked by -1 at every point.
        EXPECT_EQ (table[2][(size_t) j], -1.0f) << "an empty band has no row";
    }
}

TEST (DomeDotField, BandTableIsKeptUntilAnInputChanges)
{
    // Two overlapping STEREO boosts, so the band law moves the curve of all bands.
    struct Inputs
    {
        DomeBands shown;
        float width = 1200.0f, pitch = 1.0f, plotShift = 0.0f;
        uint8_t law = Wembrix::DSP::bandLawAddValue;
    };
    Inputs base;
    base.shown.bands[0] = bell (1000.0f, 2.0f, WorkBand::stereo);
    base.shown.bands[1] = bell (1200.0f, 2.0f, WorkBand::stereo);
    base.shown.bands[2] = bell (300.0f, -0.5f, WorkBand::mid);

    // The band law is a global setting. It is set only for the length of one paint and then put
    // back to add, so it cannot leak into later paints or tests.
    const auto paint = [] (DomeBandCells& cells, const Inputs& in)
    {
        const auto plot = pictureBounds (in.width).translated (0.0f, in.plotShift);
        // The band area is the plot with its top 270 units trimmed off.
        const auto grid = FieldGeometry::make (plot, plot.withTrimmedTop (270.0f), in.pitch, 1.0f, in.width);
        DotImage dots;
        dots.begin (grid.columns, grid.rows, grid.cellPixels);
        Wembrix::DSP::bandLawSetting.store (in.law);
        cells.paint (dots, grid, in.width, in.shown, makePalette());
        Wembrix::DSP::bandLawSetting.store (Wembrix::DSP::bandLawAddValue);
    };

    DomeBandCells kept;
    paint (kept, base);
    paint (kept, base);
    EXPECT_EQ (kept.tableBuilds(), 1) << "nothing changed";

    struct Change
    {
        const char* name;
        std::function<void (Inputs&)> apply;
    };
    const Change changes[] = {
        { "band", [] (Inputs& in) { in.shown.bands[0].weight = 3.0f; } },
        { "active", [] (Inputs& in) { in.shown.bands[2].on = 0; } },
        { "area", [] (Inputs& in) { in.width = 1000.0f; } },
        { "plot top", [] (Inputs& in) { in.plotShift = 4.0f; } },
        { "pitch", [] (Inputs& in) { in.pitch = 2.0f; } },
        { "band law", [] (Inputs& in) { in.law = Wembrix::DSP::bandLawMax; } },
    };
    for (const auto& change : changes)
    {
        auto in = base;
        change.apply (in);
        // Painting the base first sets the cache back to the base inputs, so the rebuild counted
        // next can come from the change alone.
        paint (kept, base);
        const int before = kept.tableBuilds();
        paint (kept, in);
        EXPECT_EQ (kept.tableBuilds(), before + 1) << change.name;
        DomeBandCells fresh;
        paint (fresh, in);
        // After the change, the kept painter's table must equal one built from scratch.
        EXPECT_EQ (kept.table(), fresh.table()) << change.name;
        // The table must also differ from the base table, which shows that the change really
        // reaches the table.
        EXPECT_NE (kept.table(),
                   [&]
                   {
                       DomeBandCells b;
                       paint (b, base);
                       return b.table();
                   }())
            << change.name;
    }
}

TEST (DomeDotField, BandCellsAreWrittenAgainUntilAnInputChanges)
{
    // The cells of the last paint are written again while every input is the same; any change
    // makes them anew, equal to a fresh painter's.
    struct Inputs
    {
        DomeBands shown;
        float width = 1200.0f, pitch = 1.0f, plotShift = 0.0f, narrower = 0.0f, shorter = 0.0f;
        uint8_t law = Wembrix::DSP::bandLawAddValue;
        // The accent starts as the default palette's accent; the accent change below replaces it.
        juce::Colour accent = makePalette().accent;
    };
    Inputs base;
    base.shown.bands[0] = bell (1000.0f, 2.0f, WorkBand::stereo);
    base.shown.bands[1] = bell (1200.0f, 2.0f, WorkBand::stereo);
    base.shown.bands[2] = bell (300.0f, -0.5f, WorkBand::mid);
    base.shown.bands[5] = bell (6000.0f, 1.5f, WorkBand::left);

    const auto paint = [] (DomeBandCells& cells, const Inputs& in)
    {
        const auto plot = pictureBounds (in.width)
                              .translated (0.0f, in.plotShift)
                              .withTrimmedRight (in.narrower)
                              .withTrimmedBottom (in.shorter);
        const auto grid = FieldGeometry::make (plot, plot.withTrimmedTop (270.0f), in.pitch, 1.0f, in.width);
        DotImage dots;
        dots.begin (grid.columns, grid.rows, grid.cellPixels);
        auto palette = makePalette();
        palette.accent = in.accent;
        Wembrix::DSP::bandLawSetting.store (in.law);
        cells.paint (dots, grid, in.width, in.shown, palette);
        Wembrix::DSP::bandLawSetting.store (Wembrix::DSP::bandLawAddValue);
        // The copy is separate from the DotImage's image, so the compared result stays fixed after
        // dots goes away.
        return dots.image().createCopy();
    };
    const auto fresh = [&] (const Inputs& in)
    {
        DomeBandCells cells;
        return paint (cells, in);
    };

    DomeBandCells kept;
    paint (kept, base);
    // The second paint with the same inputs reuses the cells, and the reused cells must still
    // equal a fresh painter's.
    EXPECT_TRUE (sameImages (paint (kept, base), fresh (base)));
    EXPECT_EQ (kept.cellBuilds(), 1) << "nothing changed";

    struct Change
    {
        const char* name;
        std::function<void (Inputs&)> apply;
    };
    const Change changes[] = {
        { "band", [] (Inputs& in) { in.shown.bands[2].hz = 320.0f; } },
        { "target", [] (Inputs& in) { in.shown.bands[5].target = WorkBand::side; } },
        { "active", [] (Inputs& in) { in.shown.bands[1].on = 0; } },
        { "selection", [] (Inputs& in) { in.shown.selected = 1u << 2; } },
        { "width", [] (Inputs& in) { in.width = 1000.0f; } },
        { "plot top", [] (Inputs& in) { in.plotShift = 4.0f; } },
        { "plot width", [] (Inputs& in) { in.narrower = 30.0f; } },
        { "plot height", [] (Inputs& in) { in.shorter = 40.0f; } },
        { "pitch", [] (Inputs& in) { in.pitch = 2.0f; } },
        { "band law", [] (Inputs& in) { in.law = Wembrix::DSP::bandLawMax; } },
        { "accent", [] (Inputs& in) { in.accent = juce::Colour (0xff30c0e0); } },
    };
    for (const auto& change : changes)
    {
        auto in = base;
        change.apply (in);
        const auto expected = fresh (in);
        // Each change must alter the image, or the checks below could pass without any rebuild.
        ASSERT_FALSE (sameImages (expected, fresh (base))) << change.name;
        const int before = kept.cellBuilds();
        EXPECT_TRUE (sameImages (paint (kept, in), expected)) << change.name;
        EXPECT_EQ (kept.cellBuilds(), before + 1) << change.name;
        // Returning to the base inputs counts as a change again, and the cells rebuilt for it must
        // equal the base image.
        EXPECT_TRUE (sameImages (paint (kept, base), fresh (base))) << change.name;
    }
}

TEST (DomeDotField, ADraggedBandsCellsEqualAFreshPaintersOnEveryPaint)
{
    // While a band is dragged only its line and the curve are made anew; the other lines come from
    // the last paint. Every paint of a drag (moves, a target change, a band switched off and on,
    // the selection and the law changing on the way) equals a fresh painter's, cell for cell.
    DomeBands shown;
    shown.bands[0] = bell (1000.0f, 2.0f, WorkBand::stereo);
    shown.bands[1] = bell (150.0f, 1.0f, WorkBand::stereo);
    shown.bands[2] = bell (300.0f, -0.5f, WorkBand::mid);
    shown.bands[5] = bell (6000.0f, 1.5f, WorkBand::left);
    shown.bands[7] = bell (2500.0f, 3.0f, WorkBand::side);
    const auto grid = FieldGeometry::make (pictureBounds (1200.0f), pictureBounds (1200.0f).withTrimmedTop (270.0f),
                                           1.0f, 1.0f, 1200.0f);
    const auto paint = [&grid] (DomeBandCells& cells, const DomeBands& bands, uint8_t law)
    {
        DotImage dots;
        dots.begin (grid.columns, grid.rows, grid.cellPixels);
        Wembrix::DSP::bandLawSetting.store (law);
        cells.paint (dots, grid, 1200.0f, bands, makePalette());
        Wembrix::DSP::bandLawSetting.store (Wembrix::DSP::bandLawAddValue);
        return dots.image().createCopy();
    };
    DomeBandCells kept;
    // A fixed seed makes the drag's random moves the same on every run.
    std::mt19937 random (39);
    for (int frame = 0; frame < 40; ++frame)
    {
        // Slot 2 is dragged during the first 20 frames and slot 5 during the rest.
        const int dragged = frame < 20 ? 2 : 5;
        auto& band = shown.bands[(size_t) dragged];
        // Each frame moves the band by up to 0.3 octave either way, multiplying hz by 2 to a power
        // between -0.3 and 0.3.
        band.hz *= std::pow (2.0f, std::uniform_real_distribution<float> (-0.3f, 0.3f) (random));
        band.weight = std::uniform_real_distribution<float> (-0.9f, 4.0f) (random);
        // The selection follows the dragged band, so it changes when the drag moves from slot 2 to
        // slot 5.
        shown.selected = (uint8_t) (1u << dragged);
        if (frame == 7)
            band.target = WorkBand::right;
        if (frame == 12)
            shown.bands[1].on = 0;
        if (frame == 14)
            shown.bands[1].on = 1;
        // The max law is used in frames 25 to 29 only, so the law changes twice during the drag.
        const uint8_t law = frame >= 25 && frame < 30 ? Wembrix::DSP::bandLawMax : Wembrix::DSP::bandLawAddValue;
        DomeBandCells fresh;
        ASSERT_TRUE (sameImages (paint (kept, shown, law), paint (fresh, shown, law))) << frame;
    }
    // Each frame moves the dragged band, so every paint of the kept painter rebuilds its cells: 40
    // builds for 40 frames.
    EXPECT_EQ (kept.cellBuilds(), 40);
}

TEST (DomeDotField, SkipVariableLeavesOnlyLevelAndCuts)
{
    // A match needs the whole comma-separated item. The name inside a longer list counts, while an
    // empty string or the same words in another order do not.
    EXPECT_TRUE (paintSkipNamesBandCells ("bandcells"));
    EXPECT_TRUE (paintSkipNamesBandCells ("glow,bandcells,grid"));
    EXPECT_FALSE (paintSkipNamesBandCells (""));
    EXPECT_FALSE (paintSkipNamesBandCells ("cells band"));

    DomeRig shown, skipped;
    for (auto* rig : { &shown, &skipped })
    {
        rig->cut.fill (6.0f);
        rig->bands.bands[0] = bell (500.0f, 3.0f, WorkBand::mid);
        rig->bands.bands[1] = bell (4000.0f, 2.0f, WorkBand::stereo);
        rig->bands.bands[2] = bell (8000.0f, -0.5f, WorkBand::right);
    }
    skipped.stage.drawBandCells = false;
    shown.paint();
    skipped.paint();
    EXPECT_GT (shown.count (midColour) + shown.count (stereoColour) + shown.count (sideColour), 0);
    EXPECT_EQ (skipped.count (midColour) + skipped.count (stereoColour) + skipped.count (sideColour), 0);
    // The level fill and the bars are the same cells either way.
    EXPECT_EQ (skipped.count (skipped.look.palette.text),
               [&]
               {
                   DomeRig plain;
                   plain.cut.fill (6.0f);
                   plain.stage.drawBandCells = false;
                   plain.paint();
                   return plain.count (plain.look.palette.text);
               }());
    // At 6 dB the bar ends in a single tip row, so each column has exactly one tip cell.
    EXPECT_EQ (skipped.count (tipColour (skipped.look.palette)), skipped.geometry().columns);
}

TEST (DomeDotField, IdenticalInputPaintsAnIdenticalImage)
{
    DomeRig rig;
    for (int i = 0; i < 420; ++i)
        rig.level[(size_t) i] = -60.0f + 30.0f * std::sin ((float) i * 0.05f);
    for (int i = 0; i < 1680; ++i)
        rig.cut[(size_t) i] = 8.0f + 6.0f * std::sin ((float) i * 0.013f);
    rig.bands.bands[0] = bell (300.0f, 2.0f, WorkBand::mid);
    rig.bands.bands[6] = bell (3000.0f, -0.7f, WorkBand::stereo);
    // Painting twice at the same time with the same inputs must give the same pixels, trails and
    // fades included.
    const auto first = rig.paint (1000.0);
    const auto second = rig.paint (1000.0);
    EXPECT_TRUE (sameImages (first, second));
    EXPECT_GT (Wembrix::Testing::inkCount (first), 0);

    // A paint without cells (no bands, no level, dry with its fade run out, so the trails are
    // gone) leaves nothing of the last one behind and draws nothing.
    rig.bands = {};
    rig.level.fill (-90.0f);
    rig.cut.fill (0.0f);
    rig.in.fresh = false;
    rig.in.dryFade = 0.0f;
    rig.curve.fade = 0.0f;
    const auto empty = rig.paint (5000.0);
    EXPECT_EQ (Wembrix::Testing::inkCount (empty), 0);
}
