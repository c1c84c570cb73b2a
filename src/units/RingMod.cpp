// RING MOD processing.
#include "units/RingMod.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
namespace
{
double advance (double phase, double step)
{
    phase += step;
    return phase >= 1.0 ? phase - 1.0 : phase;
}
}  // namespace

void RingModState::prepare (double fs)
{
    sampleRate = validRate (fs);
    phaseLeft = phaseRight = 0.0;
}

void RingModState::process (UnitChunk& c)
{
    // Macro 0 maps exponentially from 2 Hz to 2400 Hz.
    frequency = limit (2.0f * std::pow (1200.0f, c.macro (0)), 0.5f, 6000.0f);
    shape = clamp01 (c.macro (1));
    spread = clamp01 (c.macro (2));
    mix = clamp01 (c.macro (3));
    if (mix <= 0.001f)
        return;
    if (! allFinite (phaseLeft, phaseRight))
        phaseLeft = phaseRight = 0.0;

    const double stepLeft = frequency / sampleRate;
    // At spread 1 the right carrier runs 2 % fast, so the two sides drift apart in phase.
    const double stepRight = (1.0f + 0.02f * spread) * frequency / sampleRate;
    // At shape 0 the carrier swings from −1 to 1, which is ring modulation. At shape 1 it swings
    // from 0 to 1, so the signal is only attenuated, never inverted.
    const float a = 0.5f * shape;
    for (int i = 0; i < c.numSamples; ++i)
    {
        phaseLeft = advance (phaseLeft, stepLeft);
        phaseRight = advance (phaseRight, stepRight);
        const float carrierLeft = a + (1.0f - a) * (float) std::sin (twoPi * phaseLeft);
        const float x = c.left[i];
        // This crossfades between the dry sample and the modulated one.
        c.left[i] = x + mix * (x * carrierLeft - x);
        if (c.stereo)
        {
            const float carrierRight = a + (1.0f - a) * (float) std::sin (twoPi * phaseRight);
            const float y = c.right[i];
            c.right[i] = y + mix * (y * carrierRight - y);
        }
    }
}
}  // namespace Wembrix::DSP
