// UTILITY processing.
#include "units/Utility.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void UtilityState::prepare (double fs)
{
    sampleRate = validRate (fs);
    sideLowPass = 0.0f;
}

void UtilityState::process (UnitChunk& c)
{
    // Gain runs from −18 to +18 dB, so the 18 dB limit only matters for macro values above 1.
    gain = dbToGain (limit ((c.macro (0) - 0.5f) * 36.0f, -36.0f, 18.0f));
    balance = limit ((c.macro (1) - 0.5f) * 2.0f, -1.0f, 1.0f);
    // For example, 0.5 × 3.99 truncates to 1, which selects FLIP L.
    const int phase = choiceIndex (c.macro (2), 4);
    polarityLeft = (phase == 1 || phase == 3) ? -1.0f : 1.0f;
    polarityRight = (phase == 2 || phase == 3) ? -1.0f : 1.0f;
    const float m3 = c.macro (3);
    // Below 0.02 mono bass is off. Above that, the corner runs from about 21 Hz up to 400 Hz at 1,
    // and 0.5 gives about 89 Hz.
    const float corner = m3 < 0.02f ? 0.0f : 20.0f * std::pow (20.0f, m3);
    monoBass = corner > 21.0f;
    monoCoefficient = (float) (1.0 - std::exp (-twoPi * limit (corner, 20.0f, 500.0f) / sampleRate));
    if (! allFinite (sideLowPass))
        sideLowPass = 0.0f;

    for (int i = 0; i < c.numSamples; ++i)
    {
        float l = c.left[i] * gain * polarityLeft;
        // On a mono lane the left sample stands in for the right.
        float r = (c.stereo ? c.right[i] : c.left[i]) * gain * polarityRight;
        if (monoBass)
        {
            const float side = 0.5f * (l - r);
            sideLowPass += (side - sideLowPass) * monoCoefficient;
            const float mid = 0.5f * (l + r);
            // Removing the low-passed side leaves only the side content above the corner, so the
            // bass becomes mono.
            l = mid + (side - sideLowPass);
            r = mid - (side - sideLowPass);
        }
        // Balance only attenuates the channel opposite its direction and never boosts.
        if (balance > 0.0f)
            l *= 1.0f - balance;
        else if (balance < 0.0f)
            r *= 1.0f + balance;
        c.left[i] = l;
        // On a mono lane only the left channel may be written.
        if (c.stereo)
            c.right[i] = r;
    }
}
}  // namespace Wembrix::DSP
