// The own-curve cache and the band dots of the NEEDLE picture.
#include "picture/OwnCurve.h"

#include "picture/PictureAxes.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Default spread of a transition in log2 Hz: 1/12 octave on either side of its centre, before
// curveTransitions shrinks it for close neighbours.
constexpr double transitionHalfWidth = 1.0 / 12.0;

// Cubic ease with zero slope at both ends; callers clamp x to 0..1 first, e.g. 0.5 gives 0.5 and
// 0.25 gives 0.15625.
float smoothstep (float x) { return x * x * (3.0f - 2.0f * x); }

juce::Colour solid (uint32_t rgb) { return juce::Colour (0xff000000u | rgb); }

// The window of points a transition spreads over.
std::pair<int, int> transitionWindow (const CurveTransition& t, const std::vector<double>& log2Grid, int n)
{
    // Starts from the two points on either side of the change and widens outward while the next
    // neighbour still lies inside centre ± halfWidth, so the window always holds index and index +
    // 1 and e stays below n.
    int s = t.index, e = t.index + 1;
    while (s >= 1 && log2Grid[(size_t) s - 1] >= t.centre - t.halfWidth)
        --s;
    while (e + 1 < n && log2Grid[(size_t) e + 1] <= t.centre + t.halfWidth)
        ++e;
    return { s, e };
}

float transitionWeight (const CurveTransition& t, const std::vector<double>& log2Grid, int k)
{
    // With no spread the step is hard: points after index take the new value, points up to index
    // keep the old one.
    if (! (t.halfWidth > 0.0))
        return k > t.index ? 1.0f : 0.0f;
    // Maps centre - halfWidth to 0 and centre + halfWidth to 1, so a point at the centre gets x
    // 0.5 and weight 0.5.
    const double x = (log2Grid[(size_t) k] - (t.centre - t.halfWidth)) / (2.0 * t.halfWidth);
    return smoothstep ((float) std::clamp (x, 0.0, 1.0));
}

float levelOf (double product)
{
    // Turns a linear product into 12 * log2, about 12 per doubling, e.g. 0.5 gives -12. Products
    // of zero or below, and anything under the floor, read as amountFloorDb.
    return product > 0.0 ? std::max (amountFloorDb, (float) (12.0 * std::log2 (product))) : amountFloorDb;
}
}  // namespace

template <typename Key>
std::vector<CurveTransition> curveTransitions (int n, const std::vector<double>& log2Grid, const std::vector<Key>& key)
{
    std::vector<CurveTransition> list;
    // One transition per change of key between neighbouring points, centred halfway between their
    // log2 frequencies.
    for (int i = 0; i + 1 < n; ++i)
        if (key[(size_t) i + 1] != key[(size_t) i])
            list.push_back ({ i, (log2Grid[(size_t) i] + log2Grid[(size_t) i + 1]) / 2.0, transitionHalfWidth });
    // A second pass caps each half width at half the distance to the previous and next centres, so
    // neighbouring windows do not overlap. For example, centres 0.1 apart get half widths of 0.05
    // instead of about 0.083. Only halfWidth changes, so every comparison uses the original
    // centres.
    for (size_t j = 0; j < list.size(); ++j)
    {
        if (j > 0)
            list[j].halfWidth = std::min (list[j].halfWidth, (list[j].centre - list[j - 1].centre) / 2.0);
        if (j + 1 < list.size())
            list[j].halfWidth = std::min (list[j].halfWidth, (list[j + 1].centre - list[j].centre) / 2.0);
    }
    return list;
}

// Explicit instantiations for the two key types in use: the int32 targets and the uint8 colour
// kinds of the cache.
template std::vector<CurveTransition> curveTransitions (int, const std::vector<double>&, const std::vector<int32_t>&);
template std::vector<CurveTransition> curveTransitions (int, const std::vector<double>&, const std::vector<uint8_t>&);

juce::Colour ownCurveKindColour (int kind, bool anyBand)
{
    // Kinds 1 and 2 have fixed colours; any other kind falls back to a colour chosen by whether
    // any band is shown.
    if (kind == 1)
        return solid (0xd86f2e);
    if (kind == 2)
        return solid (0xece89a);
    return anyBand ? solid (0xa28b38) : solid (0x51451c);
}

bool OwnCurve::update (const BandLayerView& view, juce::Rectangle<float> plot, float editorWidth)
{
    const bool anyBand = view.anyBand;
    // The key joins the plot bounds, the band flag, the editor width and every field of each shown
    // band, so a change to any input changes the text.
    key = juce::String (plot.getX()) + " " + juce::String (plot.getY()) + " " + juce::String (plot.getWidth()) + " "
        + juce::String (plot.getHeight()) + "|" + (anyBand ? "1" : "0") + "|" + juce::String (editorWidth / 100.0f, 3);
    for (const auto& b : view.shown)
        key << "|" << (b.hz > 0.0f ? "1" : "0") << "," << juce::String (b.hz, 3) << "," << juce::String (b.weight, 4)
            << "," << juce::String (b.width, 4) << "," << (int) b.shape << "," << (b.on != 0 ? "1" : "0") << ","
            << (int) b.target;
    const auto hash = (juce::uint64) key.hashCode64();
    // Only the 64-bit hash is kept for comparison. pointY starts empty, which makes the first call
    // rebuild even though keyHash is still 0.
    if (hash == own.keyHash && ! own.pointY.empty())
        return false;

    own.keyHash = hash;
    ++own.rebuilds;
    // The grid must be sized before the computer runs, because compute is handed own.gridHz.
    rebuildGrid (plot);
    const auto n = own.gridHz.size();
    if (anyBand)
    {
        own.fromComputer = true;
        computer.compute (view.shown.data(), own.gridHz, editorWidth);
        own.computerValid = computer.valid;
        own.pointY = computer.y.values;
        own.pointKind.assign (computer.kind.values.begin(), computer.kind.values.end());
        own.anyKind = computer.anyKind;
        own.pointTarget = computer.target.values;
        own.stereoWeight = computer.stereoWeight.values;
        for (size_t t = 0; t < own.targetCut.size(); ++t)
            own.targetCut[t] = computer.targetProducts[t].values;
    }
    else
    {
        own.fromComputer = false;
        own.computerValid = false;
        // With no bands the curve lies flat at the height of amount 0 and every point has kind 0.
        // pointTarget is left as it was, but buildPath ignores it because fromComputer is now
        // false.
        computer.invalidate();
        own.pointY.assign (n, amountToY (editorWidth, 0.0f));
        own.pointKind.assign (n, 0);
        own.anyKind = false;
    }
    buildPath (anyBand, plot, editorWidth);
    return true;
}

void OwnCurve::rebuildGrid (juce::Rectangle<float> plot)
{
    const float w = plot.getWidth();
    // Two grid points per pixel plus one, and at least 2; e.g. a width of 300 gives 601 points,
    // with point i at pixel i / 2.
    const auto n = (size_t) std::max ((int) std::ceil (2.0 * w) + 1, 2);
    if (n == own.gridHz.size() && plot == own.gridBounds)
        return;
    own.gridBounds = plot;
    own.gridHz.resize (n);
    own.gridLog2.resize (n);
    for (size_t i = 0; i < n; ++i)
    {
        // u runs from 0 at the left edge to 1 at pixel w. The min and the clamps hold the extra
        // point from ceil at 1 and guard widths below 1.
        const double u = std::clamp (std::min ((double) i / 2.0, (double) w) / std::max ((double) w, 1.0), 0.0, 1.0);
        // Log spacing from 40 Hz at u 0 to 40 * 400 = 16000 Hz at u 1; u 0.5 gives 800 Hz.
        const double f = std::clamp (40.0 * std::pow (400.0, u), 40.0, 16000.0);
        own.gridHz[i] = f;
        own.gridLog2[i] = std::log2 (f);
    }
}

void OwnCurve::buildPath (bool anyBand, juce::Rectangle<float> plot, float editorWidth)
{
    const int n = (int) own.gridHz.size();
    // shownY starts as a copy of pointY, and only the points inside target transition windows are
    // overwritten below.
    own.shownY = own.pointY;
    // Target data counts only when it came from the computer and matches the grid length.
    // Otherwise the stereo weight and the cuts are cleared so that a stale row is never read.
    const bool targets = own.fromComputer && (int) own.pointTarget.size() == n;
    if (! targets)
    {
        own.stereoWeight.clear();
        for (auto& row : own.targetCut)
            row.clear();
    }
    if (anyBand && targets && (int) own.stereoWeight.size() == n)
    {
        // The level a point would have under one target: the stereo weight times that target's
        // cut, with targetCut indexed by target - 1. Target 0 uses the stereo weight alone, and a
        // row of the wrong length counts as 1.
        const auto levelAt = [&] (int target, int k)
        {
            double product = own.stereoWeight[(size_t) k];
            if (target > 0)
            {
                const auto& row = own.targetCut[(size_t) target - 1];
                product *= (int) row.size() == n ? row[(size_t) k] : 1.0f;
            }
            return levelOf (product);
        };
        // Across each target change the height blends between the levels under the old and the new
        // target, so the curve does not jump. Points outside every window keep pointY.
        for (const auto& t : curveTransitions (n, own.gridLog2, own.pointTarget))
        {
            const int before = own.pointTarget[(size_t) t.index], after = own.pointTarget[(size_t) t.index + 1];
            const auto [s, e] = transitionWindow (t, own.gridLog2, n);
            for (int k = s; k <= e; ++k)
            {
                const float w = transitionWeight (t, own.gridLog2, k);
                const float b = levelAt (before, k), a = levelAt (after, k);
                // E.g. b -12, a 0 and w 0.5 give -6, which amountToY turns into the height.
                own.shownY[(size_t) k] = amountToY (editorWidth, b + (a - b) * w);
            }
        }
    }

    const float x0 = plot.getX();
    own.path.clear();
    own.path.startNewSubPath (x0, own.shownY[0]);
    // One vertex per pixel: only even points are used, since point i sits at x0 + i / 2. With an
    // even count the last point is odd, so it is added separately; e.g. n 4 gives vertices at 0, 1
    // and 1.5.
    for (int i = 2; i < n; i += 2)
        own.path.lineTo (x0 + (float) i / 2.0f, own.shownY[(size_t) i]);
    if (n % 2 == 0)
        own.path.lineTo (x0 + (float) (n - 1) / 2.0f, own.shownY[(size_t) n - 1]);

    const float midY = plot.getY() + plot.getHeight() / 2.0f;
    const float span = (float) (n - 1) / 2.0f;
    // The base gradient runs across the curve's span from the first point's kind colour to the
    // last point's.
    own.gradient = juce::ColourGradient (ownCurveKindColour (own.pointKind.front(), anyBand), x0, midY,
                                         ownCurveKindColour (own.pointKind.back(), anyBand), x0 + span, midY, false);
    // Each kind change adds nine stops across its window, easing from the old colour to the new
    // with smoothstep; each stop's proportion is its x over the span, clamped to 0..1.
    if (own.anyKind)
        for (const auto& t : curveTransitions (n, own.gridLog2, own.pointKind))
        {
            const auto [s, e] = transitionWindow (t, own.gridLog2, n);
            const auto from = ownCurveKindColour (own.pointKind[(size_t) t.index], anyBand);
            const auto to = ownCurveKindColour (own.pointKind[(size_t) t.index + 1], anyBand);
            for (int j = 0; j <= 8; ++j)
            {
                const float x = x0 + (float) s / 2.0f + (float) (e - s) / 2.0f * (float) j / 8.0f;
                const double proportion = std::clamp ((x - x0) / std::max (span, 1.0f), 0.0f, 1.0f);
                own.gradient.addColour (proportion, from.interpolatedWith (to, smoothstep ((float) j / 8.0f)));
            }
        }
    own.ready = true;
}

void OwnCurve::paintDots (PixelGrid& grid, const BandLayerView& view, float u, float v, const SkinColours& skin)
{
    // Layers with fixed roles are added up front; the others are added only when a band first
    // needs them.
    const int stereoRing = grid.addLayer (skin.skinInk, 0.0f);
    const int hoverRing = grid.addLayer (skin.skinAmber, 0.0f);
    const int selectedDisc = grid.addLayer (skin.skinAmber, 3.0f);
    int midSideRing = -1, leftRightRing = -1, pressedDisc = -1, birthFlash = -1;
    const auto onFirstUse = [&grid] (int& layer, Rgb colour, float glow)
    {
        if (layer < 0)
            layer = grid.addLayer (colour, glow);
        return layer;
    };

    for (int l = 0; l < DSP::workBandCount; ++l)
    {
        const auto& band = view.shown[(size_t) l];
        // Band slots with no positive frequency draw nothing.
        if (! (band.hz > 0.0f))
            continue;
        const auto centre = view.dot[(size_t) l];
        const float t = view.presence[(size_t) l];
        const auto& a = view.levels[(size_t) l];
        // The stronger of press and hover enlarges the rings by up to 15% and raises the opacity
        // factor by up to 20%.
        const float g = std::clamp (std::max (a.press, a.hover), 0.0f, 1.0f);
        const float o = 1.0f + 0.15f * g, h = 1.0f + 0.2f * g;
        const float inner = 4.5f * o * u, outer = 7.0f * o * u;
        // r is the ring opacity and d the disc opacity, both scaled by presence and visibility,
        // with the inner factor capped at 1. E.g. with on 1 and no hover, r is 0.97 and d is 0.95
        // before that scaling.
        const float r = t * std::min ((0.52f * a.on + 0.45f) * h, 1.0f) * v;
        const float d = t * std::min ((0.5f * a.on + 0.45f) * h, 1.0f) * v;

        // Rings fade out as the band becomes selected. Within them the target-coloured ring
        // crossfades into the hover ring by a.hover.
        if (a.select < 1.0f)
        {
            if (a.hover < 1.0f)
            {
                int ring = stereoRing;
                if (band.target == DSP::WorkBand::mid || band.target == DSP::WorkBand::side)
                    ring = onFirstUse (midSideRing, skin.skinEmber, 0.0f);
                else if (band.target == DSP::WorkBand::left || band.target == DSP::WorkBand::right)
                    ring = onFirstUse (leftRightRing, skin.skinStraw, 0.0f);
                grid.fillRing (ring, centre.x, centre.y, inner * t, outer * t,
                               (1.0f - a.select) * r * (1.0f - a.hover));
            }
            if (a.hover > 0.0f)
                grid.fillRing (hoverRing, centre.x, centre.y, inner * t, outer * t, (1.0f - a.select) * r * a.hover);
        }
        if (a.select > 0.0f)
        {
            // A selected band draws a filled disc; an inner radius of -1 is passed for the filled
            // case. While pressed it uses a glowing disc whose opacity rises from d toward 1 with
            // press.
            const float radius = 8.0f * o * t * u;
            if (a.press > 0.0f)
                grid.fillRing (onFirstUse (pressedDisc, skin.skinAmber, (0.5f * a.press + 1.0f) * 3.0f), centre.x,
                               centre.y, -1.0f, radius, ((1.0f - d) * a.press + d) * a.select);
            else
                grid.fillRing (selectedDisc, centre.x, centre.y, -1.0f, radius, d * a.select);
        }
        if (a.birth >= 0.0)
        {
            const double e = (view.animationNow - a.birth) / 350.0;
            const float k = DSP::ease (3, e);
            if (k > 0.0f)
            {
                const float q = 1.0f - (float) std::clamp (e, 0.0, 1.0);
                // The flash ring, 2u thick, grows over 350 ms from 7 to 15.4 times o * u. A
                // negative birth draws no flash.
                const float radius = (1.0f + 1.2f * (1.0f - q * q * q)) * 7.0f * o * u;
                grid.fillRing (onFirstUse (birthFlash, skin.skinAmber, 2.0f), centre.x, centre.y, radius - 2.0f * u,
                               radius, 0.5f * k * v);
            }
        }
    }
}

OwnCurveStage::OwnCurveStage (std::shared_ptr<OwnCurve> c) : curve (std::move (c)) {}

void OwnCurveStage::paint (juce::Graphics&, PictureFrame& frame)
{
    // Draws only in the NEEDLE look with a look and a band view. The rebuild result of update is
    // ignored, and visibility is 1 when no callback is set.
    if (! frame.needle || frame.look == nullptr)
        return;
    const auto* view = frame.bands();
    if (view == nullptr)
        return;
    curve->update (*view, frame.plot, frame.width);
    const float v = frame.mainViewVisibility ? frame.mainViewVisibility() : 1.0f;
    OwnCurve::paintDots (frame.grid, *view, frame.width / 1200.0f, v, frame.look->skin);
}
}  // namespace Wembrix::UI
