// WIDENER processing.
#include "units/Widener.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void WidenerState::prepare (double fs)
{
    sampleRate = validRate (fs);
    sideLowPass = 0.0f;
}

void WidenerState::process (UnitChunk& c)
{
    // A mono chunk is left as it is and the side filter state does not advance.
    if (! c.stereo)
        return;
    width = limit (2.0f * c.macro (0), 0.0f, 2.5f);
    // 20 · 30^m spans 20 Hz at macro 0 to 600 Hz at macro 1.
    const float corner = limit (20.0f * std::pow (30.0f, c.macro (1)), 20.0f, 800.0f);
    coefficient = 1.0f - std::exp (-twoPiF * corner / (float) sampleRate);
    // Trim of ±6 dB: macro 0.5 gives 0 dB, 0 gives -6 dB, 1 gives +6 dB.
    gain = std::pow (10.0f, (c.macro (2) - 0.5f) * 12.0f / 20.0f);
    if (! allFinite (sideLowPass))
        sideLowPass = 0.0f;

    for (int i = 0; i < c.numSamples; ++i)
    {
        const float mid = 0.5f * (c.left[i] + c.right[i]);
        const float side = 0.5f * (c.left[i] - c.right[i]);
        sideLowPass += (side - sideLowPass) * coefficient;
        // The low-passed side is subtracted, so side content below the corner is removed and only
        // what remains is scaled by width.
        const float highSide = (side - sideLowPass) * width;
        c.left[i] = gain * (mid + highSide);
        c.right[i] = gain * (mid - highSide);
    }
}
}  // namespace Wembrix::DSP
