// The sliding low-bin stage: a sliding DFT over a long rectangular window follows the lowest bins
// sample by sample, and the cut signal (each bin's component times its smoothed cut coefficient,
// aligned with the delayed wet signal) is what the block path subtracts.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

namespace Wembrix::DSP
{
namespace
{
constexpr double sqrtHalf = 0.7071067811865476;
constexpr float skipBelow = 1e-4f;

inline void glide (float& smoothed, float target, float s) noexcept
{
    smoothed = (smoothed - target) * s + target;
}

// Re (a x t) without forming the product.
inline double realOfProduct (const std::complex<double>& a, const std::complex<double>& t) noexcept
{
    return a.real() * t.real() - a.imag() * t.imag();
}
} // namespace

void HushwardenEngine::resyncSlidingChannel (int channel) noexcept
{
    // The accumulator of bin k always equals the sum of ring[p] x e^(-2 pi i k p / N) over the ring
    // positions p: the phase of bin k is k x slidingPos (mod N) at every step.
    auto& target = slidingChannels[(size_t) (channel > 0 ? 1 : 0)];
    const int n = slidingLength;
    if ((int) target.ring.size() != n || (int) slidingTwiddle.size() != n)
        return;
    target.acc[0] = {};
    for (int k = 1; k < slidingBinCount; ++k)
    {
        std::complex<double> sum {};
        int phase = 0;
        for (int p = 0; p < n; ++p)
        {
            sum += slidingTwiddle[(size_t) phase] * (double) target.ring[(size_t) p];
            phase += k;
            if (phase >= n)
                phase -= n;
        }
        target.acc[(size_t) k] = sum;
    }
}

void HushwardenEngine::slidingStep (float a, float b, int numChannels, float& out0, float& out1,
                                    bool synthesize) noexcept
{
    const int n = slidingLength;
    auto& left = slidingChannels[0];
    auto& right = slidingChannels[1];
    if ((int) slidingTwiddle.size() != n || (int) left.ring.size() != n || (int) right.ring.size() != n)
        return;  // not prepared

    const bool stereo = numChannels >= 2;
    a = guardedSample (a);
    b = guardedSample (b);

    // Mono steps write channel 1's ring without advancing its accumulators; before they advance
    // again they must describe that ring, or the difference would stay as a steady low tone.
    if (stereo && slidingLayout < 2)
        resyncSlidingChannel (1);
    slidingLayout = stereo ? 2 : 1;

    // Transform step.
    const auto pos = (size_t) slidingPos;
    const double diff0 = (double) a - (double) left.ring[pos];
    const double diff1 = (double) b - (double) right.ring[pos];
    left.ring[pos] = a;
    right.ring[pos] = b;
    for (int k = 1; k < slidingBinCount; ++k)
    {
        auto& phase = binPhase[(size_t) k];
        const auto& w = slidingTwiddle[(size_t) phase];
        left.acc[(size_t) k] += w * diff0;
        if (stereo)
            right.acc[(size_t) k] += w * diff1;
        phase += k;
        if (phase >= n)
            phase -= n;
    }
    slidingPos = slidingPos + 1 < n ? slidingPos + 1 : 0;

    if (! synthesize)
        return;

    // Synthesis.
    const float s = slidingSmoothing;
    const bool twoRows = stereoMode != 0 && stereo;
    const bool rightOwn = rightLowBinActive != 0 && stereo && stereoMode == 0;
    const bool cross = crossLowBinActive != 0 && stereo;
    const bool midSide = stereoMode == 2 && stereo;
    const bool crossDepth = workBandsActive != 0 && stereo && lowCrossIdle == 0;
    auto& row0 = detectors[0];
    auto& row1 = detectors[1];

    if (cross)
        for (size_t j = 0; j < 2; ++j)
            for (size_t m = 0; m < (size_t) lowBinCount; ++m)
                glide (crossLowBinSmoothed[j][m], crossLowBinCoefficients[j][m], s);

    const double scale = 2.0 / n;
    double sum0 = 0.0, sum1 = 0.0;
    for (size_t m = 0; m < (size_t) lowBinCount; ++m)
    {
        const size_t k = m + 2;
        glide (row0.lowCoefficientsSmoothed[m], row0.lowCoefficients[m], s);
        if (twoRows)
            glide (row1.lowCoefficientsSmoothed[m], row1.lowCoefficients[m], s);

        const float c = row0.lowCoefficientsSmoothed[m];
        float e = c;
        if (rightOwn)
        {
            glide (rightLowBinSmoothed[m], rightLowBinCoefficients[m], s);
            e = rightLowBinSmoothed[m];
        }
        else if (twoRows)
        {
            e = row1.lowCoefficientsSmoothed[m];
        }
        const float g = cross ? crossLowBinSmoothed[0][m] : 0.0f;
        const float f = cross ? crossLowBinSmoothed[1][m] : 0.0f;

        if (c < skipBelow && e < skipBelow && (! cross || (std::abs (g) < skipBelow && std::abs (f) < skipBelow)))
            continue;

        // Turns the bin's phase from the newest sample to the window centre, slidingHalf back.
        const auto t = std::conj (slidingTwiddle[(size_t) binPhase[k]]) * binTwiddle[k];
        double p0 = 0.0, p1 = 0.0;
        if (! stereo)
        {
            p0 = realOfProduct (left.acc[k], t) * scale;
        }
        else if (midSide)
        {
            p0 = realOfProduct ((left.acc[k] + right.acc[k]) * sqrtHalf, t) * scale;
            p1 = realOfProduct ((left.acc[k] - right.acc[k]) * sqrtHalf, t) * scale;
        }
        else
        {
            p0 = realOfProduct (left.acc[k], t) * scale;
            p1 = realOfProduct (right.acc[k], t) * scale;
        }

        sum0 += p0 * c;
        sum1 += p1 * e;
        if (cross)
        {
            sum0 += p1 * g;
            sum1 += p0 * f;
        }

        if (crossDepth)
        {
            // What the main cut leaves is taken into the other stereo domain and cut there.
            glide (crossDepthSmoothedA[k], crossDepthA[k], s);
            glide (crossDepthSmoothedB[k], crossDepthB[k], s);
            const double x = crossDepthSmoothedA[k], y = crossDepthSmoothedB[k];
            if (x != 0.0 || y != 0.0)
            {
                const double r0 = (1.0 - c) * p0, r1 = (1.0 - e) * p1;
                const double da = (r0 + r1) * sqrtHalf * x;
                const double db = (r0 - r1) * sqrtHalf * y;
                sum0 += (da + db) * sqrtHalf;
                sum1 += (da - db) * sqrtHalf;
            }
        }
    }
    out0 += (float) sum0;
    if (stereo)
        out1 += (float) sum1;
}

void HushwardenEngine::slidingStepPair (float a0, float b0, float a1, float b1, int numChannels, float& out0,
                                        float& out1, float& next0, float& next1) noexcept
{
    slidingStep (a0, b0, numChannels, out0, out1, true);
    slidingStep (a1, b1, numChannels, next0, next1, true);
}
} // namespace Wembrix::DSP
