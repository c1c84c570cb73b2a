// GATE processing.
#include "units/Gate.h"

#include "units/NoteDivisions.h"
#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
// Synced, the period is one note division: at 120 BPM x = 0.5 picks division 8, half a beat or
// 0.25 s, so 4 Hz. A division shorter than a microsecond gives 1 Hz. Free, x = 1 gives 16.05 Hz.
float gateRateHz (float x, bool sync, double bpm) noexcept
{
    float hz;
    if (sync)
    {
        const double seconds = noteDivisionSeconds (noteDivisionIndex (x), bpm);
        hz = seconds > 1e-6 ? (float) (1.0 / seconds) : 1.0f;
    }
    else
    {
        hz = clamp01 (x) * 16.0f + 0.05f;
    }
    return limit (hz, 0.05f, 24.0f);
}

void GateState::prepare (double fs)
{
    sampleRate = validRate (fs);
    phase = 0.0;
    gain = 1.0f;
}

void GateState::process (UnitChunk& c)
{
    // The settings are stored before the MIX test, so they follow the macros even while the chunk
    // passes.
    rate = gateRateHz (c.macro (0), c.sync, c.tempoBpm);
    shape = clamp01 (c.macro (1));
    depth = clamp01 (c.macro (2));
    mix = clamp01 (c.macro (3));
    if (mix <= 0.001f)
        return;
    // A non-finite phase or gain restarts from phase 0 at full gain.
    if (! allFinite (phase, gain))
    {
        phase = 0.0;
        gain = 1.0f;
    }

    // Cycles per sample: 4 Hz at 48 kHz steps 1/12000.
    const double step = rate / sampleRate;
    // k runs from 1 to 25, and tanh(k sin) squares the sine more as SHAPE rises. norm scales the
    // peaks back to exactly ±1.
    const float k = 1.0f + 24.0f * shape;
    const float norm = 1.0f / std::tanh (k);
    for (int i = 0; i < c.numSamples; ++i)
    {
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        const float square = std::tanh (k * (float) std::sin (twoPi * phase)) * norm;
        // A square of +1 gives gain 1 and -1 gives 1 - DEPTH, so DEPTH 1 closes the gate fully.
        const float target = 1.0f - depth * (1.0f - (0.5f * square + 0.5f));
        // The gain moves a quarter of the way to the target each sample, which rounds the gate's
        // steps.
        gain += (target - gain) * 0.25f;
        // Equals x (1 - MIX + MIX gain), so MIX crossfades between the dry and the gated signal.
        c.left[i] += mix * (c.left[i] * gain - c.left[i]);
        if (c.stereo)
            c.right[i] += mix * (c.right[i] * gain - c.right[i]);
    }
}
}  // namespace Wembrix::DSP
