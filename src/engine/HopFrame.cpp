// One hop of the engine: the windowed frames of the input rings are transformed, every row is
// measured against its reference, the excess becomes per-bin cuts with attack and release (and
// the low-bin targets of the sliding stage), the cuts are applied with the work-band routing,
// and the frames are transformed back and overlap-added into the output rings.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>

namespace Wembrix::DSP
{
namespace
{
// A bin level: 10 log10 of its power, floored at -140 dB (NaN and infinity included; the fast
// logarithm is within a few millionths of a decibel). Powers from 1e30 up read as 1e30. Written
// with selects instead of branches so that the loop over the bins vectorises.
inline float levelOf (float power) noexcept
{
    const float clamped = power < 1e30f ? power : 1e30f;
    const float level = fastDecibels (clamped > 1e-14f ? clamped : 1.0f);
    return power > 1e-14f ? level : -140.0f;
}

// std::max (std::abs (a), std::abs (b)) with one call of the library's hypot where the squared
// norms part by more than 1e-11: hypot is within an ulp or so, so the clearly larger norm gives the
// larger result. Close together, or too small or large to square, both are taken.
double largerMagnitude (const std::complex<double>& a, const std::complex<double>& b) noexcept
{
    const double na = a.real() * a.real() + a.imag() * a.imag();
    const double nb = b.real() * b.real() + b.imag() * b.imag();
    if (na > 1e-280 && nb > 1e-280 && na < 1e280 && nb < 1e280)
    {
        if (na > nb * (1.0 + 1e-11))
            return std::abs (a);
        if (nb > na * (1.0 + 1e-11))
            return std::abs (b);
    }
    return std::max (std::abs (a), std::abs (b));
}

// Per bin k of lo..hi the largest of v over k - reach .. k + reach (clipped to 0..last), and at
// least 0, compared in the same order as a plain scan. The inner bins take the fixed-width loop,
// which vectorises for the usual reaches.
template <int fixedReach>
void widthMaxima (const float* __restrict v, int lo, int hi, float* __restrict out)
{
    for (int k = lo; k <= hi; ++k)
    {
        float m = 0.0f;
        for (int j = -fixedReach; j <= fixedReach; ++j)
            m = std::max (m, v[k + j]);
        out[k] = m;
    }
}

// Each bin's gain on its real and imaginary parts. Kept out of line, where the compiler knows the
// two arrays apart: inlined, the vectorised loop checked the real parts' addresses against the
// imaginary parts', which always overlap, and ran bin by bin.
#if defined(_MSC_VER)
#define HUSH_OUT_OF_LINE __declspec(noinline)
#else
#define HUSH_OUT_OF_LINE __attribute__ ((noinline))
#endif
HUSH_OUT_OF_LINE void applyBinGains (float* __restrict bins, const float* __restrict gains, int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        bins[2 * k] *= gains[k];
        bins[2 * k + 1] *= gains[k];
    }
}

#if HUSH_WIDE_VARIANT
HUSH_OUT_OF_LINE HUSH_WIDE void applyBinGainsWide (float* __restrict bins, const float* __restrict gains,
                                                   int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        bins[2 * k] *= gains[k];
        bins[2 * k + 1] *= gains[k];
    }
}
#endif

template <bool wide>
inline void applyGains (float* bins, const float* gains, int count) noexcept
{
#if HUSH_WIDE_VARIANT
    if constexpr (wide)
    {
        applyBinGainsWide (bins, gains, count);
        return;
    }
#endif
    applyBinGains (bins, gains, count);
}

// The frame of a ring from its oldest sample, windowed.
inline void windowRing (const float* __restrict from, const float* __restrict w, int N, int ringPos,
                        float* __restrict work) noexcept
{
    const int head = N - ringPos;
    for (int i = 0; i < head; ++i)
        work[i] = from[ringPos + i] * w[i];
    for (int i = head; i < N; ++i)
        work[i] = from[i - head] * w[i];
}

void neighbourhoodMaxima (const float* v, int reach, int lo, int hi, int last, float* out)
{
    const auto edge = [&] (int k)
    {
        float m = 0.0f;
        for (int j = std::max (k - reach, 0); j <= std::min (k + reach, last); ++j)
            m = std::max (m, v[j]);
        out[k] = m;
    };
    const int innerLo = std::max (lo, reach), innerHi = std::min (hi, last - reach);
    if ((reach != 2 && reach != 4) || innerLo > innerHi)
    {
        for (int k = lo; k <= hi; ++k)
            edge (k);
        return;
    }
    for (int k = lo; k < innerLo; ++k)
        edge (k);
    if (reach == 2)
        widthMaxima<2> (v, innerLo, innerHi, out);
    else
        widthMaxima<4> (v, innerLo, innerHi, out);
    for (int k = innerHi + 1; k <= hi; ++k)
        edge (k);
}
}  // namespace

void HushwardenEngine::windowFrame (const std::vector<float>& ring, float* out) const noexcept
{
    windowRing (ring.data(), window.data(), frameSize, ringPos, out);
}

template <bool wide>
HUSH_ALWAYS_INLINE void HushwardenEngine::processFrameWith (int numChannels)
{
    const int channels = numChannels >= 2 ? 2 : 1;
    const int N = frameSize, F = fftSize, B = analysedBins, T = slidingTopBin, r = resolutionFactor;
    const bool isMidSide = stereoMode == 2 && channels == 2;
    const int rows = (stereoMode != 0 && channels == 2) ? 2 : 1;
    const bool hard = hardMode != 0;
    auto& fft = frameFft();
    // The display feed while someone reads it, and while a releasing tail (state 1) waits for the
    // deepest cut to rise above -0.5 dB.
    const bool feed = displayFeedWanted != 0 || tailState == 1;
    // The low bins (R16) read the sliding accumulators.
    settleSlidingSteps();

    // 1 to 3. Windowed frames, mid and side, forward transforms (out of place, into the work
    // buffers, so that the transform neither copies its bins nor needs the padding written again).
    for (int c = 0; c < channels; ++c)
        windowRing (channelRings[(size_t) c].inRing.data(), window.data(), N, ringPos, frameTime[(size_t) c].data());
    if (isMidSide)
    {
        float* x0 = frameTime[0].data();
        float* x1 = frameTime[1].data();
        for (int i = 0; i < N; ++i)
        {
            const float a = x0[i], b = x1[i];
            x0[i] = (a + b) * sqrtHalf;
            x1[i] = (a - b) * sqrtHalf;
        }
    }
    for (int c = 0; c < channels; ++c)
        fft.forward (frameTime[(size_t) c].data(), fftWork[(size_t) c].data());

    // 4. Key analysis of the hop.
    selectKeyPath();

    // 5. Routing of the hop.
    const int domainA = channels == 1 ? maskMid : (isMidSide ? maskMid : maskLeft);
    const int domainB = channels == 1 ? maskLeft : (isMidSide ? maskSide : maskRight);
    const bool routed =
        (switches.isOn (EngineSwitches::bankOwnTargets) || switches.isOn (EngineSwitches::routingContract))
        && workBandsActive != 0 && (bandMaskActive[(size_t) domainA] != 0 || bandMaskActive[(size_t) domainB] != 0);
    const bool linkedPair = rows == 1 && channels == 2;
    if (routed && linkedPair)
    {
        if (rightLowBinActive == 0)
        {
            rightLowBinSmoothed = detectors[0].lowCoefficientsSmoothed;
            rightLowBinActive = 1;
        }
    }
    else if (! linkedPair)
    {
        rightLowBinActive = 0;
    }

    // 6. Rows.
    const float* spectrum[2] = { fftWork[0].data(), fftWork[1].data() };
    const bool phrase = switches.isOn (EngineSwitches::phraseRestart) && (int) detectors[0].heldExcess.size() >= B;
    const bool ridge = switches.isOn (EngineSwitches::ridgeTrack) && (int) ridgeExcess.size() >= B;
    const bool wholeKnob = switches.isOn (EngineSwitches::sharpWholeKnob);
    const float A = hard ? hardAmount : amount;
    const float gateSpan = floorDb84 - floorDb96;
    const auto gate = [this, gateSpan] (float L)
    {
        if (L >= floorDb84)
            return 1.0f;
        if (L <= floorDb96)
            return 0.0f;
        return (L - floorDb96) / gateSpan;
    };
    const auto shape = [this, hard] (float v)
    {
        if (v > 0.0f && focus != 1.0f)
            v = 12.0f * std::pow (v / 12.0f, focus);
        if (v > 0.0f && hardExcessShaping != 0)
            v *= std::sqrt (v / 12.0f);
        return hard ? v * 1.6f : v;
    };

    for (int row = 0; row < rows; ++row)
    {
        auto& det = detectors[(size_t) row];

        // R1 and R2. Bin levels, frame level and onset bands.
        {
            // With the onset bands, their sums and the frame's are chains of additions in bin
            // order that wait on each other's latency; the power and level work of a block of
            // bins, which vectorises, runs between the links of the chains, where the processor
            // has room for it. The bands' edges rise from 0 to B. Without them the frame's sum
            // is taken in lanes after the pass (powerSumDb).
            const float* __restrict x0 = spectrum[row];
            const float* __restrict x1 = spectrum[1];
            float* __restrict power = framePower.data();
            float* __restrict level = rowLevelDb.data();
            constexpr int block = 32;
            // The maximum in eight lanes: the same value in any order.
            std::array<float, 8> tops {};
            tops.fill (-140.0f);
            const auto levels = [&] (int from, int count) HUSH_LAMBDA_INLINE
            {
                if (linkedPair)
                    for (int k = from; k < from + count; ++k)
                        power[k] = std::max (x0[2 * k] * x0[2 * k] + x0[2 * k + 1] * x0[2 * k + 1],
                                             x1[2 * k] * x1[2 * k] + x1[2 * k + 1] * x1[2 * k + 1]);
                else
                    for (int k = from; k < from + count; ++k)
                        power[k] = x0[2 * k] * x0[2 * k] + x0[2 * k + 1] * x0[2 * k + 1];
                for (int k = from; k < from + count; ++k)
                    level[k] = levelOf (power[k]);
            };
            double sum = 0.0, band = 0.0, total = 0.0;
            int bandIndex = phrase ? -1 : 8;
            int nextEdge = phrase ? onsetBandEdges[0] : B + 1;
            const auto addInOrder = [&] (int from, int to) HUSH_LAMBDA_INLINE
            {
                for (int k = from;;)
                {
                    while (k == nextEdge && bandIndex < 8)
                    {
                        if (bandIndex >= 0)
                        {
                            onsetBandDb[(size_t) bandIndex] = (float) (10.0 * std::log10 (band + 1e-30));
                            total += band;
                            band = 0.0;
                        }
                        ++bandIndex;
                        nextEdge = bandIndex < 8 ? onsetBandEdges[(size_t) bandIndex + 1] : B + 1;
                    }
                    if (k >= to)
                        return;
                    const int end = std::min (to, nextEdge);
                    if (bandIndex >= 0 && bandIndex < 8)
                        for (; k < end; ++k)
                        {
                            sum += power[k];
                            band += power[k];
                        }
                    else
                        for (; k < end; ++k)
                            sum += power[k];
                }
            };
            int k = 0;
            for (; k + block <= B; k += block)
            {
                levels (k, block);
                for (int j = 0; j < block; ++j)
                    tops[(size_t) (j & 7)] = std::max (tops[(size_t) (j & 7)], level[k + j]);
                if (phrase)
                    addInOrder (k, k + block);
            }
            float top = -140.0f;
            for (size_t lane = 0; lane < 8; ++lane)
                top = std::max (top, tops[lane]);
            levels (k, B - k);
            for (int j = k; j < B; ++j)
                top = std::max (top, level[j]);
            if (phrase)
            {
                addInOrder (k, B);
                onsetTotalDb = (float) (10.0 * std::log10 (total + 1e-30));
                frameLevelDb = (float) (10.0 * std::log10 (sum + 1e-30));
            }
            else
            {
                frameLevelDb = powerSumDb (power, B);
            }
            if (unmaskActive != 0 && (int) rowPower.size() >= B)
                std::copy_n (power, B, rowPower.begin());
            maxLevelDb = top;
        }

        // R3 to R5.
        smoothRow (det, hard);
        analyseRow (det, row, channels, isMidSide);
        onsetDetected = phrase ? (detectOnset (det) ? 1 : 0) : 0;
        if (! phrase)
            onsetNow = 0;
        if (unmaskActive != 0)
            keyStatistics (det, row);

        // R6 and R7.
        float te = transientCoeff;
        if (hardTransientRoot != 0)
            te = std::sqrt (te);
        bool spreadMode = false, sharpenMode = false, localMode = false;
        float exponent = 1.0f, boostSlope = 0.0f;
        if (wholeKnob)
        {
            spreadMode = wideSpreadWeight > 0.0f;
            sharpenMode = sharpenExponent > 1.0f;
            exponent = sharpenExponent;
            boostSlope = sharpenBoost;
        }
        else
        {
            sharpenMode = sharpnessCurve > 1.0f;
            exponent = sharpnessCurve;
            boostSlope = sharpSlope;
            localMode = sharpLocalExponent > 1.0f && ! sharpenMode;
        }
        const bool sharpNow = spreadMode || sharpenMode;
        if (sharpNow && det.sharpMode == 0)
        {
            std::copy (det.gainDb.begin(), det.gainDb.end(), det.sharpState.begin());
            det.sharpMode = 1;
        }
        else if (! sharpNow && det.sharpMode != 0)
        {
            std::copy (det.sharpState.begin(), det.sharpState.end(), det.gainDb.begin());
            det.sharpMode = 0;
        }
        auto& state = det.sharpMode != 0 ? det.sharpState : det.gainDb;

        // R8. The raw excess (ridge excess when ridge tracking is on) in a pass that vectorises,
        // and peak tracking.
        {
            const float* __restrict level = rowLevelDb.data();
            const float* __restrict reference = referenceDb.data();
            const float* __restrict offset = det.detectionOffsetDb.data();
            const float* __restrict tilt = tiltDb.data();
            float* __restrict raw = ridge ? ridgeExcess.data() : rawExcess.data();
            const float sensitivity = sensitivityDb;
            const float floor84 = floorDb84, floor96 = floorDb96;
            // The knee and the gate as selects of plain values (the same values as softKnee and
            // gate), with the knee's kind fixed per pass, so that the loop keeps its lanes in
            // floats instead of packing every comparison into bytes.
            const auto rawPass = [&] (auto hardKnee) HUSH_LAMBDA_INLINE
            {
                for (int k = T + 1; k < B; ++k)
                {
                    const float L = level[k];
                    const float x = L - reference[k] - offset[k] - sensitivity - tilt[k];
                    float knee = 0.0f;
                    if constexpr (hardKnee)
                    {
                        knee = x > 0.0f ? x : 0.0f;
                    }
                    else
                    {
                        const float bend = (x + 2.0f) * (x + 2.0f) * 0.125f;
                        knee = x >= 2.0f ? x : bend;
                        knee = x <= -2.0f ? 0.0f : knee;
                    }
                    float g = (L - floor96) / gateSpan;
                    g = L <= floor96 ? 0.0f : g;
                    g = L >= floor84 ? 1.0f : g;
                    const float e = knee * g;
                    raw[k] = L <= -139.5f ? 0.0f : e;
                }
            };
            if (hard)
                rawPass (std::true_type {});
            else
                rawPass (std::false_type {});
        }
        trackRestart.fill (0);
        if (ridge)
        {
            detectPeaks (det, te);
            if (onsetDetected != 0)
                for (int t = 0; t < trackCount; ++t)
                {
                    const auto& track = det.tracks[(size_t) t];
                    if (track.active != 0 && track.bin > T && track.bin < B
                        && det.excessRun[(size_t) track.bin] < (uint16_t) holdHops)
                        trackRestart[(size_t) t] = 1;
                }
        }

        // R9. Per-bin cut targets, attack and release.
        for (int k = 0; k <= std::min (T, B - 1); ++k)
        {
            det.gainDb[(size_t) k] = 0.0f;
            det.gain[(size_t) k] = 1.0f;
            det.excess[(size_t) k] = 0.0f;
        }
        // Last hop's neighbourhood maximum first, in a pass that vectorises.
        const float* excessOf = ridgeExcess.data();
        const float* neighbourOf = trackStrength.data();
        if (! ridge)
        {
            neighbourhoodMaxima (det.previousExcess.data(), 2 * r, T + 1, B - 1, B - 1, neighbourExcess.data());
            excessOf = rawExcess.data();
            neighbourOf = neighbourExcess.data();
        }
        // The blend with last hop's neighbourhood, the phrase restart and the cut targets with
        // attack and release follow in passes; in the usual settings each of them vectorises.
        float* __restrict blended = det.excess.data();
        for (int k = T + 1; k < B; ++k)
            blended[k] = neighbourOf[k] * te + (1.0f - te) * excessOf[k];

        if (phrase)
        {
            float* __restrict held = det.heldExcess.data();
            uint16_t* __restrict runs = det.excessRun.data();
            const auto hold = (uint16_t) holdHops;
            const bool fresh = onsetNow != 0;  // the held excess starts again at this onset
            const auto restartPass = [&] (auto restarting) HUSH_LAMBDA_INLINE
            {
                for (int k = T + 1; k < B; ++k)
                {
                    const float e = excessOf[k];
                    float h = fresh ? 0.0f : held[k];
                    h = te * h + (1.0f - te) * e;
                    held[k] = h;
                    const uint16_t run = runs[k];
                    if constexpr (restarting)
                    {
                        if (run < hold)
                        {
                            blended[k] = std::min (h, blended[k]);
                            if (ridge)
                                det.ridgeMin[(size_t) k] = std::min (h, det.ridgeMin[(size_t) k]);
                        }
                    }
                    const auto longer = run >= 65534 ? (uint16_t) 65535 : (uint16_t) (run + 1);
                    runs[k] = e > 0.0f ? longer : (uint16_t) 0;
                }
            };
            if (onsetDetected != 0)
                restartPass (std::true_type {});
            else
                restartPass (std::false_type {});
        }

        // Targets and their smoothing. Both coefficients are formed before a select: whether a
        // cut deepens is not predictable.
        const bool keyCut = unmaskActive != 0 && keyCutActive != 0;
        float* __restrict smoothed = state.data();
        const float* __restrict weight = stereoBandWeight.data();
        const float* __restrict floorDb = cutLimitPerBin.data();
        const auto targetPass = [&] (auto shaped, auto plain) HUSH_LAMBDA_INLINE
        {
            for (int k = T + 1; k < B; ++k)
            {
                float v = shaped (std::min (blended[k], excessOf[k]));
                float t = 0.0f;
                float attack = attackCoeff, release = releaseCoeff;
                if constexpr (plain)
                {
                    t = weight[k] * (-v * A);
                }
                else
                {
                    // The gate (a division) only where the duck or the key cut reads it.
                    const float q = duckActive != 0 || keyCut ? gate (rowLevelDb[(size_t) k]) : 0.0f;
                    if (duckActive != 0)
                        v += duckExcess[(size_t) k] * duck * q;
                    t = weight[k] * (-v * A);
                    if (keyCut)
                        t -= q * keyCutDb[(size_t) k] * std::min (weight[k], 1.0f);
                    if (localMode)
                    {
                        localTarget[(size_t) k] = t;
                        continue;
                    }
                    if (attackTiltActive != 0)
                        attack = attackTiltTable[(size_t) k];
                    if (releaseTiltActive != 0)
                        release = releaseTiltTable[(size_t) k];
                }
                float g = smoothed[k];
                const float a = g > t ? attack : release;
                g = t + (g - t) * a;
                smoothed[k] = std::max (g, floorDb[k]);
            }
        };
        const bool plainShape = focus == 1.0f && hardExcessShaping == 0;
        if (plainShape && duckActive == 0 && ! keyCut && ! localMode && attackTiltActive == 0 && releaseTiltActive == 0)
            targetPass ([hard] (float v) { return hard ? v * 1.6f : v; }, std::true_type {});
        else
            targetPass (shape, std::false_type {});
        if (! localMode && ! sharpNow)
        {
            const float* __restrict smoothed = state.data();
            float* __restrict gain = det.gain.data();
            // Most bins rest at or next to 0 dB, where the exponential gives exactly 1: below
            // 1e-7 dB its argument is under 2^-26, so n is 0 and 1 + r rounds to 1. Runs of eight
            // bins that all rest skip it; the runs between take the vectorised loop.
            const auto resting = [smoothed] (int from) HUSH_LAMBDA_INLINE
            {
                bool all = true;
                for (int j = from; j < from + 8; ++j)
                    all &= std::abs (smoothed[j]) <= 1e-7f;
                return all;
            };
            for (int k = T + 1; k < B;)
            {
                int end = k;
                while (end + 8 <= B && ! resting (end))
                    end += 8;
                if (end + 8 > B)
                    end = B;
                for (int i = k; i < end; ++i)
                    gain[i] = linearApprox (smoothed[i]);
                for (k = end; k + 8 <= B && resting (k); k += 8)
                    std::fill_n (gain + k, 8, 1.0f);
            }
        }

        // R10 to R13. Sharpness variants.
        if (localMode)
            applyLocalSharpening (det);
        else if (sharpenMode)
        {
            applySharpening (det, exponent, boostSlope);
            if (wholeKnob)
                continueRidges (det);
        }
        else if (spreadMode)
            applySpreading (det);

        // R14. The FFT bins at and just below the sliding range follow the cut above it.
        for (int j = T; j >= std::max (T - 3, 0); --j)
        {
            if (j >= B)
                continue;
            float c = 0.0f;
            for (int i = std::max (j, T + 1); i <= std::min (j + 4, B - 1); ++i)
                c = std::min (c, std::min (det.gainDb[(size_t) i] + 2.0f, 0.0f));
            det.gainDb[(size_t) j] = c;
            det.gain[(size_t) j] = linearOf (c);
        }

        // R15. Track strengths, then the excess of this hop becomes the last hop's.
        if (ridge)
        {
            for (int t = 0; t < trackCount; ++t)
            {
                auto& track = det.tracks[(size_t) t];
                if (track.active == 0 || (track.matched == 0 && track.born == 0))
                    continue;
                const int bin = limit (track.bin, 0, B - 1);
                const float x = ridgeExcess[(size_t) bin];
                const float y = track.strength;
                float mx = 0.0f;
                for (int k = std::max (track.spanLo, 0); k <= std::min (track.spanHi, B - 1); ++k)
                    mx = std::max (mx, det.excess[(size_t) k]);
                mx = std::min (mx, 1.1f * y);
                track.strength = std::max (mx, (1.0f - te) * x + te * y);
                track.lastSpanLo = track.spanLo;
                track.lastSpanHi = track.spanHi;
            }
            for (int t = 0; t < trackCount; ++t)
                if (trackRestart[(size_t) t] != 0)
                {
                    auto& track = det.tracks[(size_t) t];
                    track.strength = std::min (track.strength, det.heldExcess[(size_t) limit (track.bin, 0, B - 1)]);
                }
        }
        det.excess.swap (det.previousExcess);

        // R16. Low bins from the sliding accumulators.
        {
            std::array<std::complex<double>, slidingBinCount> z0 {}, z1 {};
            const auto& acc0 = slidingChannels[0].acc;
            const auto& acc1 = slidingChannels[1].acc;
            for (int k = 1; k < slidingBinCount; ++k)
            {
                const auto turn = std::conj (slidingTwiddle[(size_t) binPhase[(size_t) k]]);
                const auto a0 = multiplyFinite (acc0[(size_t) k], turn);
                const auto a1 = multiplyFinite (acc1[(size_t) k], turn);
                if (isMidSide)
                    z0[(size_t) k] = row == 0 ? (a0 + a1) * sqrtHalfD : (a0 - a1) * sqrtHalfD;
                else
                    z0[(size_t) k] = row == 0 ? a0 : a1;
                if (linkedPair)
                    z1[(size_t) k] = a1;
            }
            const double toFft = (double) F / slidingLength;
            const auto oldExcess = det.lowExcess;
            for (int i = 0; i < lowBinCount; ++i)
            {
                const auto k = (size_t) (i + 2);
                const auto c0 = 0.5 * z0[k] - 0.25 * (z0[k - 1] + z0[k + 1]);
                const double mag =
                    linkedPair ? largerMagnitude (c0, 0.5 * z1[k] - 0.25 * (z1[k - 1] + z1[k + 1])) : std::abs (c0);
                const auto Ld = (float) (20.0 * std::log10 (mag + 1e-12)) + slidingGainDb;

                const double u = (i + 2) * toFft;
                const int b = std::max (std::min ((int) std::floor (u), binCount - 2), 0);
                const auto frac = (float) (u - b);
                const auto at = [b, frac] (const std::vector<float>& v)
                { return v[(size_t) b] + (v[(size_t) b + 1] - v[(size_t) b]) * frac; };
                const float q = gate (Ld);
                float x = Ld - at (referenceDb) - at (det.detectionOffsetDb) - sensitivityDb - lowBinTiltDb[(size_t) i];
                x = softKnee (x, hard) * q;

                float n = oldExcess[(size_t) i];
                if (i > 0)
                    n = std::max (n, oldExcess[(size_t) i - 1]);
                if (i + 1 < lowBinCount)
                    n = std::max (n, oldExcess[(size_t) i + 1]);
                det.lowExcess[(size_t) i] = (1.0f - te) * x + te * n;

                float v = shape (std::min (det.lowExcess[(size_t) i], x));
                if (duckActive != 0)
                {
                    const int j = limit ((int) std::lround (u), 0, binCount - 1);
                    v += duckExcess[(size_t) j] * duck * q;
                }
                float t = stereoBandWeightLow[(size_t) i] * (-v * A);
                if (unmaskActive != 0 && keyCutActive != 0)
                    t -= q * keyCutLowDb[(size_t) i] * std::min (stereoBandWeightLow[(size_t) i], 1.0f);

                float g = det.lowTargetDb[(size_t) i];
                const float a = g > t ? (attackTiltActive != 0 ? attackTiltLow[(size_t) i] : attackCoeff)
                                      : (releaseTiltActive != 0 ? releaseTiltLow[(size_t) i] : releaseCoeff);
                g = t + (g - t) * a;
                det.lowTargetDb[(size_t) i] = std::max (g, cutLimitLowBins[(size_t) i]);
            }
            if (routed)
                solveRowLowBinCuts (row, rows, channels, isMidSide, feed);
            else
                solveLowBinCuts (det.lowTargetDb.data(), det.gain.data(), std::min (binCount, displayBinCount), nullptr,
                                 det.lowCoefficients.data(), det.lowResponseDb.data(), det.displayResponseDb.data(),
                                 feed);
        }

        // R17.
        if (feed)
            writeDisplayLevels (det, row == 0);
    }

    // P1 to P3. Channel pairs, the linked right set and the cross-domain depths.
    bool pairSets = false;
    if (switches.isOn (EngineSwitches::routingContract) && workBandsActive != 0 && channels == 2)
    {
        copyChannelPairState (rows, isMidSide);
        pairSets = true;
    }
    else
    {
        settleChannelPairState();
    }
    if (rightLowBinActive != 0 && ! (routed && linkedPair))
    {
        const auto& c0 = detectors[0];
        rightLowBinCoefficients = c0.lowCoefficients;
        bool together = true;
        for (size_t i = 0; i < (size_t) lowBinCount; ++i)
            together = together && std::abs (rightLowBinSmoothed[i] - c0.lowCoefficientsSmoothed[i]) <= 1e-5f;
        if (together)
            rightLowBinActive = 0;
    }
    if (workBandsActive != 0 && channels == 2 && ! pairSets)
        updateCrossDepths (rows, isMidSide);

    // P4. Cross spectra of the analysed frames (read only by the display feed).
    if (feed && channels == 2 && (workBandsActive != 0 || rows == 2 || rightLowBinActive != 0))
    {
        const float* x0 = spectrum[0];
        const float* x1 = spectrum[1];
        for (int k = 0; k < B; ++k)
        {
            const float re0 = x0[2 * k], im0 = x0[2 * k + 1], re1 = x1[2 * k], im1 = x1[2 * k + 1];
            crossPower0[(size_t) k] = re0 * re0 + im0 * im0;
            crossPower1[(size_t) k] = re1 * re1 + im1 * im1;
            crossReal[(size_t) k] = re0 * re1 + im0 * im1;
        }
    }

    // P5.
    {
        bool quiet = true;
        for (size_t k = 0; k < (size_t) slidingBinCount && quiet; ++k)
            quiet = crossDepthA[k] == 0.0f && crossDepthB[k] == 0.0f && crossDepthSmoothedA[k] == 0.0f
                && crossDepthSmoothedB[k] == 0.0f;
        lowCrossIdle = quiet ? 1 : 0;
    }

    // P6 and P7. Gains into the spectra.
    float* X0 = fftWork[0].data();
    float* X1 = fftWork[1].data();
    if (workBandsActive != 0)
    {
        crossGainsUsed = 0;
        const bool contract = switches.isOn (EngineSwitches::routingContract);
        const auto& g0 = detectors[0].gain;
        const auto& g1 = detectors[rows == 2 ? 1 : 0].gain;
        // A row gain seen through a mask, as a dB value floored at the cut limit.
        const auto masked = [&] (float db, float mask, int k, float floor)
        { return std::max (floor, maskedDb (db, mask, contract && k >= T - 3 && k <= T)); };
        if (channels == 1)
        {
            const auto& mL = bandMasks[maskLeft];
            const auto& mM = bandMasks[maskMid];
            for (int k = 0; k < B; ++k)
            {
                const float m = mL[(size_t) k] * mM[(size_t) k];
                const float g = m == 1.0f
                    ? g0[(size_t) k]
                    : linearOf (masked (gainToDb (g0[(size_t) k]), m, k, cutLimitPerBin[(size_t) k]));
                X0[2 * k] *= g;
                X0[2 * k + 1] *= g;
                matrixGain00[(size_t) k] = g;
            }
        }
        else
        {
            const auto& m0 = bandMasks[isMidSide ? maskMid : maskLeft];
            const auto& m1 = bandMasks[isMidSide ? maskSide : maskRight];
            const auto& mA = bandMasks[isMidSide ? maskLeft : maskMid];
            const auto& mB = bandMasks[isMidSide ? maskRight : maskSide];
            for (int k = 0; k < B; ++k)
            {
                const auto kk = (size_t) k;
                const float floor = cutLimitPerBin[kk];
                const float a = mA[kk], b = mB[kk];
                float h00, h01, h10, h11;
                if (a == 1.0f && b == 1.0f)
                {
                    // Only a mask other than 1 needs the gain in dB.
                    h00 = m0[kk] == 1.0f ? g0[kk] : linearOf (masked (gainToDb (g0[kk]), m0[kk], k, floor));
                    h11 = m1[kk] == 1.0f ? g1[kk] : linearOf (masked (gainToDb (g1[kk]), m1[kk], k, floor));
                    h01 = h10 = 0.0f;
                }
                else
                {
                    const float c0 = masked (gainToDb (g0[kk]), m0[kk], k, floor);
                    const float c1 = masked (gainToDb (g1[kk]), m1[kk], k, floor);
                    if (contract)
                    {
                        const float gA0 = a == 1.0f ? linearOf (c0) : linearOf (masked (c0, a, k, floor));
                        const float gA1 = a == 1.0f ? linearOf (c1) : linearOf (masked (c1, a, k, floor));
                        const float gB0 = b == 1.0f ? linearOf (c0) : linearOf (masked (c0, b, k, floor));
                        const float gB1 = b == 1.0f ? linearOf (c1) : linearOf (masked (c1, b, k, floor));
                        h00 = (gB0 + gA0) * 0.5f;
                        h01 = (gA1 - gB1) * 0.5f;
                        h10 = (gA0 - gB0) * 0.5f;
                        h11 = (gB1 + gA1) * 0.5f;
                    }
                    else
                    {
                        const float u = (c0 + c1) * 0.5f;
                        const float hA = linearOf (std::max (floor, u * a) - u);
                        const float hB = linearOf (std::max (floor, u * b) - u);
                        const float l0 = linearOf (c0), l1 = linearOf (c1);
                        const float half = sqrtHalf * sqrtHalf;
                        h00 = half * l0 * (hA + hB);
                        h01 = half * l1 * (hA - hB);
                        h10 = half * l0 * (hA - hB);
                        h11 = half * l1 * (hA + hB);
                    }
                    crossGainsUsed = 1;
                }
                for (int part = 0; part < 2; ++part)
                {
                    const float y0 = X0[2 * k + part], y1 = X1[2 * k + part];
                    X0[2 * k + part] = y0 * h00 + y1 * h01;
                    X1[2 * k + part] = y0 * h10 + y1 * h11;
                }
                matrixGain00[kk] = h00;
                matrixGain01[kk] = h01;
                matrixGain10[kk] = h10;
                matrixGain11[kk] = h11;
            }
        }
    }
    else
    {
        for (int c = 0; c < channels; ++c)
        {
            applyGains<wide> (fftWork[(size_t) c].data(), detectors[(size_t) (rows == 2 ? c : 0)].gain.data(), B);
        }
    }

    // P7 to P9. Inverse transforms, mid and side back, overlap-add. Only the frame's first N
    // samples are added: the rest of the transform's output is never scaled.
    for (int c = 0; c < channels; ++c)
        fft.inverse (fftWork[(size_t) c].data(), fftWork[(size_t) c].data(), N);
    if (isMidSide)
    {
        for (int i = 0; i < N; ++i)
        {
            const float a = X0[i], b = X1[i];
            X0[i] = (a + b) * sqrtHalf;
            X1[i] = (a - b) * sqrtHalf;
        }
    }
    for (int c = 0; c < channels; ++c)
    {
        float* __restrict ring = channelRings[(size_t) c].outRing.data();
        const float* __restrict y = fftWork[(size_t) c].data();
        const float* __restrict w = window.data();
        const float norm = wolaNorm;
        const int head = N - ringPos;
        for (int i = 0; i < head; ++i)
            ring[ringPos + i] += w[i] * y[i] * norm;
        for (int i = head; i < N; ++i)
            ring[i - head] += w[i] * y[i] * norm;
    }

    // P10.
    if (feed)
        processSpectrumBlock (channels, rows);
}

#if HUSH_WIDE_VARIANT
namespace
{
// The hop's own passes in AVX2 (without FMA, so every value rounds as in the baseline build) on
// machines that have it; the parts it calls keep their baseline code.
HUSH_WIDE void processFrameWide (HushwardenEngine& engine, int numChannels)
{
    engine.processFrameWith<true> (numChannels);
}
}  // namespace
#endif

void HushwardenEngine::processFrame (int numChannels)
{
#if HUSH_WIDE_VARIANT
    if (wideCpu())
    {
        processFrameWide (*this, numChannels);
        return;
    }
#endif
    processFrameWith<false> (numChannels);
}

bool HushwardenEngine::detectOnset (Detector& d)
{
    onsetNow = 0;
    if (maxLevelDb <= -120.0f)
        return false;
    const float x = onsetTotalDb;
    if (d.onsetValid == 0)
    {
        d.onsetSlow = d.onsetFast = x;
        d.onsetBandRef = onsetBandDb;
        d.onsetValid = 1;
        return false;
    }

    int dropped = 0;
    for (size_t i = 0; i < 8; ++i)
        dropped += onsetBandDb[i] <= d.onsetBandRef[i] - 5.0f ? 1 : 0;
    if (x <= d.onsetFast - 6.0f && dropped >= 4)
    {
        if (d.onsetArm == 0)
            onsetNow = 1;
        d.onsetBandCount = d.onsetArm > 0 ? std::max (d.onsetBandCount, dropped) : dropped;
        d.onsetArm = midHops;
    }

    bool result = false;
    if (d.onsetHoldOff > 0)
    {
        --d.onsetHoldOff;
    }
    else if (x - d.onsetSlow >= 6.0f && d.onsetArm > 0)
    {
        result = true;
        d.onsetHoldOff = longHops;
        d.onsetArm = 0;
    }
    if (d.onsetArm > 0)
        --d.onsetArm;

    d.onsetSlow = d.onsetSlow > x ? x : (d.onsetSlow - x) * onsetFastCoeff + x;
    const auto follow = [this] (float& value, float target)
    {
        const float c = target > value ? onsetFastCoeff : onsetSlowCoeff;
        value = (value - target) * c + target;
    };
    follow (d.onsetFast, x);
    for (size_t i = 0; i < 8; ++i)
        follow (d.onsetBandRef[i], onsetBandDb[i]);
    return result;
}
}  // namespace Wembrix::DSP
