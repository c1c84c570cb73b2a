// DISPERSER processing.
#include "units/DisperserEngine.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void DisperserEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    states = {};
}

void DisperserEngine::process (UnitChunk& c)
{
    // FREQ 0..1 maps exponentially from 20 Hz to 18 kHz (20 × 900), and the result never goes
    // above 0.45 of the rate.
    frequency = limit (20.0f * std::pow (900.0f, clamp01 (c.macro (0))), 20.0f, 0.45f * (float) sampleRate);
    // PEAKS 0 gives one section and PEAKS 1 gives 32.
    sections = std::min (roundHalfEven (31.0 * clamp01 (c.macro (1))) + 1, maxSections);
    q = 11.75f * clamp01 (c.macro (2)) + 0.25f;
    mix = clamp01 (c.macro (3));

    const double w = twoPi * frequency / sampleRate;
    // At very low frequencies the Q is capped at sin(w) / 0.002; for example, 20 Hz at 48000 gives
    // about 1.31. That cap never falls below 0.5.
    const double limitedQ = q < 0.05f ? 0.05 : std::min ((double) q, std::max (std::sin (w) / 0.002, 0.5));
    const double alpha = std::sin (w) / (2.0 * limitedQ);
    // The numerator is the reversed denominator, normalised by 1 + alpha, so every section is an
    // all-pass with unity magnitude.
    b0 = a2 = (1.0 - alpha) / (1.0 + alpha);
    b1 = a1 = -2.0 * std::cos (w) / (1.0 + alpha);
    b2 = 1.0;
    if (mix <= 0.0001f)
        return;

    for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
    {
        auto& channel = states[(size_t) ch];
        // An unstable state would ring for good: start over instead.
        for (auto& s : channel)
            if (! allFinite (s[0], s[1]))
            {
                channel = {};
                break;
            }
        float* x = ch == 0 ? c.left : c.right;
        for (int i = 0; i < c.numSamples; ++i)
        {
            double v = x[i];
            for (int k = 0; k < sections; ++k)
            {
                auto& s = channel[(size_t) k];
                // Each section runs in transposed direct form II, and its output feeds the next
                // section.
                const double y = b0 * v + s[0];
                s[0] = b1 * v - a1 * y + s[1];
                s[1] = b2 * v - a2 * y;
                v = y;
            }
            // MIX crossfades linearly from the dry sample to the dispersed one.
            x[i] += ((float) v - x[i]) * mix;
        }
    }
}
}  // namespace Wembrix::DSP
