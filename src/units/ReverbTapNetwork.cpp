// The reverb's NONLIN tap network.
#include "units/ReverbTapNetwork.h"

#include "engine/EngineMath.h"
#include "units/ReverbFunctions.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
void ReverbTapNetwork::buildTapNetwork (double fs)
{
    // A rate of zero, a negative rate or NaN falls back to 48 kHz, as validRate does.
    sampleRate = fs > 0.0 ? fs : 48000.0;
    // This rounds the ring size up to a power of two of at least 0.4 s plus 7 samples. At 48 kHz,
    // 7 + 19200 = 19207, and smearing its bits gives a mask of 32767 and a ring of 32768, so the
    // longest tap always fits.
    auto m = (uint32_t) (7 + (int) (0.4 * sampleRate));
    // Shifts of 1, 2, 4, 8 and 16 together reach all 32 bits.
    for (uint32_t shift = 1; shift < 32; shift *= 2)
        m |= m >> shift;  // every bit below the highest one
    mask = (int) m;
    ring.assign ((size_t) mask + 1, 0.0f);
    write = 0;

    // d is the cell width in samples, about 21.77 at 48 kHz. The count that follows comes to 0.4 ×
    // 2205, about 882 taps, at any rate.
    const double d = sampleRate / 2205.0;
    const int count = (int) (0.4 * sampleRate / d);
    delays.assign ((size_t) count, 0);
    signLeft.assign ((size_t) count, 1.0f);
    signRight.assign ((size_t) count, 1.0f);
    gainLeft.assign ((size_t) count, 0.0f);
    gainRight.assign ((size_t) count, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const auto u = (uint32_t) i;
        // Tap i lies at a hashed offset inside its own cell, starting from i·d. The +1 keeps every
        // delay at 1 or more, so a tap never reads the sample just written.
        delays[(size_t) i] = (int) (hashUnit ((2u * u + 1u) * indexSpread) * (d - 1.0) + i * d) + 1;
        // Left and right signs come from different hashes, so the two tap sums decorrelate into
        // stereo.
        signLeft[(size_t) i] = hashUnit (u * 3668339987u + 1401181143u) < 0.5 ? -1.0f : 1.0f;
        signRight[(size_t) i] = hashUnit (u * 387276917u + 147926525u) < 0.5 ? -1.0f : 1.0f;
    }
    activeTaps = 0;
    stride = 1;
    dirty = true;
    // These impossible values, together with dirty, force buildGains on the next processTaps.
    builtDecay = builtSize = -1.0f;
    lowPassLeft = lowPassRight = 0.0f;
}

void ReverbTapNetwork::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    write = 0;
    lowPassLeft = lowPassRight = 0.0f;
}

void ReverbTapNetwork::buildGains (float decay, float size) noexcept
{
    builtDecay = decay;
    builtSize = size;
    dirty = false;
    // The window runs from 30 ms at decay 0 to 400 ms at decay 1. For example, decay 0.5 gives 215
    // ms, which is 10320 samples at 48 kHz.
    const double window = (30.0 + 370.0 * decay) * 0.001 * sampleRate;
    const int limitDelay = (int) window;
    int active = 0;
    // Because the delays ascend, the first tap at or beyond the window ends the active set.
    while (active < (int) delays.size() && delays[(size_t) active] < limitDelay)
        ++active;
    activeTaps = active;
    // The stride keeps at most 320 taps summed per sample. For example, 470 active taps give a
    // stride of 2 and 235 taps.
    stride = std::max (1, (active + 319) / 320);
    // Scaling by one over the square root of the tap count keeps the summed level roughly even as
    // the window grows.
    const auto norm = (float) (1.0 / std::sqrt ((double) std::max (1, active / stride)));
    for (int i = 0; i < active; i += stride)
    {
        // At size 0 every tap has weight 1. At size 1 the weight rises from 0 at delay 0 to 1 at
        // the window's end. At size 0.5, a tap at half the window gets 0.5 + 0.25 = 0.75.
        const float e = (1.0f - size) + size * limit ((float) (delays[(size_t) i] / window), 0.0f, 1.0f);
        gainLeft[(size_t) i] = e * signLeft[(size_t) i] * norm;
        gainRight[(size_t) i] = e * signRight[(size_t) i] * norm;
    }
}

void ReverbTapNetwork::processTaps (float* left, float* right, int n, float decay, float size, float high,
                                    float width) noexcept
{
    if (! prepared())
        return;
    // The comparison is exact, so any change at all in decay or size rebuilds the gains.
    if (dirty || decay != builtDecay || size != builtSize)
        buildGains (decay, size);
    // A non-finite value in the output filters would keep the wet signal silent for good.
    if (! allFinite (lowPassLeft, lowPassRight))
        reset();

    // High 1 gives a 1500 Hz cutoff and high 0 gives 18 kHz. The cutoff is held at 200 Hz or more
    // and at 0.45 fs or less.
    const double cutoff = std::min (std::max (200.0, 1500.0 * std::pow (12.0, 1.0 - (double) high)), 0.45 * sampleRate);
    const auto a = (float) std::exp (-twoPi * cutoff / sampleRate);
    const float pass = 1.0f - a;
    float* r = ring.data();
    const int* tap = delays.data();
    for (int i = 0; i < n; ++i)
    {
        r[write] = 0.5f * (left[i] + right[i]);
        float sumLeft = 0.0f, sumRight = 0.0f;
        for (int k = 0; k < activeTaps; k += stride)
        {
            // The mask wraps negative indices back into the ring.
            const float x = r[(write - tap[k]) & mask];
            sumLeft += x * gainLeft[(size_t) k];
            sumRight += x * gainRight[(size_t) k];
        }
        write = (write + 1) & mask;
        lowPassLeft += (sumLeft - lowPassLeft) * pass;
        lowPassRight += (sumRight - lowPassRight) * pass;
        left[i] = lowPassLeft;
        // Width 0 puts the left sum on both channels; width 1 gives the right channel its own sum.
        right[i] = lowPassLeft + (lowPassRight - lowPassLeft) * width;
    }
}
}  // namespace Wembrix::DSP
