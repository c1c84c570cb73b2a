// BITCRUSHER processing.
#include "units/Bitcrusher.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void CrusherState::prepare (double fs)
{
    sampleRate = validRate (fs);
    channels = {};
}

void CrusherState::process (UnitChunk& c)
{
    const float fs = (float) sampleRate;
    const float bitsDown = 1.0f - c.macro (0);
    // BITS at 0 gives 16 bits and at 1 gives 1 bit; 0.5 gives 1 + 15 * 0.25 = 4.75 bits.
    bits = limit (1.0f + 15.0f * bitsDown * bitsDown, 1.0f, 16.0f);
    // RATE at 1 holds at the full rate; at 0 it gives 0.004 * fs, which is 192 Hz at 48 kHz and is
    // lifted to the 200 Hz floor.
    holdRate = limit (std::pow (0.004f, 1.0f - c.macro (1)) * fs, 200.0f, fs);
    // TONE sweeps the low-pass corner from 200 Hz at 0 to 20 kHz at 1.
    const double corner = 200.0 * std::pow (100.0, (double) clamp01 (c.macro (2)));
    tone = (float) (1.0 - std::exp (-twoPi * corner / sampleRate));
    mix = clamp01 (c.macro (3));
    if (mix <= 0.001f)
        return;

    const double step = holdRate / sampleRate;
    // At 16 bits this is 32768, so held values land on steps of 1/32768.
    const float levels = 0.5f * std::pow (2.0f, bits);
    for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
    {
        auto& s = channels[(size_t) ch];
        // A state gone NaN or infinite would stick forever, so the channel starts over.
        if (! allFinite (s.held, s.holdPhase, s.lowPass))
            s = {};
        float* x = ch == 0 ? c.left : c.right;
        for (int i = 0; i < c.numSamples; ++i)
        {
            // With holdRate equal to the sample rate, the step is 1 and every sample takes a new
            // held value.
            s.holdPhase += step;
            if (s.holdPhase >= 1.0)
            {
                s.holdPhase -= std::floor (s.holdPhase);
                s.held = std::round (x[i] * levels) / levels;  // halves away from zero
            }
            s.lowPass += (s.held - s.lowPass) * tone;
            x[i] += mix * (s.lowPass - x[i]);
        }
    }
}
}  // namespace Wembrix::DSP
