// One EQ band's per-sample step and the modulation sources.
#include "units/EqBandState.h"

#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
// One state-variable section step; returns (bp, lp) and advances the two integrator states.
inline void sectionStep (const EqFilter::Section& s, std::array<double, 2>& st, double x, double& bp, double& lp)
{
    // st[0] and st[1] are the two integrators; each is updated as twice its new output minus its
    // old state, which is the trapezoidal integrator step.
    bp = s.a1 * st[0] + s.a2 * (x - st[1]);
    lp = st[1] + s.a2 * st[0] + s.a3 * (x - st[1]);
    st[0] = 2.0 * bp - st[0];
    st[1] = 2.0 * lp - st[1];
}

// The band signal section 0 hands the detector: what the band adds around its frequency.
inline double detectorSignal (int type, const EqFilter::Section& s, double x, double bp, double lp)
{
    // Any type not listed here hands the detector 0, so it has no band signal to react to.
    switch (type)
    {
        case 1:
        case 2:
        case 3: return s.k * bp;
        case 4: return lp;
        case 5: return x - s.k * bp - lp;
        default: return 0.0;
    }
}
}  // namespace

double BandState::runCascade (const EqFilter& design, ChannelStates& states, double x, double& d) const noexcept
{
    double v = x;
    for (int i = 0; i < design.count; ++i)
    {
        const auto& s = design.sections[(size_t) i];
        double bp, lp;
        sectionStep (s, states[(size_t) i], v, bp, lp);
        if (i == 0)
            d = detectorSignal (type, s, v, bp, lp);
        // Each section mixes its input, band-pass and low-pass by m0..m2, and that mix feeds the
        // next section; only section 0's band signal reaches d.
        v = s.m0 * v + s.m1 * bp + s.m2 * lp;
    }
    return v;
}

double BandState::filterSample (int channel, double x) noexcept
{
    // Only channel 1 can use the right design, and only while hasRightDesign is set; the channel
    // also indexes two-element arrays, so it must be 0 or 1.
    const auto& design = (channel == 1 && hasRightDesign != 0) ? right : left;
    auto& d = bandSignal[(size_t) channel];
    if (design.isTilt != 0)
    {
        // A tilt gives the detector no band signal.
        d = 0.0;
        const auto& t = design.tilt;
        auto& s = tiltStates[(size_t) channel];
        double low;
        // The tilt's low-pass takes one of two one-pole forms: plain exponential smoothing by
        // expCoef, or a trapezoidal step with g/(1+g) whose state moves by 2c. The high part is x
        // minus the low part, and each part gets its own gain.
        if (t.expForm != 0)
        {
            s += (x - s) * t.expCoef;
            low = s;
        }
        else
        {
            const double c = t.g / (1.0 + t.g) * (x - s);
            low = s + c;
            s = s + 2.0 * c;
        }
        return (x - low) * t.highGain + low * t.lowGain;
    }
    return runCascade (design, audio[(size_t) channel], x, d);
}

double BandState::keySample (int channel, double x) noexcept
{
    // The key path runs only on the left design, on states kept apart from the audio path, so key
    // samples never disturb the audio filter.
    if (left.isTilt != 0 || left.count == 0)
        return 0.0;
    double d = 0.0;
    runCascade (left, key[(size_t) channel], x, d);
    return d;
}

double BandState::adaptiveSample (int channel, double x) noexcept
{
    double bp, lp;
    sectionStep (adaptiveSection, adaptiveStates[(size_t) channel], x, bp, lp);
    // The section's m-mix is bypassed and the band-pass is scaled by 2.5 directly.
    return 2.5 * bp;
}

void BandState::clearAudio (int channel) noexcept
{
    audio[(size_t) channel] = {};
    tiltStates[(size_t) channel] = 0.0;
}

void BandState::resetDetector() noexcept
{
    // The 1e-10 floors keep updateBand's logarithms finite. Attack and release set to -1 never
    // equal a band's times, so the coefficients are recomputed. A zero designRate forces a
    // redesign, and glideSet 0 makes the next update jump straight to its targets.
    power = surroundPower = 1e-10;
    levelDb = -100.0;
    dynamicDb = 0.0;
    adaptiveStates = {};
    glideSet = 0;
    designRate = 0.0;
    attack = release = -1.0f;
}

float EqLfo::valueAt (int index, double p, bool previousRandom) const noexcept
{
    const auto i = (size_t) index;
    // The phase is in [0,1). The triangle goes -1 at 0, 1 at 0.5 and 0 at 0.25 and 0.75. RANDOM
    // holds one value for each cycle, and the previous value is available on request.
    switch (index == 0 ? settings.lfo1Shape : settings.lfo2Shape)
    {
        case 1: return (float) (p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case 2: return (float) (2.0 * p - 1.0);
        case 3: return p < 0.5 ? 1.0f : -1.0f;
        case 4: return previousRandom ? previous[i] : current[i];
        default: return (float) std::sin (twoPi * p);
    }
}

void EqLfo::advance (double fs) noexcept
{
    // T is the duration of the 8 samples between updates; max keeps it finite when the rate is 0.
    const double T = 8.0 / std::max (fs, 1.0);
    const float rates[2] = { settings.lfo1Rate, settings.lfo2Rate };
    for (size_t i = 0; i < 2; ++i)
    {
        // For example, 1 Hz at 48 kHz adds 1/6000 per update. Each wrap steps the linear
        // congruential generator and maps its top 24 bits into -1..1.
        phase[i] += (double) limit (rates[i], 0.01f, 40.0f) * T;
        if (phase[i] >= 1.0)
        {
            phase[i] -= std::floor (phase[i]);
            random = random * 1664525u + 1013904223u;
            previous[i] = current[i];
            current[i] = (float) ((random >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0);
        }
        source[i + 1] = valueAt ((int) i, phase[i], false);
    }

    // The peak is floored at 0.001 (-60 dB) and cleared after reading, so each update sees only
    // the peak since the previous one.
    const double level = 20.0 * std::log10 (std::max (inputPeak, 0.001));
    inputPeak = 0.0;
    const double tau = envelopeDb < level ? std::max ((double) settings.envAttackMs * 0.001, 0.0005)
                                          : std::max ((double) settings.envReleaseMs * 0.001, 0.005);
    envelopeDb = level + (envelopeDb - level) * std::exp (-T / tau);
    // This maps -40 dB to 0 and 0 dB to 1; for example, -20 dB gives 0.5.
    source[3] = (float) limit ((envelopeDb + 40.0) / 40.0, 0.0, 1.0);
}
}  // namespace Wembrix::DSP::CorvaneEQ
