// The tail transient stage: key envelopes above the split, the delayed gain ring and the high-pass
// that carries the lift.
#include "units/BoomrigTail.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP::Boomrig
{
namespace
{
constexpr double pi = 3.14159265358979323846;

float envelopeCoefficient (double seconds, double fs)
{
    // Unlike the strip's factors, this is the fraction moved toward the input per sample. For
    // example, 0.015 s at 48000 Hz is about 851 samples, giving about 0.00117.
    return (float) (1.0 - std::exp (-1.0 / std::max (seconds * 1.1825 * fs, 1e-5)));
}
}  // namespace

void FilterStage::prepare (double sampleRate, int latency)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double fs = rate;
    // Up to 1 ms of the latency is taken as lead; the rest delays the gain path, limited to 511 so
    // it fits the 512-entry ring. For example, a latency of 192 at 48000 Hz gives lead 48 and gain
    // delay 144.
    leadSamples = std::max (0, std::min (latency, (int) std::lround (0.001 * fs)));
    gainDelay = std::clamp (latency - leadSamples, 0, 511);
    for (auto& t : keySplit)
        t.design (splitHz, fs);

    // Kept below Nyquist: at a low host rate without the bridge the design would be unstable.
    const double w = 2.0 * pi * std::min (splitHz, 0.45 * fs) / fs;
    const double alpha = std::sin (w) / 1.41421356;
    const double cosW = std::cos (w);
    // Second-order high-pass with Q = 1/sqrt 2, normalised by a0 = 1 + alpha.
    highPass = { (1.0 + cosW) / 2.0 / (1.0 + alpha), -(1.0 + cosW) / (1.0 + alpha), (1.0 + cosW) / 2.0 / (1.0 + alpha),
                 -2.0 * cosW / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha) };
    highPassState = {};

    fastAttack = envelopeCoefficient (0.0008, fs);
    slowAttack = envelopeCoefficient (slowAttackSec > 0.0 ? slowAttackSec : 0.015, fs);
    fastRelease = envelopeCoefficient (0.015, fs);
    slowRelease = envelopeCoefficient (0.06, fs);

    // A ring full of 1 gives q = 0, so no lift is added until new gains come through.
    gainRing.fill (1.0f);
    ringPos = 0;
    fast = slow = 0.0f;
}

void FilterStage::process (float* left, float* right, const float* keyLeft, const float* keyRight, int n) noexcept
{
    const auto [b0, b1, b2, a1, a2] = highPass;
    for (int i = 0; i < n; ++i)
    {
        double low, highLeft, highRight;
        keySplit[0].split (keyLeft[i], low, highLeft);
        keySplit[1].split (keyRight[i], low, highRight);
        const auto k = (float) std::max (std::abs (highLeft), std::abs (highRight));

        const float fastCoef = k > fast ? fastAttack : fastRelease;
        const float slowCoef = k > slow ? slowAttack : slowRelease;
        fast += (k - fast) * fastCoef;
        slow += (k - slow) * slowCoef;

        // r is how far the fast envelope exceeds the slow one, relative to the slow one. The lift
        // is 12 * amount dB at r of 3 or more, so r = 1.5 with amount 1 gives 6 dB.
        const float r = (fast - slow) / std::max (slow, 1e-5f);
        const float dB = r > 0.0f ? 12.0f * amount * std::min (r, 3.0f) / 3.0f : 0.0f;
        const float g = dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
        gainRing[(size_t) ringPos] = g;
        // The & 511 mask wraps a negative index back into the ring. q = g - 1, so the output
        // becomes x + highpass(x) * (g - 1).
        const float q = gainRing[(size_t) ((ringPos - gainDelay) & 511)] - 1.0f;
        ringPos = (ringPos + 1) & 511;

        float* channels[2] = { left + i, right + i };
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& s = highPassState[ch];
            const double x = *channels[ch];
            // The filter state updates even when amount is 0, so turning the lift on does not
            // start from stale state.
            const double y = b0 * x + s[0];
            s[0] = b1 * x - a1 * y + s[1];
            s[1] = b2 * x - a2 * y;
            if (amount != 0.0f)
                *channels[ch] += (float) (y * q);
        }
    }
}
}  // namespace Wembrix::DSP::Boomrig
