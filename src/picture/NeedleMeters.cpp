// NEEDLE meter column: clip lamps, smoothed peaks and holds, hold ticks on a dot canvas, gradient
// bars under the checker, and the dotted peak parts.
#include "picture/NeedleMeters.h"

#include "look/ImageEffects.h"
#include "picture/MeterBarGeometry.h"
#include "picture/MeterLayout.h"
#include "picture/MeterPatterns.h"
#include "shell/ValueMappings.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// A hold counts as standing above the peak only when it is more than this above it. Only then is
// its fall time published.
constexpr double holdRepaintLeadDb = 0.01;
constexpr float tickValue = 0.97f;
// The dark colour of the checker, of unlit peak-part dots and of the peak part's background.
const juce::Colour ground { 0xff181a15 };
const juce::Colour gradientLow { 0xff8f9c7d };
const juce::Colour gradientMid { 0xffb4ab64 };
const juce::Colour gradientHigh { 0xffd8b94a };
const juce::Colour tickInk { 0xffe4e5e1 };

// The tick ink moved toward the clip red by the channel's lamp.
Rgb lampColour (float clip)
{
    const auto ink = toRgbFloats (tickInk), red = toRgbFloats (meterClipRed);
    // Linear blend by the lamp value clamped to 0..1: 0.5 lands halfway between tick ink and clip
    // red.
    const float t = juce::jlimit (0.0f, 1.0f, clip);
    return { ink.red + (red.red - ink.red) * t, ink.green + (red.green - ink.green) * t,
             ink.blue + (red.blue - ink.blue) * t };
}

// The bar's colours from the bottom of bar to its top; the loudness bar turns warm a little lower.
juce::ColourGradient barGradient (juce::Rectangle<float> bar, bool loudness)
{
    // The gradient runs vertically from the bar's bottom to its top. Each stop's dB level becomes
    // a position in the bar's own height.
    juce::ColourGradient gradient (gradientLow, 0.0f, bar.getBottom(), gradientHigh, 0.0f, bar.getY(), false);
    const auto at = [bar] (float dB) {
        // This equals (dB + 60) / 60 clamped to 0..1: -48 dB gives 0.2 and -8 dB gives about 0.87.
        // The max (1, height) guards a flat bar.
        return juce::jlimit (0.0, 1.0,
                             (double) (bar.getBottom() - meterY (bar, dB)) / std::max (1.0f, bar.getHeight()));
    };
    gradient.addColour (at (loudness ? -44.0f : -48.0f), gradientLow);
    gradient.addColour (at (loudness ? -22.0f : -26.0f), gradientMid);
    gradient.addColour (at (-8.0f), gradientHigh);
    return gradient;
}

// Round v up or down to a multiple of k, through double so negative values round the right way.
int roundToMultipleUp (int v, int k) { return (int) std::ceil ((double) v / k) * k; }
int roundToMultipleDown (int v, int k) { return (int) std::floor ((double) v / k) * k; }
}  // namespace

void NeedleMeters::takePeaks (const MeterReading& reading, double now)
{
    // Linear peaks since the last paint in dB, with -200 standing for no peak; hence the test
    // against -199 below.
    const std::array<float, 2> taken { DSP::gainToDecibels (reading.peakSincePaintLeft, -200.0f),
                                       DSP::gainToDecibels (reading.peakSincePaintRight, -200.0f) };
    // Peaks gathered over a long pause count as old: they are due to fall as soon as they show.
    const bool hadIntake = lastIntake >= 0.0;
    // The first call only records the time, since the maxima it sees may cover an unknown span.
    // After a pause of over 1.5 s the peaks are stamped with the previous intake time, so their
    // holds are already old.
    const double stamp = hadIntake && now - lastIntake > 1500.0 ? lastIntake : now;
    for (size_t ch = 0; ch < 2; ++ch)
        if (hadIntake && taken[ch] > -199.0f)
            pushPeakHold (holds[ch], taken[ch], stamp);
    lastIntake = now;
}

void NeedleMeters::paint (juce::Graphics& g, const MeterFrame& frame, const MeterDisplay& shown)
{
    const auto& r = frame.reading;
    const double now = frame.now;
    const float unit = frame.width / 1200.0f, c = frame.width / 100.0f;
    const float scale = physicalScale (g);
    const auto column = meterColumnRect (frame.width);
    const auto wellLeft = meterBarRect (column, c, false), wellRight = meterBarRect (column, c, true);
    std::array<juce::Rectangle<float>, 2> bars;
    // The left well is split into the two channel bars at this scale; the right well is the
    // loudness bar.
    splitMeterBar (wellLeft, scale, c, bars[0], bars[1]);

    // Clip lamps: lit at once, fading back over 200 ms once the channel's hold has run out.
    std::array<float, 2> clip {};
    const std::array<float, 2> clipHold { r.clipHoldLeft, r.clipHoldRight };
    const std::array<Tween*, 2> clipTweens { &tweens.clipLeft, &tweens.clipRight };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        clipTweens[ch]->retarget (clipHold[ch] > 0.0f ? 1.0f : 0.0f, now, ! (clipHold[ch] > 0.0f));
        clip[ch] = clipTweens[ch]->valueAt (now, tweens.clipProfile);
    }

    peak[0] = smoothPeakFall (falls[0], tweens.settleLeft, tweens.settleProfile, r.peakDbLeft, now);
    peak[1] = smoothPeakFall (falls[1], tweens.settleRight, tweens.settleProfile, r.peakDbRight, now);
    // Taken before the holds decay below, so peaks pushed this frame count in this frame's holds.
    takePeaks (r, now);

    // publishedHoldEnd is the earliest fall time of a channel whose hold visibly stands above its
    // peak; -1 means none.
    publishedHoldEnd = -1.0;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const float held = decayPeakHolds (holds[ch], now);
        // The shown hold is never below the shown peak.
        hold[ch] = held > peak[ch] ? held : peak[ch];
        if (hold[ch] > peak[ch] + holdRepaintLeadDb && hold[ch] > meterNoLevelDb)
            publishedHoldEnd =
                publishedHoldEnd < 0.0 ? holds[ch].fallTime : std::min (publishedHoldEnd, holds[ch].fallTime);
    }

    // Hold ticks as whole canvas rows.
    const auto wells = wellLeft.getUnion (wellRight);
    // The canvas covers both wells plus 4 units of margin. Each channel gets a layer in its lamp
    // colour.
    canvas.begin (wells.expanded (4.0f * unit), scale, c, frame.look.skin);
    std::array<int, 2> layer {};
    for (size_t ch = 0; ch < 2; ++ch)
        layer[ch] = canvas.addLayer (lampColour (clip[ch]), 0.0f);
    // One canvas cell in logical pixels.
    const float pitch = (float) canvas.cellSize() / canvas.scale();
    std::array<float, 2> tickTop {};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        if (! (hold[ch] > meterNoLevelDb))
            continue;
        // The tick is 3 units tall, its top 1.5 units above the hold level.
        tickTop[ch] = meterY (bars[ch], hold[ch]) - 1.5f * unit;
        // The rows whose centres, (row + 0.5) x pitch, lie within the tick. Example with pitch 2,
        // unit 1 and tickTop 100.3: rows 50 and 51, centred at 101 and 103.
        const int first = (int) std::ceil (tickTop[ch] / pitch - 0.5f);
        const int last = (int) std::floor ((tickTop[ch] + 3.0f * unit) / pitch - 0.5f);
        // Columns in physical pixels; rows relative to the canvas origin.
        if (first <= last)
            canvas.addSpan (layer[ch], juce::roundToInt (bars[ch].getX() * canvas.scale()),
                            juce::roundToInt (bars[ch].getRight() * canvas.scale()), first - canvas.cellOriginY(),
                            last - canvas.cellOriginY(), tickValue);
    }
    canvas.paint (g);

    // No bar paints over a tick.
    g.saveState();
    // Each tick's rectangle, widened by half a pixel vertically and rounded outward, is cut from
    // the clip so the channel bars leave the tick intact. The state is saved above and restored
    // after the bars.
    for (size_t ch = 0; ch < 2; ++ch)
        if (hold[ch] > meterNoLevelDb)
        {
            const int x = (int) std::floor (bars[ch].getX()), y = (int) std::floor (tickTop[ch] - 0.5f);
            g.excludeClipRegion ({ x, y, (int) std::ceil (bars[ch].getRight()) - x,
                                   (int) std::ceil (tickTop[ch] + 3.0f * unit + 0.5f) - y });
        }

    // At least 1, so a pattern block is never below one physical pixel.
    const float s = std::max (1.0f, scale);
    meterDotPattern (pattern, patternOrigin, wells, s, ground);
    // drawBar collects the peak parts, and they are drawn last, over the bars.
    partCount = 0;
    drawBar (g, bars[0], shown.left, peak[0], hold[0], true, unit, s);
    drawBar (g, bars[1], shown.right, peak[1], hold[1], true, unit, s);
    g.restoreState();
    g.saveState();
    // The loudness bar gets its own state without the tick cut-outs, and neither peak nor hold
    // (-200).
    drawBar (g, wellRight, shown.loudness, -200.0f, -200.0f, false, unit, s);
    g.restoreState();

    for (int i = 0; i < partCount; ++i)
        drawPeakPart (g, parts[(size_t) i], bars[0].getUnion (bars[1]), unit, s);
}

void NeedleMeters::drawBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float peakDb, float holdDb,
                            bool channel, float unit, float s)
{
    // Only channel bars get a peak part, and only when the peak is above the level; a bar with
    // neither draws nothing.
    const bool wantsPeak = channel && peakDb > meterNoLevelDb && peakDb > level;
    if (! (level > meterNoLevelDb) && ! wantsPeak)
        return;

    // Bar edges snapped to physical pixels.
    const float x0 = (float) juce::roundToInt (bar.getX() * s) / s;
    const float x1 = (float) juce::roundToInt (bar.getRight() * s) / s;
    // Levels above 0 dB are drawn as 0 dB, so the fill never leaves the bar.
    const float top = meterY (bar, std::min (level, 0.0f));
    const float height = bar.getBottom() - top;
    const auto gradient = barGradient (bar, ! channel);
    const bool filled = level > meterNoLevelDb && height > 0.0f;
    if (filled)
    {
        // The checker covers all but the top unit, which stays a solid edge.
        const float checkerTop = top + std::min (unit, height);
        // The rows both fills cover fully go straight into the frame where they can; the fills
        // below then draw only the rest.
        const auto fullRows = juce::Rectangle<int>::leftTopRightBottom ((int) x0, (int) std::ceil (checkerTop),
                                                                        (int) x1, (int) std::floor (bar.getBottom()));
        // Maps pattern pixels onto logical coordinates at their origin, so the checker lands on
        // the same physical pixels the pattern was built for.
        const auto checker = juce::FillType (pattern.image,
                                             juce::AffineTransform::scale (1.0f / s).translated (
                                                 (float) patternOrigin.x / s, (float) patternOrigin.y / s));
        // The direct row write is tried only at scale 1 and when there are whole rows; if
        // barRows.write fails, the full fills below run instead.
        if (s == 1.0f && ! fullRows.isEmpty()
            && barRows.write (g, gradient, bar, fullRows, pattern.image, patternOrigin))
        {
            // The fills above and below the written rows: cut at whole rows, they cover every row
            // they reach as the whole fills do.
            const auto fillRows = [&] (float from, float to)
            {
                // The gradient fills from the fill's top, and the checker only from checkerTop, as
                // in the whole fills.
                if (to > from)
                {
                    g.setGradientFill (gradient);
                    g.fillRect (juce::Rectangle<float> (x0, from, x1 - x0, to - from));
                }
                const float checkerFrom = std::max (checkerTop, from);
                if (to > checkerFrom)
                {
                    g.setFillType (checker);
                    g.fillRect (juce::Rectangle<float> (x0, checkerFrom, x1 - x0, to - checkerFrom));
                }
            };
            // Fills between the bar's top and the first written row, then between the last written
            // row and the bar's bottom.
            fillRows (top, (float) fullRows.getY());
            fillRows ((float) fullRows.getBottom(), bar.getBottom());
        }
        else
        {
            // Without the row write: the gradient over the whole fill, then the checker over it.
            g.setGradientFill (gradient);
            g.fillRect (juce::Rectangle<float> (x0, top, x1 - x0, height));
            g.setFillType (checker);
            g.fillRect (juce::Rectangle<float> (x0, checkerTop, x1 - x0, bar.getBottom() - checkerTop));
        }
    }
    // Parts beyond the array's size are dropped. A part ends at the fill's top, or at the bar's
    // bottom when there is no fill.
    if (wantsPeak && partCount < (int) parts.size())
        parts[(size_t) partCount++] = { x0, x1, filled ? top : bar.getBottom(), filled, gradient, holdDb, peakDb, bar };
}

void NeedleMeters::drawPeakPart (juce::Graphics& g, const PeakPart& part, juce::Rectangle<float> channelBars,
                                 float unit, float s)
{
    const int k = std::max (1, juce::roundToInt (s));
    const auto& bar = part.bar;

    // Start under the tick: below the last canvas row the tick reaches.
    float tickY = meterY (bar, part.hold);
    const float pitch = (float) canvas.cellSize() / canvas.scale();
    // n is the last canvas row the tick covers, found as in paint.
    const float n = std::floor ((tickY + 1.5f * unit) / pitch - 0.5f);
    // If the tick reaches row n's centre, the part starts at that row's lower edge.
    if (tickY - 1.5f * unit <= (n + 0.5f) * pitch)
        tickY = (n + 1.0f) * pitch;
    // The part never starts above the peak's level, with levels over 0 dB counted as 0 dB.
    const float start = std::max (tickY, meterY (bar, std::min (part.peak, 0.0f)));

    const int rowTop = (int) std::floor (s * bar.getY()), rowBottom = (int) std::ceil (s * bar.getBottom());
    // Physical rows from start to end, kept inside the bar; the 0.001 absorbs rounding so an exact
    // row edge is not lost.
    const int ys = juce::jlimit (rowTop, rowBottom, (int) std::ceil (s * start - 0.001f));
    const int ye = juce::jlimit (ys, rowBottom, (int) std::floor (s * part.end + 0.001f));
    const int columnFrom = juce::roundToInt (s * part.x0), columnTo = juce::roundToInt (s * part.x1);
    // Dots run in whole k-row blocks. A part over a fill stops one block short, so no dot row
    // touches the fill.
    const int first = std::min (roundToMultipleUp (ys, k), ye);
    const int last = std::max (first, roundToMultipleDown (ye, k) - (part.filled ? k : 0));
    if (ys >= ye || columnFrom >= columnTo)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The ground covers the whole part; dots are drawn over it only when at least one whole block
    // fits.
    g.setColour (ground);
    g.fillRect (juce::Rectangle<float> ((float) columnFrom / s, (float) ys / s, (float) (columnTo - columnFrom) / s,
                                        (float) (ye - ys) / s));
    if (first >= last)
        return;

    // The dot image spans both channel bars and the bar's full height. Both channels then read
    // from one image and cached entry while the key stays the same.
    const juce::Rectangle<int> dotPixels { juce::roundToInt (s * channelBars.getX()), rowTop,
                                           juce::roundToInt (s * channelBars.getRight())
                                               - juce::roundToInt (s * channelBars.getX()),
                                           rowBottom - rowTop };
    const auto& dots = meterPeakDots (peakDots, dotPixels, k, s, part.gradient, ground);
    // The part's rows and columns in image coordinates, clipped to the image.
    const auto source = juce::Rectangle<int> (columnFrom - dotPixels.getX(), first - dotPixels.getY(),
                                              columnTo - columnFrom, last - first)
                            .getIntersection (dots.getBounds());
    if (source.isEmpty())
        return;
    g.setOpacity (1.0f);
    // Low resampling with the 1 / s transform puts each dot pixel on its own physical pixel, with
    // no smoothing.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        dots.getClippedImage (source),
        juce::AffineTransform::scale (1.0f / s).translated ((float) (dotPixels.getX() + source.getX()) / s,
                                                            (float) (dotPixels.getY() + source.getY()) / s));
}
}  // namespace Wembrix::UI
