// The EQ engine's band update, every 8 samples: modulation sources, each band's modulation, glide
// and redesign, the right channel's own design for a stereo modulation phase, and the dynamics.
#include "units/CorvaneEqEngine.h"

#include "units/EqBandLimits.h"
#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
const double ln2 = std::numbers::ln2;
const double logFreqLow = std::log (10.0), logFreqHigh = std::log (30000.0);
const double logQLow = std::log (0.025), logQHigh = std::log (100.0);

enum ModTarget
{
    moveGain = 0,
    moveFreq = 1,
    moveQ = 2
};

// A glided value one step towards its target; true when it moved.
bool glide (double& value, double target, double coef)
{
    // The exact comparison ends the glide, and snapping within 1e-7 makes it reach that point, so
    // later calls return false and redesigns stop.
    if (value == target)
        return false;
    value += (target - value) * coef;
    if (std::abs (target - value) <= 1e-7)
        value = target;
    return true;
}

// Gain computer with a 6 dB soft knee; 0 or below.
double gainComputer (double level, double threshold, double ratio)
{
    // The knee is quadratic for x from -3 to 3 and meets the straight line at x = 3. With ratio 4,
    // both sides give -2.25 there. At level -10 dB, threshold -20 dB and ratio 4, x is 10, which
    // gives -7.5 dB.
    const double x = level - threshold;
    const double r = std::max (ratio, 1.0);
    if (x > 3.0)
        return -(x - x / r);
    if (x > -3.0)
        return (1.0 / r - 1.0) * (x + 3.0) * (x + 3.0) / 12.0;
    return 0.0;
}

// What the band's range makes of the computed reduction y: a cut of at most |range| dB, or for a
// positive range a boost by the amount of compression.
double applyRange (double y, double range)
{
    // For example, with y = -7.5: a range of -4 gives -4, a range of 6 gives a 6 dB boost, and a
    // range of 10 gives 7.5.
    if (range < -24.0)
        return std::max (y, -24.0);
    const double r = std::min (range, 24.0);
    if (r < 0.0)
        return std::max (y, r);
    if (r > 0.0)
        return std::min (-y, r);
    return 0.0;
}
}  // namespace

void Engine::updateBands (const BandSet& bands, int phaseMode, double workRate, float scale) noexcept
{
    // The sources advance once before any band, so every band in this update sees the same values;
    // they advance at rate, while the designs use workRate.
    lfo.advance (rate);
    if (! std::isfinite (lfo.envelopeDb))
        lfo.envelopeDb = -60.0;
    for (int b = 0; b < bandCount; ++b)
        updateBand (b, bands[(size_t) b], phaseMode, workRate, scale);
}

void Engine::updateBand (int index, const Band& source, int phaseMode, double workRate, float scale) noexcept
{
    auto& st = states[(size_t) index];
    const auto band = scaledEqBand (source, scale);

    // When the type or slope changes, the glide restarts and the key states and detector are
    // cleared, but the audio states are kept.
    if (band.type != st.type || band.slope != st.slope)
    {
        st.type = band.type;
        st.slope = band.slope;
        st.glideSet = 0;
        st.key = {};
        st.power = 1e-10;
        st.dynamicDb = 0.0;
        st.levelDb = -100.0;
    }
    st.keyed = band.externalSidechain;
    st.target = band.target;
    st.adaptive = band.adaptive;
    // A detector that went non-finite starts over.
    if (! allFinite (st.power, st.surroundPower, st.levelDb, st.dynamicDb, st.glideLogFreq, st.glideGainDb,
                     st.glideLogQ))
    {
        st.resetDetector();
        st.key = {};
    }

    // Emptying the design makes runs() false, and a zero designRate forces a fresh design when the
    // band comes back.
    if (band.type == 0 || band.bypass != 0)
    {
        st.left = {};
        st.hasRightDesign = 0;
        st.designRate = 0.0;
        return;
    }

    const bool gainType = hasGain (band.type);
    const auto targets = bandTargets (band);
    // Frequency and Q glide and modulate in logarithms, so equal steps are equal ratios.
    double F = std::log (targets.hz);
    double G = targets.gainDb;
    double Q = std::log (targets.q);

    // A source above 3 counts as 3; the check on modulated uses the unclamped depth.
    const int sourceIndex = std::min (band.modSource, 3);
    const double depth = limit ((double) band.modDepth, -1.0, 1.0);
    const bool modulated = sourceIndex >= 1 && band.modDepth != 0.0f;
    const double sourceValue = modulated ? lfo.source[(size_t) sourceIndex] : 0.0;
    // Moves F, G or Q by a modulation value v: two octaves or 24 dB at full depth.
    auto modulate = [&band, gainType] (double& f, double& g, double& q, double v)
    {
        // For example, depth 0.5 and a source at 1 give one octave up in frequency, or +12 dB when
        // the target is gain. Any target other than 1 or 2 moves the gain, and only for gain
        // types.
        if (band.modTarget == moveFreq)
            f = limit (f + 2.0 * v * ln2, logFreqLow, logFreqHigh);
        else if (band.modTarget == moveQ)
            q = limit (q + 2.0 * v * ln2, logQLow, logQHigh);
        else if (gainType)
            g = limit (g + 24.0 * v, -30.0, 30.0);
    };
    if (modulated)
        modulate (F, G, Q, depth * sourceValue);

    bool changed = false;
    if (st.glideSet == 0)
    {
        st.glideLogFreq = F;
        st.glideGainDb = G;
        st.glideLogQ = Q;
        st.glideSet = 1;
        changed = true;
    }
    else
    {
        changed |= glide (st.glideLogFreq, F, glideCoef);
        changed |= glide (st.glideGainDb, G, glideCoef);
        changed |= glide (st.glideLogQ, Q, glideCoef);
    }

    const bool prewarped = phaseMode == zeroLatency;
    const double refFreq = (phaseMode == precise ? 0.25 : 0.5) * workRate;
    // The band is redesigned only when a glided value moved or the work rate changed.
    if (changed || st.designRate != workRate)
    {
        st.left = EqFilter::configure (band.type, std::exp (st.glideLogFreq), st.glideGainDb, st.glideGainDb,
                                       std::exp (st.glideLogQ), workRate, prewarped, band.slope, refFreq);
        st.designRate = workRate;
    }

    const double phase = limit ((double) band.modPhase, 0.0, 1.0);
    // For an LFO source, the right channel reads the same LFO at phase + modPhase, with RANDOM
    // taking its previous value; for ENV, phase 0.5 gives minus the envelope. The difference from
    // the left's value is applied on top of the glided values, which already hold the left's
    // modulation. LINEAR, tilts and empty designs get no right design.
    if (modulated && phase != 0.0 && phaseMode != linear && st.left.count > 0 && st.left.isTilt == 0)
    {
        double right;
        if (sourceIndex == 3)
            right = std::cos (twoPi * phase) * lfo.source[3];
        else
        {
            const int l = sourceIndex - 1;
            const double p = lfo.phase[(size_t) l] + phase;
            right = lfo.valueAt (l, p - std::floor (p), true);
        }
        double f = st.glideLogFreq, g = st.glideGainDb, q = st.glideLogQ;
        modulate (f, g, q, (right - sourceValue) * depth);
        st.right =
            EqFilter::configure (band.type, std::exp (f), g, g, std::exp (q), workRate, prewarped, band.slope, refFreq);
        st.rightGainDb = g;
        st.hasRightDesign = 1;
    }
    else
        st.hasRightDesign = 0;

    // Dynamics run only for bells and shelves with a nonzero range, outside LINEAR. The
    // coefficients are per update: 10 ms of attack at 48 kHz gives exp(-8/480), about 0.983.
    if (isBellOrShelf (band.type) && band.rangeDb != 0.0f && phaseMode != linear)
    {
        if (band.attackMs != st.attack || band.releaseMs != st.release)
        {
            st.attack = band.attackMs;
            st.release = band.releaseMs;
            st.attackCoef = std::exp (-8.0 / (rate * limit ((double) band.attackMs, 0.1, 200.0) * 0.001));
            st.releaseCoef = std::exp (-8.0 / (rate * limit ((double) band.releaseMs, 5.0, 2000.0) * 0.001));
        }
        st.ratio = band.ratio;
        st.threshold = band.thresholdDb;

        if (band.adaptive != 0)
        {
            // The frequency is kept from 10 Hz to 0.49 of the work rate; a value below 10, or NaN,
            // gives 10.
            const double f = band.hz >= 10.0f ? std::min ((double) band.hz, 0.49 * workRate) : 10.0;
            if (f != st.adaptiveFreq || workRate != st.adaptiveRate)
            {
                auto& s = st.adaptiveSection;
                s.g = std::tan (std::numbers::pi * f / workRate);
                s.k = 2.5;
                s.m0 = 0.0;
                s.m1 = 2.5;
                s.m2 = 0.0;
                s.updateTick();
                st.adaptiveFreq = f;
                st.adaptiveRate = workRate;
            }
        }

        double level = 10.0 * std::log10 (std::max (2.0 * st.power, 1e-10));
        // An adaptive band measures its level relative to surroundPower instead of absolutely.
        if (band.adaptive != 0)
            level -= 10.0 * std::log10 (std::max (2.0 * st.surroundPower, 1e-10));
        // This is a one-pole smoother on the dB level that uses the attack coefficient while the
        // level rises.
        const double c = level > st.levelDb ? st.attackCoef : st.releaseCoef;
        st.levelDb += (level - st.levelDb) * (1.0 - c);

        st.dynamicDb = applyRange (gainComputer (st.levelDb, st.threshold, st.ratio), band.rangeDb);
        // Only section 0 carries the dynamic gain, added to the glided gain; the right design adds
        // it to its own modulated gain.
        st.left.sections[0].setGain (band.type, std::pow (10.0, (st.dynamicDb + st.glideGainDb) / 20.0));
        if (st.hasRightDesign != 0)
            st.right.sections[0].setGain (band.type, std::pow (10.0, (st.dynamicDb + st.rightGainDb) / 20.0));
    }
    else if (st.dynamicDb != 0.0 || st.levelDb != -100.0)
    {
        // The reset happens once, on the first update without dynamics, and section 0 gets back
        // its plain glided gain.
        st.dynamicDb = 0.0;
        st.levelDb = -100.0;
        if (st.left.count > 0 && st.left.isTilt == 0)
            st.left.sections[0].setGain (band.type, std::pow (10.0, st.glideGainDb / 20.0));
    }
}
}  // namespace Wembrix::DSP::CorvaneEQ
