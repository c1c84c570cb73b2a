// EXCITER processing.
#include "units/Exciter.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void ExciterState::prepare (double fs)
{
    sampleRate = validRate (fs);
    channels = {};
}

void ExciterState::process (UnitChunk& c)
{
    // 1000 × 12^FREQ Hz limited to 500..12000 Hz: 0 gives 1 kHz and 1 gives 12 kHz.
    const double corner = limit (1000.0f * std::pow (12.0f, c.macro (0)), 500.0f, 12000.0f);
    bandCoefficient = (float) (1.0 - std::exp (-twoPi * corner / sampleRate));
    dcCoefficient = (float) (1.0 - std::exp (-twoPi * 12.0 / sampleRate));
    amount = clamp01 (c.macro (1));
    character = clamp01 (c.macro (2));
    const float mix = c.macro (3);
    const float level = 1.6f * amount;

    for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
    {
        auto& s = channels[(size_t) ch];
        // A non-finite filter state is reset for that channel only.
        if (! allFinite (s.lowPass, s.dc))
            s = {};
        float* x = ch == 0 ? c.left : c.right;
        for (int i = 0; i < c.numSamples; ++i)
        {
            const float in = x[i];
            s.lowPass += (in - s.lowPass) * bandCoefficient;
            const float h = in - s.lowPass;
            // CHAR 1 gives odd tanh clipping, CHAR 0 a half-wave shape whose offset the 12 Hz
            // tracker removes.
            const float harmonics = character * 0.5f * std::tanh (3.0f * h)
                + (1.0f - character) * (std::max (h, 0.0f) - 0.28f * std::abs (h));
            s.dc += (harmonics - s.dc) * dcCoefficient;
            // AMOUNT 1 adds the harmonics at 1.6 times; MIX then blends dry and excited,
            // unclamped.
            const float y = in + level * (harmonics - s.dc);
            x[i] = in + mix * (y - in);
        }
    }
}
}  // namespace Wembrix::DSP
