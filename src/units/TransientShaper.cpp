// TRANSIENT processing.
#include "units/TransientShaper.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void TransientState::prepare (double fs)
{
    sampleRate = validRate (fs);
    channels = {};
}

void TransientState::process (UnitChunk& c)
{
    // Macros 0 and 1 map from 0..1 to −1..1, with 0.5 meaning no change.
    attack = (clamp01 (c.macro (0)) - 0.5f) * 2.0f;
    sustain = (clamp01 (c.macro (1)) - 0.5f) * 2.0f;
    // Speed scales every time constant by 0.35 to 2.2. For example, macro 0 turns the 60 ms fast
    // release into 21 ms.
    const double speed = 1.85f * clamp01 (c.macro (2)) + 0.35f;
    auto coefficient = [&] (double seconds)
    { return (float) (1.0 - std::exp (-1.0 / std::max (sampleRate * speed * seconds, 1e-5))); };
    fastRise = coefficient (0.0008);
    fastFall = coefficient (0.06);
    slowRise = coefficient (0.015);
    slowFall = coefficient (0.25);
    // Macro 5 gives −12 to +12 dB of output gain.
    outputGain = std::pow (10.0f, (c.macro (5) - 0.5f) * 24.0f / 20.0f);
    const float mix = c.macro (3);

    for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
    {
        auto& s = channels[(size_t) ch];
        if (! allFinite (s.fast, s.slow))
            s = {};
        float* x = ch == 0 ? c.left : c.right;
        for (int i = 0; i < c.numSamples; ++i)
        {
            const float a = std::abs (x[i]);
            s.fast += (a - s.fast) * (a > s.fast ? fastRise : fastFall);
            s.slow += (a - s.slow) * (a > s.slow ? slowRise : slowFall);
            // The ratio is positive while the fast envelope leads the slow one (onsets) and
            // negative in tails. The 1e-5 floor keeps silence from dividing by zero.
            const float ratio = (s.fast - s.slow) / std::max (s.slow, 1e-5f);
            const float shaping =
                ratio > 0.0f ? 0.5f * std::min (ratio, 4.0f) * attack : std::min (-ratio, 1.0f) * sustain;
            const float factor = limit (1.0f + shaping, 0.0f, 8.0f);
            // The mix is unclamped, so values outside 0..1 extrapolate past the dry or shaped
            // signal.
            x[i] += mix * (outputGain * factor * x[i] - x[i]);
        }
    }
}
}  // namespace Wembrix::DSP
