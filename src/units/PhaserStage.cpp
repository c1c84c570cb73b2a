// PHASER processing.
#include "units/PhaserStage.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
// Sweep range in Hz and per-stage corner factors; only LDR spreads its stages apart.
struct PhaserModel
{
    float low, high;
    std::array<float, 4> factors;  // by stage number modulo 4
};

// The order follows the Model enum: JFET, OTA, LDR.
constexpr PhaserModel phaserModels[] = {
    { 100.0f, 3000.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
    { 50.0f, 8000.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
    { 120.0f, 2400.0f, { 1.0f, 0.1f, 10.0f, 0.047f } },
};

// Any NaN or infinity in the sum makes it non-finite, so one test covers every field.
bool channelFinite (const PhaserChannel& c) noexcept
{
    float sum = c.lastOutput + c.smoothedLast + c.lfo;
    for (size_t i = 0; i < 8; ++i)
        sum += c.state[i] + c.coefficient[i];
    return std::isfinite (sum);
}
}  // namespace

void PhaserStage::prepare (double fs)
{
    sampleRate = validRate (fs);
    // One-pole coefficient at 20 Hz. The feedback path subtracts this smoothed copy to drop the
    // lowest frequencies.
    feedbackSmoothing = (float) (1.0 - std::exp (-2.0 * std::numbers::pi * 20.0 / sampleRate));
    lfoPhase = 0.0;
    for (auto& c : channels)
        c = PhaserChannel {};
    // The first run after this sets the coefficients straight to their targets instead of ramping
    // them from zero.
    initialised = false;
}

void PhaserStage::setStages (int count) noexcept
{
    count = std::clamp (count, 2, 8);
    // Only the states are cleared. The added stages' coefficients ramp from their stored values
    // during the next run.
    if (count > stages)
        for (auto& c : channels)
            for (int i = stages; i < count; ++i)
                c.state[(size_t) i] = 0.0f;
    stages = count;
}

void PhaserStage::process (UnitChunk& chunk) noexcept
{
    model = choiceIndex (chunk.macro (5), 3);
    // Always an even count, which setStages then clamps to 2..8.
    setStages (2 * choiceIndex (chunk.macro (4), 4) + 2);
    // RATE spans 0.02 to 4.02 Hz.
    rate = clamp01 (chunk.macro (0)) * 4.0f + 0.02f;
    depth = clamp01 (chunk.macro (1));
    // Feedback is at most 0.85, and OTA feeds it back inverted.
    feedback = clamp01 (chunk.macro (2)) * 0.85f * (model == OTA ? -1.0f : 1.0f);
    // MIX at or below 0.001 becomes exactly 0. The phaser keeps running and its state advances,
    // but it adds nothing.
    mix = chunk.macro (3) <= 0.001f ? 0.0f : clamp01 (chunk.macro (3));
    process (chunk.left, chunk.stereo ? chunk.right : nullptr, chunk.numSamples);
}

void PhaserStage::process (float* left, float* right, int n) noexcept
{
    if (n < 1)
        return;
    // A non-finite LFO phase or channel restarts from its initial values.
    if (! std::isfinite (lfoPhase))
        lfoPhase = 0.0;
    for (auto& c : channels)
        if (! channelFinite (c))
            c = PhaserChannel {};

    const auto& shape = phaserModels[(size_t) std::clamp (model, 0, 2)];
    const int channelCount = right != nullptr ? 2 : 1;
    const auto fs = (float) sampleRate;
    // The LFO and the coefficient targets move once per run. Within a run the coefficients ramp
    // linearly and reach their targets on its last sample.
    for (int begin = 0; begin < n; begin += 16)
    {
        const int m = std::min (16, n - begin);
        // Example: 0.5 Hz over 16 samples at 48 kHz advances the LFO by 1/6000 of a cycle.
        lfoPhase += rate * m / sampleRate;
        lfoPhase -= std::floor (lfoPhase);
        for (int ch = 0; ch < channelCount; ++ch)
        {
            auto& c = channels[(size_t) ch];
            // The right channel's LFO is a quarter cycle apart from the left.
            double phase = lfoPhase + (ch == 1 ? 0.25 : 0.0);
            phase -= std::floor (phase);
            // A triangle from 0 to 1: it is 0 at phase 0 and 1, and 1 at phase 0.5.
            const auto t = (float) (1.0 - std::abs (2.0 * phase - 1.0));
            if (model == LDR)
            {
                // For LDR the LFO rises with a 2.5 ms time constant and falls with 35 ms, applied
                // once per run of m samples.
                const float tau = t > c.lfo ? 0.0025f : 0.035f;
                c.lfo += (t - c.lfo) * (1.0f - std::exp (-((float) m / fs) / tau));
            }
            else
            {
                c.lfo = t;
            }
            // An exponential sweep around the geometric centre. DEPTH 0 holds JFET at sqrt(100 x
            // 3000) = 548 Hz, and DEPTH 1 covers 100 to 3000 Hz.
            const float f = shape.low * std::pow (shape.high / shape.low, 0.5f + (clamp01 (c.lfo) - 0.5f) * depth);

            std::array<float, 8> increment {};
            for (int j = 0; j < stages; ++j)
            {
                // LDR's third stage at 2400 Hz would sit at 24 kHz; the limit of 0.47 of the rate
                // brings it to 22.56 kHz at 48 kHz.
                const float corner = limit (shape.factors[(size_t) (j % 4)] * f, 5.0f, 0.47f * fs);
                const auto target = (float) std::tan (std::numbers::pi * corner / sampleRate);
                if (initialised)
                    increment[(size_t) j] = (target - c.coefficient[(size_t) j]) / (float) m;
                else
                    c.coefficient[(size_t) j] = target;
            }

            float* x = ch == 0 ? left : right;
            for (int i = begin; i < begin + m; ++i)
            {
                // The fed-back signal is the last output minus its 20 Hz smoothed copy.
                c.smoothedLast += (c.lastOutput - c.smoothedLast) * feedbackSmoothing;
                float v = x[i] + feedback * (c.lastOutput - c.smoothedLast);
                for (int j = 0; j < stages; ++j)
                {
                    float& g = c.coefficient[(size_t) j];
                    float& s = c.state[(size_t) j];
                    g += increment[(size_t) j];
                    // A trapezoidal one-pole low-pass, and 2 lp - v is its first-order all-pass.
                    const float u = g * (v - s) / (1.0f + g);
                    const float lp = u + s;
                    s = lp + u;
                    v = 2.0f * lp - v;
                }
                // A non-finite output clears the stage states and the smoothed copy, and the
                // sample's output becomes 0.
                if (! std::isfinite (v))
                {
                    c.state.fill (0.0f);
                    c.smoothedLast = v = 0.0f;
                }
                c.lastOutput = v;
                // The wet signal is added to the dry, so MIX raises the wet level without lowering
                // the dry.
                x[i] += mix * v;
            }
        }
        // Set after the first run, so every later run ramps its coefficients.
        initialised = true;
    }
}
}  // namespace Wembrix::DSP
