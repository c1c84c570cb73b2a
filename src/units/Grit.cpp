// GRIT processing.
#include "units/Grit.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
// Distinct seeds keep the two channels' noise apart. prepare leaves the seeds alone, so each
// sequence carries on.
GritState::GritState()
{
    channels[0].noise = 22222u;
    channels[1].noise = 987654321u;
}

void GritState::prepare (double fs)
{
    sampleRate = validRate (fs);
    for (auto& ch : channels)
        ch.envelope = ch.s1 = ch.s2 = 0.0f;
}

void GritState::process (UnitChunk& c)
{
    const auto fs = (float) sampleRate;
    amount = clamp01 (c.macro (0));
    bite = clamp01 (c.macro (2));
    mix = clamp01 (c.macro (3));
    // TONE maps to 200 x 60^x: 0 gives 200 Hz and 1 gives 12 kHz, then the result is kept within
    // 120 Hz to 0.45 of the rate.
    const float centre = limit (200.0f * std::pow (60.0f, clamp01 (c.macro (1))), 120.0f, 0.45f * fs);
    // Prewarped integrator gain of a trapezoidal state-variable filter. With k at 0.5 the damping
    // is 1, a Q of 1.
    g = std::tan (std::numbers::pi_v<float> * centre / fs);
    k = 0.5f;
    // One-pole coefficients for a 0.8 ms attack and a 120 ms release: the weight the old envelope
    // keeps each sample.
    attack = (float) std::exp (-1.0 / (0.0008 * sampleRate));
    release = (float) std::exp (-1.0 / (0.12 * sampleRate));
    // The coefficients are refreshed before this test, so they are current when processing
    // resumes.
    if (mix <= 0.001f || amount <= 0.001f)
        return;

    const float damping = 2.0f * k;
    const float denominator = 1.0f + damping * g + g * g;
    const float level = 1.6f * amount;
    for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
    {
        auto& s = channels[(size_t) ch];
        if (! allFinite (s.envelope, s.s1, s.s2))
            s.envelope = s.s1 = s.s2 = 0.0f;
        float* x = ch == 0 ? c.left : c.right;
        for (int i = 0; i < c.numSamples; ++i)
        {
            const float in = x[i];
            const float a = std::abs (in);
            s.envelope = a + (s.envelope - a) * (s.envelope < a ? attack : release);
            // A 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32.
            s.noise = s.noise * 1664525u + 1013904223u;
            // Read as signed, the state spans -2^31 to 2^31-1, so r lies in [-1, 1).
            const float r = (float) (int32_t) s.noise * 4.656612873077393e-10f;  // 2^-31
            // BITE 0 gives noise at twice the envelope; BITE 1 gives noise times the signal at
            // 2.4.
            const float e = 2.0f * r * s.envelope * (1.0f - bite) + 2.4f * r * in * bite;
            // One trapezoidal state-variable step: high-pass first, then band-pass, then both
            // integrators updated. Only the band-pass output is used.
            const float hp = (e - (damping + g) * s.s1 - s.s2) / denominator;
            const float t1 = g * hp;
            const float bp = t1 + s.s1;
            s.s1 = bp + t1;
            s.s2 += 2.0f * (g * bp);
            // The band-passed noise is added to the dry signal, not crossfaded with it. A
            // non-finite result leaves the sample dry.
            const float out = in + mix * (level * bp);
            x[i] = std::isfinite (out) ? out : in;
        }
    }
}
}  // namespace Wembrix::DSP
