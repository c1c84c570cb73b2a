// The BOOMRIG strip stages: preparation and clearing, the glue section, the three-band stage, the
// knee stage and the punch compressor, each a loop over the strip's output.
#include "units/BoomrigStrip.h"
#include "units/BoomrigEq.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP::Boomrig
{
namespace
{
// Turns a time in ms into the one-pole factor kept per sample, exp(-1 / samples); for example 10
// ms at 48000 Hz is 480 samples, giving about 0.99792. Its callers floor the time first, so ms is
// never 0 here.
float coefficientOf (float ms, double rate) { return (float) std::exp (-1.0 / ((double) ms * rate / 1000.0)); }

// Anything at or below -100 dB becomes an exact 0 instead of 1e-5; above that it is 10^(dB/20), so
// -6 dB gives about 0.501.
float linearOrZero (float dB) { return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f; }

// Downward and upward gain of one band's level, before the amount.
float bandGainDb (const ThreeBandStage& s, size_t b, float levelDb)
{
    // Each side has a 6 dB quadratic knee centred on its threshold. At the knee's top end (over =
    // 3) the quadratic gives -slope * 36 / 12 = -3 slope, which is the value the linear part
    // starts from, so the curve has no step. Example: band 0, level -33 dB, threshold -39 gives
    // over = 6 and down = -5.91 dB.
    float down = 0.0f, up = 0.0f;
    const float over = levelDb - s.downThresholdDb[b];
    if (over > 3.0f)
        down = -over * s.downSlope;
    else if (over > -3.0f)
        down = -s.downSlope * (over + 3.0f) * (over + 3.0f) / 12.0f;
    // Upward side, mirrored: `under` is how far the level sits below the upward threshold, and the
    // result is a positive gain.
    const float under = s.upThresholdDb[b] - levelDb;
    if (under > 3.0f)
        up = under * s.upSlope;
    else if (under > -3.0f)
        up = s.upSlope * (under + 3.0f) * (under + 3.0f) / 12.0f;
    return down + up;
}
}  // namespace

void setEnvelopeTimes (Expander& e, float fallMs, float riseMs, float gainMs) noexcept
{
    // The floors keep every time above zero before coefficientOf divides by it.
    e.fallMs = std::max (fallMs, 0.1f);
    e.riseMs = std::max (riseMs, 0.05f);
    e.gainMs = std::max (gainMs, 0.1f);
    e.fallCoef = coefficientOf (e.fallMs, e.rate);
    e.riseCoef = coefficientOf (e.riseMs, e.rate);
    e.gainCoef = coefficientOf (e.gainMs, e.rate);
}

float followerStep (Expander& e, int channel, double x) noexcept
{
    const auto c = (size_t) channel;
    // Power detector: the rise factor when the new power is above the held one, the fall factor
    // otherwise. The 1e-12 floor keeps log10 finite, so the level never drops below -120 dB.
    e.power[c] = std::max (x + (e.power[c] - x) * (x > e.power[c] ? e.riseCoef : e.fallCoef), 1e-12);
    e.levelDb[c] = (float) (10.0 * std::log10 (e.power[c]));
    // d is how far the level lies below the threshold. The knee is kneeDb wide and centred on it:
    // at d = w/2 the quadratic gives -slope * w / 2, matching the linear part. With a zero knee,
    // any d up to w/2 gives 0 dB.
    const float d = e.thresholdDb - e.levelDb[c];
    const float w = e.kneeDb;
    float target = 0.0f;
    if (d > w / 2.0f)
        target = -e.slope * d;
    else if (d > -w / 2.0f && w > 0.0f)
        target = -e.slope * (d + w / 2.0f) * (d + w / 2.0f) / (2.0f * w);
    target = std::max (target, -e.rangeDb);
    // Gain rising (less reduction) jumps straight to the target, so the expander opens at once.
    // Falling glides with gainCoef.
    if (target > e.gainDb[c])
        e.gainDb[c] = target;
    else
        e.gainDb[c] += (target - e.gainDb[c]) * (1.0f - e.gainCoef);
    return e.gainDb[c];
}

void setEnvelope (ThreeBandStage& s, const std::array<float, 3>& attackMs,
                  const std::array<float, 3>& releaseMs) noexcept
{
    for (size_t b = 0; b < 3; ++b)
    {
        s.attackMs[b] = std::max (attackMs[b], 0.1f);
        s.releaseMs[b] = std::max (releaseMs[b], 1.0f);
        s.bands[b].attackCoef = coefficientOf (s.attackMs[b], s.rate);
        s.bands[b].releaseCoef = coefficientOf (s.releaseMs[b], s.rate);
    }
}

void ThreeBandStage::process (float& left, float& right) noexcept
{
    // The low band also goes through a 3580 Hz all-pass, so all three bands have passed a 3580 Hz
    // section before they are summed.
    std::array<std::array<double, 3>, 2> y {};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const double x = ch == 0 ? left : right;
        double low0, rest, mid, high;
        filters[ch].split (x, low0, rest);
        filters[2 + ch].split (rest, mid, high);
        y[ch] = { filters[4 + ch].allpass (low0), mid, high };
    }
    std::array<float, 3> factor {};
    for (size_t b = 0; b < 3; ++b)
    {
        auto& band = bands[b];
        // Stereo-linked detection: the louder channel's power drives one gain per band, smoothed
        // by detectorCoef (a 10 ms constant set in prepare).
        const double p = std::max (y[0][b] * y[0][b], y[1][b] * y[1][b]);
        band.power = std::max (p + (band.power - p) * detectorCoef, 1e-12);
        band.levelDb = (float) (10.0 * std::log10 (band.power));
        // An amount of 0 or less aims every band at 0 dB. Otherwise the scaled gain is limited to
        // ±maxGainDb.
        const float e =
            amount <= 0.0f ? 0.0f : std::clamp (amount * bandGainDb (*this, b, band.levelDb), -maxGainDb, maxGainDb);
        // The attack factor applies while the gain moves down toward a lower target, the release
        // factor while it recovers.
        const float coef = band.gainDb > e ? band.attackCoef : band.releaseCoef;
        band.gainDb += (e - band.gainDb) * (1.0f - coef);
        // gain[] is the per-sample linear ramp set up by threeBandStep. Adding the step before use
        // makes the block's last sample land on the target.
        gain[b] += gainStep[b];
        factor[b] = gain[b] * linearOrZero (band.gainDb);
    }
    left = (float) (y[0][0] * factor[0] + y[0][1] * factor[1] + y[0][2] * factor[2]);
    right = (float) (y[1][0] * factor[0] + y[1][1] * factor[1] + y[1][2] * factor[2]);
}

void applyGainRamp (float* left, float* right, int n, float& current, float target, bool snap) noexcept
{
    // After a snap the step is 0 and the whole block is multiplied by the target.
    if (snap)
        current = target;
    if (n > 0)
    {
        const float step = (target - current) / (float) n;
        for (int i = 0; i < n; ++i)
        {
            // Gain at sample i is current + (i + 1) step. For example, current 1, target 2 and n 4
            // give 1.25, 1.5, 1.75, 2. With n of 0 or less nothing is multiplied, but current
            // still becomes the target.
            const float g = current + (float) (i + 1) * step;
            left[i] *= g;
            if (right != nullptr)
                right[i] *= g;
        }
    }
    current = target;
}

void Strip::prepare (double rate, int block)
{
    // Crossover at 163.5 Hz between the strip's low path and the high path that the glue section
    // processes.
    for (auto& t : crossover)
        t.design (163.5, rate);
    clearHistory (powerShaper);
    clearHistory (kneeShaper);
    kneeShaper.rate = rate;
    // A length of 64 matches the power shaper's latency, so the delayed low and unshaped high
    // paths line up with the shaped signal.
    for (auto& d : delays)
        d.clear (64);
    glueComp.prepare (rate);
    expander.rate = rate;
    expander.power = { 1e-12, 1e-12 };
    expander.levelDb = { -120.0f, -120.0f };
    expander.gainDb = {};
    // Recomputes the three coefficients for the new rate from the stored times.
    setEnvelopeTimes (expander, expander.fallMs, expander.riseMs, expander.gainMs);
    threeBand.rate = rate;
    for (auto& b : threeBand.bands)
    {
        b.levelDb = -100.0f;
        b.power = 0.0;
        b.gainDb = 0.0f;
    }
    threeBand.detectorCoef = (float) std::exp (-1.0 / (0.01 * rate));
    setEnvelope (threeBand, threeBand.attackMs, threeBand.releaseMs);
    // Filters 0 and 1 split at 88.3 Hz; filters 2 to 5 work at 3580 Hz.
    for (size_t i = 0; i < threeBand.filters.size(); ++i)
        threeBand.filters[i].design (i < 2 ? 88.3 : 3580.0, rate);
    punchComp.prepare (rate);
    for (auto& t : punchKey)
        t.design (90.0, rate);
    eqA.prepare (rate, block);
    eqB.prepare (rate, block);
    for (auto& o : output)
        o.assign ((size_t) block, 0.0f);
}

// Filter designs, delay lengths, shaper settings and the stored ramp positions (glueGain, lowGain,
// thresholds) are kept. Only history and envelopes are reset.
void Strip::clear() noexcept
{
    for (auto* triples : { &crossover, &punchKey })
        for (auto& t : *triples)
            t.clear();
    for (auto& t : threeBand.filters)
        t.clear();
    clearHistory (powerShaper);
    clearHistory (kneeShaper);
    for (auto& d : delays)
        d.clear (d.delay);
    // Re-preparing each compressor at its own stored rate resets its envelope without changing the
    // rate.
    glueComp.prepare (glueComp.sampleRate);
    punchComp.prepare (punchComp.sampleRate);
    expander.power = { 1e-12, 1e-12 };
    expander.levelDb = { -120.0f, -120.0f };
    expander.gainDb = {};
    for (auto& b : threeBand.bands)
    {
        b.levelDb = -100.0f;
        b.power = 0.0;
        b.gainDb = 0.0f;
    }
    clearEq (eqA);
    clearEq (eqB);
    peakIn = peakOut = 0.0f;
}

void Strip::delayOnly (int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Only the two low-path delays are used, so each channel gets the same 64-sample delay as
        // the low path in glueSection.
        output[0][(size_t) i] = delays[0].process (output[0][(size_t) i]);
        output[1][(size_t) i] = delays[1].process (output[1][(size_t) i]);
    }
}

void Strip::glueSection (float t, int n, bool snap) noexcept
{
    // Values at glue position t. The low gain is -3.24 dB at t = 1, about 0.689. The glue
    // threshold goes from 12 dB at t = 0 to -20.245 dB at t = 1. The expander range is 36.24 t, so
    // at t = 0 the expander is off. The shaper mix w reaches 1 at t = 0.1, and t = 0.05 gives 0.5.
    const float c = std::pow (10.0f, -3.24f * t / 20.0f);
    const float Tg = glueBlend (t, -20.245f);
    const float Lp = glueBlend (t, -30.56f);
    const float Re = 36.24f * t;
    const float w = std::min (1.0f, t / 0.1f);
    if (snap)
    {
        lowGain = c;
        glueThreshold = Tg;
        powerLevel = Lp;
        expanderRange = Re;
    }
    // A snap sets the stored values to the new ones, so nothing is marked as moving. Moving values
    // are interpolated per sample with u = (i + 1) / n, reaching the target on the last sample.
    const bool levelMoving = powerLevel != Lp;
    const bool rangeMoving = expanderRange != Re;
    const bool thresholdMoving = glueThreshold != Tg;
    // The ratio is 1 + 19 * 0.1906^2, about 1.69.
    const float glueRatio = 1.0f + 19.0f * glueRatioControl * glueRatioControl;
    auto setExpander = [this] (float range)
    {
        expander.thresholdDb = -37.725f;
        expander.slope = 1.118f;
        expander.kneeDb = 13.02f;
        expander.rangeDb = std::max (0.0f, range);
    };

    float* left = output[0].data();
    float* right = output[1].data();
    float pin = 0.0f, pout = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float u = (float) (i + 1) / (float) n;
        if (levelMoving)
            powerShaper.configure (powerLevel + (Lp - powerLevel) * u, 0.381f);
        if (rangeMoving)
            setExpander (expanderRange + (Re - expanderRange) * u);

        double lowLd, highLd, lowRd, highRd;
        crossover[0].split (left[i], lowLd, highLd);
        crossover[1].split (right[i], lowRd, highRd);
        auto highL = (float) highLd, highR = (float) highRd;
        // The input peak is taken on the high path delayed by 64 samples, before the expander.
        pin = std::max ({ pin, std::abs (delays[4].process (highL)), std::abs (delays[5].process (highR)) });

        if (expander.rangeDb > 0.0f)
        {
            // Linked expander: slot 0 is fed the larger power of the two channels, and its one
            // gain scales both.
            const float g = linearOrZero (followerStep (expander, 0, std::max (highL * highL, highR * highR)));
            highL *= g;
            highR *= g;
        }
        float compressedL = highL, compressedR = highR;
        // The compressor always runs, so its envelope stays current. While the threshold glides,
        // its output is dropped and the gain is recomputed from its envelope with the interpolated
        // threshold, the same ratio and a 6 dB knee. That gain is applied to the expanded signal.
        glueComp.processSample (compressedL, compressedR);
        if (thresholdMoving)
        {
            const float Ti = glueThreshold + (Tg - glueThreshold) * u;
            const float g = linearOrZero (softKneeGainReduction (glueComp.envDb - Ti, glueRatio, 6.0f));
            highL *= g;
            highR *= g;
        }
        else
        {
            highL = compressedL;
            highR = compressedR;
        }

        const float sL = shapePower8x (powerShaper, highL, 0);
        const float sR = shapePower8x (powerShaper, highR, 1);
        pout = std::max ({ pout, std::abs (sL), std::abs (sR) });

        const float lowL = delays[0].process ((float) lowLd), lowR = delays[1].process ((float) lowRd);
        // The unshaped high is delayed to match the shaper's latency. Each output is the delayed
        // low times the ramped low gain, plus a w-weighted crossfade from unshaped to shaped high.
        const float hL = delays[2].process (highL), hR = delays[3].process (highR);
        const float gl = lowGain + (c - lowGain) * u;
        left[i] = lowL * gl + hL + (sL - hL) * w;
        right[i] = lowR * gl + hR + (sR - hR) * w;
    }

    lowGain = c;
    // Ends on the exact targets, so the next block starts with no leftover from the per-sample
    // interpolation.
    if (levelMoving)
        powerShaper.configure (Lp, 0.381f);
    if (rangeMoving)
        setExpander (Re);
    glueThreshold = Tg;
    powerLevel = Lp;
    expanderRange = Re;
    peakIn = pin;
    peakOut = pout;
    // Makeup is 10^(3.15 t / 20), about 1.437 at t = 1, ramped across the block.
    applyGainRamp (left, right, n, glueGain, std::pow (10.0f, 3.15f * t / 20.0f), snap);
}

void Strip::threeBandStep (int n, bool snap) noexcept
{
    if (snap)
        threeBand.gainPrevious = threeBand.gainTarget;
    for (size_t b = 0; b < 3; ++b)
    {
        threeBand.gain[b] = threeBand.gainPrevious[b];
        // Each band ramps linearly from last block's target to the current one. max(n, 1) avoids
        // dividing by zero on an empty block.
        threeBand.gainStep[b] = (threeBand.gainTarget[b] - threeBand.gainPrevious[b]) / (float) std::max (n, 1);
        threeBand.gainPrevious[b] = threeBand.gainTarget[b];
    }
    for (int i = 0; i < n; ++i)
        threeBand.process (output[0][(size_t) i], output[1][(size_t) i]);
}

float Strip::kneeStage (float t, int n, bool snap) noexcept
{
    const float Tk = glueBlend (t, -8.5f);
    if (snap)
        kneeThreshold = Tk;
    const bool moving = kneeThreshold != Tk;
    // The linear threshold is read before this block reconfigures the shaper, and the returned
    // overshoot is measured against it.
    const double T = kneeShaper.threshold;
    float peak = 0.0f;
    float* left = output[0].data();
    float* right = output[1].data();
    for (int i = 0; i < n; ++i)
    {
        if (moving)
            kneeShaper.configure (kneeThreshold + (Tk - kneeThreshold) * ((float) (i + 1) / (float) n), 0.05f);
        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
        left[i] = shapeKnee8x (kneeShaper, left[i], 0);
        right[i] = shapeKnee8x (kneeShaper, right[i], 1);
    }
    if (moving)
        kneeShaper.configure (Tk, 0.05f);
    kneeThreshold = Tk;
    // The overshoot is the input peak over that threshold in dB. A peak of twice T gives about
    // 6.02 dB.
    return peak > T ? std::max ((float) (20.0 * std::log10 (peak / T)), -100.0f) : 0.0f;
}

float Strip::punchCompressor (float t, int n, bool snap) noexcept
{
    // At t = 1 the makeup is 10^(10.88 / 20), about 3.5. The ratio is 1 + 19 * 0.6278^2, about
    // 8.49.
    const float m = std::pow (10.0f, 10.88f * t / 20.0f);
    const float Tp = glueBlend (t, -15.775f);
    const float R = 1.0f + 19.0f * punchRatioControl * punchRatioControl;
    constexpr float wet = 0.593f;
    if (snap)
    {
        punchMakeup = m;
        punchThreshold = Tp;
    }
    const bool moving = punchThreshold != Tp;
    float deepest = 0.0f;
    float* left = output[0].data();
    float* right = output[1].data();
    for (int i = 0; i < n; ++i)
    {
        const float u = (float) (i + 1) / (float) n;
        double low, high;
        // The key is the high side of a 90 Hz split; the low side is discarded, so low frequencies
        // do not drive the compressor.
        punchKey[0].split (left[i], low, high);
        auto keyL = (float) high;
        punchKey[1].split (right[i], low, high);
        auto keyR = (float) high;
        float E = punchComp.processSample (keyL, keyR);
        if (moving)
            E = softKneeGainReduction (punchComp.envDb - (punchThreshold + (Tp - punchThreshold) * u), R, 6.0f);
        const float k = linearOrZero (E);
        const float mk = punchMakeup + (m - punchMakeup) * u;
        // Parallel mix: the output is x * ((1 - wet) + wet * k * mk). Makeup is ramped on every
        // block, moving or not.
        left[i] += wet * (left[i] * k * mk - left[i]);
        right[i] += wet * (right[i] * k * mk - right[i]);
        deepest = std::min (deepest, E);
    }
    punchMakeup = m;
    punchThreshold = Tp;
    return deepest;
}
}  // namespace Wembrix::DSP::Boomrig
