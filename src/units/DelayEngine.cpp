// DELAY processing.
#include "units/DelayEngine.h"

#include "units/NoteDivisions.h"
#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
void DelayEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    // Each line holds 4 + trunc(2.5 × rate) samples, e.g. 120004 at 48000, so the longest time of
    // 2000 ms (96000 samples) fits below the size − 2 cap on the delay.
    for (auto& line : lines)
        line.assign ((size_t) (4 + (int) (2.5 * sampleRate)), 0.0f);
    clear();
}

void DelayEngine::clear()
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    lowPass[0] = lowPass[1] = 0.0f;
}

void DelayEngine::process (UnitChunk& c)
{
    // Whatever TIME and sync give, the delay stays between 10 ms and 2 s.
    timeMs = (float) limit (delayTimeMs (c.macro (0), c.sync, c.tempoBpm), 10.0, 2000.0);
    // FBK 1 gives 0.92; the 0.95 cap keeps the loop gain below one.
    feedback = limit (0.92f * c.macro (1), 0.0f, 0.95f);
    damping = clamp01 (c.macro (2));
    mix = clamp01 (c.macro (3));
    width = clamp01 (c.macro (5));
    const int size = (int) lines[0].size();
    if (mix <= 0.001f || size < 4 || (int) lines[1].size() != size)
        return;
    // A NaN that reached the feedback path would circulate for good: start over instead.
    if (! allFinite (lowPass[0], lowPass[1]) || writeIndex < 0 || writeIndex >= size)
        clear();

    // For example, 375 ms at 48000 gives 18000 samples; d is then held between 1 and size − 2.
    const int wanted = (int) (sampleRate * (0.001 * timeMs));
    const int d = wanted < 1 ? 1 : std::min (wanted, size - 2);
    // DAMP 0 gives 0.99, an almost open low-pass; DAMP 1 gives 0.08, a dark one.
    const float coefficient = limit (1.0f - 0.92f * damping, 0.02f, 0.99f);
    // The dry level falls only to 0.6 at full MIX, so the input is never removed.
    const float dry = 1.0f - 0.4f * mix;
    float* lineLeft = lines[0].data();
    float* lineRight = lines[1].data();
    for (int i = 0; i < c.numSamples; ++i)
    {
        const float inLeft = c.left[i];
        const float inRight = c.right[i];  // the left sample again on a mono lane
        int read = writeIndex - d;
        // One wrap is enough because d is always smaller than the line.
        if (read < 0)
            read += size;
        const float tapLeft = lineLeft[read], tapRight = lineRight[read];
        lowPass[0] += (tapLeft - lowPass[0]) * coefficient;
        lowPass[1] += (tapRight - lowPass[1]) * coefficient;
        // WIDTH 0 feeds each line its own filtered tap; WIDTH 1 swaps the taps between the lines,
        // which gives ping-pong.
        lineLeft[writeIndex] = inLeft + ((1.0f - width) * lowPass[0] + width * lowPass[1]) * feedback;
        lineRight[writeIndex] = inRight + (width * lowPass[0] + (1.0f - width) * lowPass[1]) * feedback;
        // The read comes before this advance, so d counts back from the slot just written.
        writeIndex = (writeIndex + 1) % size;
        c.left[i] = mix * tapLeft + dry * inLeft;
        if (c.stereo)
            c.right[i] = mix * tapRight + dry * inRight;
    }
}
}  // namespace Wembrix::DSP
