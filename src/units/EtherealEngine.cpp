// The reverb's ETHEREAL mode.
#include "units/EtherealEngine.h"

#include "engine/EngineMath.h"
#include "units/ReverbFunctions.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr double speedOfSound = 343.0;
constexpr double longestPath = 240.0;  // metres

// Air absorption: frequency in Hz against absorption.
struct Absorption
{
    double hz, a;
};
constexpr Absorption absorption[] = { { 62.5, 0.14 },   { 125.0, 0.38 },  { 250.0, 1.13 },
                                      { 500.0, 2.36 },  { 1000.0, 4.08 }, { 2000.0, 8.75 },
                                      { 4000.0, 26.4 }, { 8000.0, 87.4 }, { 16000.0, 289.0 } };
constexpr int absorptionPoints = (int) std::size (absorption);

// The frequency at which the table reaches absorption a: ln f against ln a, linear between
// neighbouring points and extended with the end segments.
double frequencyOfAbsorption (double a)
{
    // Finds the segment holding a, stopping at the last one so that values past either end
    // extrapolate; a = 4.08 gives k = 3, t = 1 and exactly 1000 Hz; a must be positive for the
    // logarithms.
    int k = 0;
    while (k < absorptionPoints - 2 && a > absorption[k + 1].a)
        ++k;
    const auto& lo = absorption[k];
    const auto& hi = absorption[k + 1];
    const double t = (std::log (a) - std::log (lo.a)) / (std::log (hi.a) - std::log (lo.a));
    return std::exp (std::log (lo.hz) + t * (std::log (hi.hz) - std::log (lo.hz)));
}
}  // namespace

void EtherealEngine::prepare (double fs, int)
{
    sampleRate = fs > 0.0 ? fs : 48000.0;
    // Room for the 240 m path plus 8 samples: at 48 kHz 240 / 343 × 48000 = 33586, so 33594
    // samples.
    const auto length = (size_t) (8 + (int) (sampleRate * longestPath / speedOfSound));
    for (uint32_t i = 0; i < (uint32_t) voiceCount; ++i)
    {
        auto& v = voices[i];
        v.line.assign (length, 0.0f);
        // Per-voice constants come from hashes of the index, so every prepare gives each voice the
        // same pan (2u − 1), sign and hold period (0.6 + 1.7u seconds).
        const uint32_t h = i * indexSpread;
        v.pan = (float) (2.0 * hashUnit ((i + 1u) * indexSpread) - 1.0);
        v.sign = hashUnit (h + 3518459009u) < 0.5 ? -1.0f : 1.0f;
        v.holdPeriod = 0.6 + 1.7 * hashUnit (h + 683129967u);
    }
    // A fixed seed makes the drift sequence repeat after every prepare.
    random.setSeed (20260819);
    // Makes the next process recompute the delays for the new rate.
    dirty = true;
    reset();
}

void EtherealEngine::reset() noexcept
{
    // Only running state is cleared; pan, sign, hold period and the values from updateVoices stay.
    for (auto& v : voices)
    {
        std::fill (v.line.begin(), v.line.end(), 0.0f);
        v.write = 0;
        v.airState = v.lowState = 0.0f;
        v.counter = 0.0;
        v.target = v.smoothed = 0.0f;
    }
    lowCut = 0.0f;
}

EtherealEngine::VoiceParameters EtherealEngine::voiceParameters (int voice, float size, float nearness,
                                                                 float air) noexcept
{
    // far is 12..120 m and near 2..40 % of far; r² runs linearly across the voices, spreading them
    // evenly in area. SIZE and NEAR at 0.5 give far 66 m, near 13.86 m and voice 0 about 16.0 m.
    const double far = 12.0 + 108.0 * (double) clamp01 (size);
    const double near = (0.02 + 0.38 * (double) clamp01 (nearness)) * far;
    const double airFactor = 0.15 * std::pow (20.0, (double) clamp01 (air));
    const double share = ((double) std::clamp (voice, 0, voiceCount - 1) + 0.5) / (double) voiceCount;
    const double r = std::sqrt ((far * far - near * near) * share + near * near);
    // More AIR or a longer round trip lowers a and so the cutoff; the floors keep the divisor
    // positive.
    const double a = 3000.0 / (std::max (airFactor, 0.01) * std::max (2.0 * r, 0.5));
    return { r, 2.0 * r / speedOfSound * 1000.0, 1.0 / (r * r), frequencyOfAbsorption (a) };
}

void EtherealEngine::updateVoices() noexcept
{
    if (! dirty)
        return;
    dirty = false;
    const double fs = sampleRate;
    double energy = 0.0;
    for (int i = 0; i < voiceCount; ++i)
    {
        auto& v = voices[(size_t) i];
        const auto p = voiceParameters (i, size, nearness, air);
        // Limited so the drift and the interpolated read stay inside the line; 16.0 m is a 93.5 ms
        // round trip, about 4490 samples at 48 kHz.
        v.baseDelay = limit (p.delayMs * fs / 1000.0, 4.0, (double) ((int) v.line.size() - 32));
        v.inputGain = (float) p.gain;
        // One-pole coefficient 1 − e^(−2πfc/fs), with the cutoff limited to 10 Hz..0.45 fs.
        v.airCoefficient = (float) (1.0 - std::exp (-twoPi * limit (p.cutoffHz, 10.0, 0.45 * fs) / fs));
        // Constant-power pan over 0..π/2; WIDTH 0 puts every voice at π/4, about 0.707 per side.
        const double theta = ((double) v.pan * (double) clamp01 (width) * 0.5 + 0.5) * std::numbers::pi / 2.0;
        v.panLeft = (float) std::cos (theta);
        v.panRight = (float) std::sin (theta);
        energy += (double) v.inputGain * (double) v.inputGain;
    }
    // Scales the input gains to unit total energy, so the 1/r² weights set only the balance
    // between voices; negligible energy gives zero input gain.
    const float scale = energy > 1e-30 ? (float) (1.0 / std::sqrt (energy)) : 0.0f;
    for (auto& v : voices)
        v.inputGain *= scale;
}

bool EtherealEngine::stateFinite() const noexcept
{
    for (const auto& v : voices)
        if (! allFinite (v.airState, v.lowState))
            return false;
    return true;
}

void EtherealEngine::process (juce::AudioBuffer<float>& wet) noexcept
{
    const int n = wet.getNumSamples();
    // An unprepared engine (lines shorter than 64) or an empty buffer leaves the buffer as it is.
    if (n < 1 || wet.getNumChannels() < 1 || voices[0].line.size() < 64)
        return;
    updateVoices();
    float* left = wet.getWritePointer (0);
    float* right = wet.getNumChannels() > 1 ? wet.getWritePointer (1) : nullptr;

    // Loop gain c runs 0.05..0.9; the band below the 341 Hz split gets e = c^(1/0.45), which is
    // lower, so lows die faster: DECAY 0.5 gives c ≈ 0.361 and e ≈ 0.104.
    const float c = 0.05f + 0.85f * std::pow (clamp01 (decay), 1.45f);
    const float e = std::pow (c, 1.0f / 0.45f);
    const float k341 = onePoleCoefficient10 (341.0, sampleRate);
    const double counterStep = 1.0 / sampleRate;
    const double drift = (double) modulationDepth * 22.0;
    const auto length = (int) voices[0].line.size();

    std::array<float, voiceCount> y {}, h {};
    for (int i = 0; i < n; ++i)
    {
        const float mono = right != nullptr ? 0.5f * (left[i] + right[i]) : left[i];
        lowCut += (mono - lowCut) * k341;
        // Removes 55 % of the band below the split from the input.
        const float in = mono - 0.55f * lowCut;

        float sumLeft = 0.0f, sumRight = 0.0f;
        for (size_t j = 0; j < (size_t) voiceCount; ++j)
        {
            auto& v = voices[j];
            v.counter += counterStep;
            // Each hold period picks a new random drift target, which the 0.0004 one-pole then
            // glides towards.
            if (v.counter >= v.holdPeriod)
            {
                v.target = bipolar (random.nextFloat());
                v.counter = 0.0;
            }
            v.smoothed += (v.target - v.smoothed) * 0.0004f;
            // Reads happen before this sample's writes; the limit keeps both interpolation taps
            // inside the line, and b wraps to 0.
            const double delay = limit (v.baseDelay + (double) v.smoothed * drift, 2.0, (double) (length - 3));
            double position = (double) v.write - delay;
            if (position < 0.0)
                position += (double) length;
            const auto whole = (int) position;
            const auto fraction = (float) (position - whole);
            const int a = whole < length ? whole : whole - length;
            const int b = a + 1 == length ? 0 : a + 1;
            y[j] = v.line[(size_t) a] + (v.line[(size_t) b] - v.line[(size_t) a]) * fraction;
            sumLeft += v.panLeft * y[j];
            sumRight += v.panRight * y[j];
        }

        h = y;
        walshHadamard (h);
        for (size_t j = 0; j < (size_t) voiceCount; ++j)
        {
            auto& v = voices[j];
            // 0.17677669 is 1/√32; the mixed signal then splits at 341 Hz into lows fed back with
            // e and highs with c, the signed input is added, and the sum is air-filtered before it
            // is written.
            const float hj = h[j] * 0.17677669f;
            v.lowState += (hj - v.lowState) * k341;
            const float x = v.sign * v.inputGain * in + (hj - v.lowState) * c + v.lowState * e;
            v.airState += (x - v.airState) * v.airCoefficient;
            v.line[(size_t) v.write] = v.airState;
            if (++v.write == length)
                v.write = 0;
        }

        // A non-finite output sample is replaced by 0.
        left[i] = finiteOr (0.472f * sumLeft, 0.0f);
        if (right != nullptr)
            right[i] = finiteOr (0.472f * sumRight, 0.0f);
    }
    // A non-finite voice state would keep the voices silent for good: start over.
    if (! stateFinite())
        reset();
}
}  // namespace Wembrix::DSP
