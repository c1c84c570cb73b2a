// Band rows, band bodies and the clipped stroke of the own curve.
#include "picture/BandBodies.h"

#include "engine/BandResponse.h"
#include "picture/PictureAxes.h"
#include "picture/WorkBandCurve.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Upper bound for clamped band levels; amountFloorDb is the lower one.
const float ceilingDb = 12.0f * std::log2 (13.0f);
// Points with no flat point on a side keep this distance from that side, far beyond the 0.15 ramp.
constexpr double bigDistance = 1.0e9;

float smoothstep (float x) { return x * x * (3.0f - 2.0f * x); }
float clampLevel (float dB) { return std::clamp (dB, amountFloorDb, ceilingDb); }

// Mid and side map to kind 1, left and right to 2, every other target to 0; the kind picks the
// body colour.
int colourKindOf (int target)
{
    if (target == DSP::WorkBand::mid || target == DSP::WorkBand::side)
        return 1;
    return target == DSP::WorkBand::left || target == DSP::WorkBand::right ? 2 : 0;
}

juce::Colour bodyColour (int kind)
{
    static const juce::Colour colours[] { juce::Colour (0xffa28b38), juce::Colour (0xffd86f2e),
                                          juce::Colour (0xffece89a) };
    // The clamp keeps any kind inside the three-entry table.
    return colours[std::clamp (kind, 0, 2)];
}

// Positions along the row by arc length, found by a cursor that mostly moves forward.
struct ArcCursor
{
    const BandRow& row;
    int n;
    int k = 0;

    // Moves k back or forward so that rowLength[k] <= x <= rowLength[k + 1] where the row allows,
    // with k held within 0..n - 2; starting from the last position keeps increasing x cheap. Needs
    // n >= 2.
    void seek (float x)
    {
        while (k > 0 && row.rowLength[(size_t) k] > x)
            --k;
        while (k < n - 2 && row.rowLength[(size_t) k + 1] < x)
            ++k;
    }

    float fraction (float x) const
    {
        const float l0 = row.rowLength[(size_t) k], l1 = row.rowLength[(size_t) k + 1];
        // A zero-length segment gives 0 instead of dividing by zero.
        return l1 <= l0 ? 0.0f : std::clamp ((x - l0) / (l1 - l0), 0.0f, 1.0f);
    }

    juce::Point<float> pointAt (float x, float plotX)
    {
        seek (x);
        const float t = fraction (x);
        const float y0 = row.rowY[(size_t) k], y1 = row.rowY[(size_t) k + 1];
        // Grid points are half a pixel apart in x, so point k sits at plotX + k/2, the same 0.5
        // step the arc lengths use.
        return { plotX + ((float) k + t) / 2.0f, y0 + (y1 - y0) * t };
    }

    float valueAt (float x, const std::vector<float>& values)
    {
        seek (x);
        const float t = fraction (x);
        return values[(size_t) k] + (values[(size_t) k + 1] - values[(size_t) k]) * t;
    }
};

// The weight of each point of the body: deep cuts faded, edges and low levels faded, narrow runs
// dropped.
std::vector<float> bodyWeights (const DSP::WorkBand& band, const BandRow& row, const std::vector<double>& log2Grid)
{
    const int n = (int) row.rowDb.size();
    const auto& dB = row.rowDb;
    std::vector<float> w ((size_t) n);
    // Each point starts from the deep-cut fade of its clamped level.
    for (int k = 0; k < n; ++k)
        w[(size_t) k] = deepCutFade (clampLevel (dB[(size_t) k]));
    const float threshold = bandBodyThreshold (band, dB.data(), n);

    // distance is the log2-frequency gap to the nearest point at or below the threshold, found by
    // a forward sweep and then a backward one.
    std::vector<double> distance ((size_t) n, bigDistance);
    const auto outside = [&] (int k) { return std::abs (dB[(size_t) k]) <= threshold; };
    double last = -1.0;
    bool seen = false;
    for (int k = 0; k < n; ++k)
    {
        if (outside (k))
        {
            seen = true;
            last = log2Grid[(size_t) k];
        }
        if (seen)
            distance[(size_t) k] = log2Grid[(size_t) k] - last;
    }
    seen = false;
    for (int k = n - 1; k >= 0; --k)
    {
        if (outside (k))
        {
            seen = true;
            last = log2Grid[(size_t) k];
        }
        if (seen)
            distance[(size_t) k] = std::min (distance[(size_t) k], last - log2Grid[(size_t) k]);
    }
    // Points within 0.15 octave of the flat part fade in by smoothstep; e.g. 0.075 octave away
    // gives 0.5.
    for (int k = 0; k < n; ++k)
        w[(size_t) k] *= smoothstep ((float) std::clamp (distance[(size_t) k] / 0.15, 0.0, 1.0));

    // With a raised threshold, levels also fade in over half a threshold above it; e.g. threshold
    // 1 dB and level 1.25 dB give smoothstep(0.5) = 0.5.
    if (threshold > 0.25f)
        for (int k = 0; k < n; ++k)
            w[(size_t) k] *=
                smoothstep (std::clamp ((std::abs (dB[(size_t) k]) - threshold) / (0.5f * threshold), 0.0f, 1.0f));

    // Runs of weights at or above 0.05 that span less than 0.12 octave are zeroed, so no tiny
    // fragments are drawn.
    for (int k = 0; k < n;)
    {
        if (w[(size_t) k] < 0.05f)
        {
            ++k;
            continue;
        }
        int end = k;
        while (end + 1 < n && w[(size_t) end + 1] >= 0.05f)
            ++end;
        if (log2Grid[(size_t) end] - log2Grid[(size_t) k] < 0.12)
            std::fill (w.begin() + k, w.begin() + end + 1, 0.0f);
        k = end + 1;
    }
    return w;
}
}  // namespace

// E.g. -22 dB gives smoothstep(0.5) = 0.5.
float deepCutFade (float dB) { return smoothstep (std::clamp ((dB + 23.0f) * 0.5f, 0.0f, 1.0f)); }

float bandBodyThreshold (const DSP::WorkBand& band, const float* dB, int n)
{
    // E.g. a non-cut band peaking at 6 dB gets 0.9 dB.
    if (band.isCutShape())
        return 0.25f;
    float largest = 0.0f;
    for (int k = 0; k < n; ++k)
        largest = std::max (largest, std::abs (clampLevel (dB[k])));
    return std::max (0.15f * largest, 0.25f);
}

const BandRow& BandBodies::bandRowLayout (int i, const DSP::WorkBand& band, const std::vector<double>& grid,
                                          juce::Rectangle<float> plot, float editorWidth)
{
    auto& row = rows[(size_t) i];
    const auto area = bandArea (editorWidth);
    // The row is reused only when every input it was built from matches.
    if (row.valid && row.band == band && row.grid == grid && row.plotX == plot.getX() && row.areaTop == area.getY()
        && row.plotWidth == plot.getWidth() && row.areaHeight == area.getHeight())
        return row;

    // A set holding only band i makes the shared response functions give this band's response
    // alone.
    std::array<DSP::WorkBand, DSP::workBandCount> set {};
    set[(size_t) i] = band;
    const auto n = grid.size();
    row.band = band;
    row.grid = grid;
    row.rowDb.resize (n);
    row.rowY.resize (n);
    row.rowLength.resize (n);
    for (size_t k = 0; k < n; ++k)
    {
        // Stereo bands read the band weight and others the cut product for their target; curveDb
        // turns either into the row's level.
        const float p = band.target == DSP::WorkBand::stereo ? DSP::workBandWeightAt (set.data(), grid[k])
                                                             : DSP::cutProductAt (set.data(), band.target, grid[k]);
        row.rowDb[k] = curveDb (p);
        row.rowY[k] = amountToY (editorWidth, clampLevel (row.rowDb[k]));
        // Each step adds the hypotenuse of its half-pixel width and its height change, so
        // rowLength starts at 0 and never falls.
        row.rowLength[k] = k == 0 ? 0.0f : row.rowLength[k - 1] + std::hypot (0.5f, row.rowY[k] - row.rowY[k - 1]);
    }
    row.plotX = plot.getX();
    row.areaTop = area.getY();
    row.plotWidth = plot.getWidth();
    row.areaHeight = area.getHeight();
    row.valid = true;
    // The stamp tells bandBody that the row changed since its body was built.
    ++row.stamp;
    return row;
}

const BandBodyCache& BandBodies::bandBody (int i, const BandLayerView& view, const OwnCurveCache& curve,
                                           juce::Rectangle<float> plot, float editorWidth, float a)
{
    auto& body = bodies[(size_t) i];
    const auto& band = view.shown[(size_t) i];
    // Without a band frequency, two grid points or a grid built for this plot, the body is cleared
    // and returned invalid.
    if (! (band.hz > 0.0f) || curve.gridHz.size() < 2 || plot != curve.gridBounds)
    {
        body.valid = false;
        body.groups.clear();
        return body;
    }
    const auto& row = bandRowLayout (i, band, curve.gridHz, plot, editorWidth);
    const float scale = editorWidth / 100.0f;
    const int kind = colourKindOf (band.target);
    const auto colour = bodyColour (kind);
    const float reveal = std::clamp (a, 0.0f, 1.0f);
    const float dotX = view.dot[(size_t) i].x;
    // The body is reused while the row stamp and every drawing input match; any change of reveal
    // or dot position rebuilds it.
    if (body.valid && body.rowStamp == row.stamp && body.colourKind == kind && body.colour == colour
        && body.scale == scale && body.plotX == plot.getX() && body.reveal == reveal && body.dotX == dotX)
        return body;

    ++body.rebuilds;
    const float u = editorWidth / 1200.0f;
    const int n = (int) row.rowDb.size();
    const auto& L = row.rowLength;
    const auto w = bodyWeights (band, row, curve.gridLog2);

    // k0 is the grid index under the band's dot (two points per pixel) and s0 the arc length
    // there, clamped to the row's ends.
    const int k0 = (int) std::lround (2.0f * (dotX - plot.getX()));
    const float s0 = k0 < 0 ? L[0] : L[(size_t) std::min (k0, n - 1)];
    int first = -1, last = -1;
    for (int k = 0; k < n; ++k)
        if (w[(size_t) k] > 0.0f)
        {
            first = first < 0 ? k : first;
            last = k;
        }
    // extent is the arc length from the dot to the farther end of the weighted points; reach adds
    // 14 units and scales with reveal, so the body grows outward from the dot.
    const float extent = first < 0 ? 0.0f : std::max ({ L[(size_t) last] - s0, s0 - L[(size_t) first], 0.0f });
    const float reach = (extent + 14.0f * u) * reveal;

    std::vector<BandBodyGroup> groups;
    const float total = L[(size_t) n - 1];
    if (reach > 0.0f && total > 0.0f)
    {
        ArcCursor cursor { row, n };
        // Dashes start every 9 units and run 5, each clipped to the revealed span around s0; e.g.
        // u = 1 and s = 18 give a dash over 18..23.
        for (float s = 0.0f; s < total; s += 9.0f * u)
        {
            const float a0 = std::max (s0 - reach, s);
            const float b0 = std::min ({ s + 5.0f * u, s0 + reach, total });
            if (b0 <= a0)
                continue;
            const float mid = (a0 + b0) / 2.0f;
            // While revealing, dashes within 14 units of the reach edge fade in; the max guards
            // against a zero width.
            const float q = reveal < 1.0f
                ? smoothstep (std::clamp ((reach - std::abs (mid - s0)) / std::max (14.0f * u, 0.001f), 0.0f, 1.0f))
                : 1.0f;
            const float weight = cursor.valueAt (mid, w) * q;
            if (weight < 0.05f)
                continue;

            juce::Path dash;
            const auto start = cursor.pointAt (a0, plot.getX());
            dash.startNewSubPath (start);
            // The dash passes through the row's own points strictly between its ends, from the
            // cursor's segment on, so it bends with the curve.
            for (int k = cursor.k; k < n && L[(size_t) k] < b0; ++k)
                if (L[(size_t) k] > a0)
                    dash.lineTo (plot.getX() + (float) k / 2.0f, row.rowY[(size_t) k]);
            dash.lineTo (cursor.pointAt (b0, plot.getX()));

            // Weights round up to tenths, e.g. 0.43 becomes 0.5, so dashes fall into at most ten
            // groups, one path each.
            const float level = std::clamp (std::ceil (10.0f * weight), 1.0f, 10.0f) / 10.0f;
            const auto shade = colour.withAlpha (level);
            auto group = std::find_if (groups.begin(), groups.end(), [&] (const auto& g) { return g.colour == shade; });
            if (group == groups.end())
                group = groups.insert (groups.end(), { shade, {} });
            group->outline.addPath (dash);
        }
    }
    // Each group's centre lines are stroked once, u wide with butt ends, into an outline that
    // paint fills.
    const juce::PathStrokeType stroke (u, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    for (auto& group : groups)
    {
        juce::Path outline;
        stroke.createStrokedPath (outline, group.outline);
        group.outline = std::move (outline);
    }
    body.groups = std::move (groups);
    body.rowStamp = row.stamp;
    body.colourKind = kind;
    body.colour = colour;
    body.scale = scale;
    body.plotX = plot.getX();
    body.reveal = reveal;
    body.dotX = dotX;
    body.valid = true;
    return body;
}

void BandBodies::paint (juce::Graphics& g, const BandLayerView& view, const OwnCurveCache& curve,
                        juce::Rectangle<float> plot, float editorWidth, float v)
{
    if (curve.path.isEmpty() || ! curve.ready)
        return;
    const float u = editorWidth / 1200.0f;
    const juce::Graphics::ScopedSaveState saved (g);

    juce::Path clip;
    // The clip is the plot grown by 24 units, with even-odd winding cutting a disc of 7.5 units
    // times presence around each present dot.
    const auto outer = plot.expanded (24.0f * u);
    clip.addRectangle (outer.getX(), outer.getY(), std::max (0.0f, outer.getWidth()),
                       std::max (0.0f, outer.getHeight()));
    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const float m = view.presence[(size_t) i];
        // Bands without a frequency, or with presence of 0.02 or less, leave no hole.
        if (! (view.shown[(size_t) i].hz > 0.0f) || m <= 0.02f)
            continue;
        const float r = 7.5f * m * u;
        const auto c = view.dot[(size_t) i];
        clip.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
    clip.setUsingNonZeroWinding (false);
    g.reduceClipRegion (clip);

    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const auto& levels = view.levels[(size_t) i];
        const float a = levels.ownCurve;
        // The first factor reaches 1 once ownCurve is 0.5, ownCurveFull adds up to half again, and
        // v is the main view's visibility; e.g. a 0.25, full 0, v 1 gives 0.5 x 0.5 = 0.25.
        const float o = std::min (2.0f * a, 1.0f) * (std::clamp (levels.ownCurveFull, 0.0f, 1.0f) * 0.5f + 0.5f) * v;
        if (o <= 0.002f)
            continue;
        for (const auto& group : bandBody (i, view, curve, plot, editorWidth, a).groups)
        {
            // Each group's alpha is its tenth-step level times 0.8 and o.
            const float alpha = std::min (group.colour.getFloatAlpha() * 0.8f * o, 1.0f);
            if (alpha > 0.0f)
            {
                g.setColour (group.colour.withAlpha (alpha));
                g.fillPath (group.outline);
            }
        }
    }

    // The curve is stroked last, over the bodies and within the same clip, so the dot discs stay
    // clear of it as well.
    juce::FillType fill (curve.gradient);
    fill.setOpacity (std::clamp (v, 0.0f, 1.0f));
    g.setFillType (fill);
    g.strokePath (curve.path,
                  juce::PathStrokeType (1.5f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

BodyAroundDotsStage::BodyAroundDotsStage (std::shared_ptr<OwnCurve> c) : curve (std::move (c)) {}

void BodyAroundDotsStage::paint (juce::Graphics& g, PictureFrame& frame)
{
    if (! frame.needle)
        return;
    const auto* view = frame.bands();
    if (view == nullptr)
        return;
    // Without a visibility callback the curve and bodies are fully visible.
    const float v = frame.mainViewVisibility ? frame.mainViewVisibility() : 1.0f;
    body.paint (g, *view, curve->cache(), frame.plot, frame.width, v);
}
}  // namespace Wembrix::UI
