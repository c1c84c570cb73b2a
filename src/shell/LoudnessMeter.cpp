// Loudness meter: preparation, the host block cut into spans at the 100 ms block ends, the block step
// and the readouts.
#include "shell/LoudnessMeter.h"
#include "shell/LoudnessSpan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Wembrix::UI
{
namespace
{
// This offset is added to 10·log10 of the weighted mean power to give the loudness in LUFS.
constexpr double loudnessOffset = -0.691;
constexpr double absoluteGate = -70.0;
// The relative gate sits 10 LU below the loudness that passes the absolute gate.
constexpr double relativeGate = -10.0;
constexpr double noLoudness = -100.0;
constexpr double noPeakDb = -200.0;
constexpr double peakFallDbPerSecond = 30.0;
constexpr float clipHoldSeconds = 3.0f;
constexpr float readoutFloorDb = -120.0f;
// With 100 ms blocks, 4 blocks give a 400 ms momentary window and 30 blocks give a 3 s short-term
// window.
constexpr int momentaryBlocks = 4;
constexpr int shortTermBlocks = 30;

// Published values stay finite even when a huge but finite signal overflows float.
float saturatedFloat (double v) noexcept
{
    constexpr double top = std::numeric_limits<float>::max();
    return (float) std::clamp (v, -top, top);
}

double levelDb (float magnitude) noexcept
{
    // Zero or negative magnitudes map to the -200 dB floor rather than -inf.
    return magnitude > 0.0f ? 20.0 * std::log10 ((double) magnitude) : noPeakDb;
}

// The dB value is floored at -200 before pow, so the smallest result is 1e-10.
float linearFromDb (double db) noexcept { return saturatedFloat (std::pow (10.0, std::max (db, noPeakDb) / 20.0)); }

// The energy each histogram bin stands for, made once at load so that the gating on the audio
// thread needs no pow() per bin.
const auto binEnergies = []
{
    std::array<double, LoudnessMeter::histogramBins> energies {};
    for (int i = 0; i < LoudnessMeter::histogramBins; ++i)
        energies[(size_t) i] = std::pow (10.0, (i * 0.1 - 70.0 - loudnessOffset) / 10.0);
    return energies;
}();

float powerReadoutDb (float meanSquare) noexcept
{
    // Mean square is power, so the readout uses 10·log10, floored at -120 dB.
    return meanSquare > 0.0f ? std::max (readoutFloorDb, (float) (10.0 * std::log10 ((double) meanSquare)))
                             : readoutFloorDb;
}

float amplitudeReadoutDb (float linear) noexcept
{
    return linear > 0.0f ? std::max (readoutFloorDb, (float) (20.0 * std::log10 ((double) linear))) : readoutFloorDb;
}

double loudnessOf (double meanPower) noexcept
{
    return meanPower > 0.0 ? 10.0 * std::log10 (meanPower) + loudnessOffset : noLoudness;
}

// Raises a since-paint maximum that the editor may take at the same moment.
void raiseShared (std::atomic<float>& field, float v) noexcept
{
    float current = field.load (std::memory_order_relaxed);
    // The loop retries only while v still exceeds the stored value. If the editor has reset the
    // field in between, v raises it again; a larger value stored meanwhile is kept.
    while (v > current && ! field.compare_exchange_weak (current, v, std::memory_order_relaxed))
    {
    }
}

void countDownClip (Relaxed<float>& hold, bool clipped, float seconds) noexcept
{
    // Any clip restarts a 3 s hold. Otherwise the hold counts down by the block's duration and
    // stops at 0.
    if (clipped)
        hold = clipHoldSeconds;
    else if (hold > 0.0f)
        hold = std::max (0.0f, hold - seconds);
}
}  // namespace

void LoudnessMeter::prepare (double rate)
{
    // A rate that is zero, negative, NaN or infinite falls back to 48000.
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : 48000.0;
    const double samplesPerBlock = std::round (0.1 * sampleRate);
    // At 48 kHz a block is 4800 samples. A tiny rate such as 4 Hz rounds 0.4 to 0, and the clamp
    // raises that to 1.
    blockLength = (int) std::clamp (samplesPerBlock, 1.0, (double) std::numeric_limits<int>::max());
    // This is a one-pole coefficient with a 300 ms time constant. At 48 kHz it is 1 −
    // exp(-1/14400), about 6.94e-5.
    followerCoeff = 1.0 - std::exp (-1.0 / std::max (0.3 * sampleRate, 1.0));

    // Both channels get identical designs with cleared filter state.
    shelfLeft = shelfRight = designKShelf (sampleRate);
    highPassLeft = highPassRight = designKHighPass (sampleRate);

    blockFill = 0;
    blockSum = 0.0;
    blockRing.fill (0.0);
    ringWrite = 0;
    ringCount = 0;
    for (auto& bin : histogram)
        bin = 0;
    histogramCount = 0;
    meanSquareLeft = 0.0;
    meanSquareRight = 0.0;
    peakLevelDb = noPeakDb;
    peakLinear = 0.0f;
    meanSquareMax = 0.0f;
    momentaryLufs = (float) noLoudness;
    shortTermLufs = (float) noLoudness;
    integratedLufs = (float) noLoudness;
}

void LoudnessMeter::process (const float* left, const float* right, int numSamples)
{
    if (left == nullptr || numSamples <= 0)
        return;

    // Reset and clip-clear requests from other threads take effect here, at the start of a block
    // on the audio thread.
    carryOutRequests();

    // Spans up to the next 100 ms block end, so that the sample loop carries no block-end test.
    SpanPeaks peaks;
    for (int j = 0; j < numSamples;)
    {
        // Spans run to the next block end. With blockLength 4800, blockFill 4000 and 1024 samples,
        // the spans are 800, which closes a block, then 224. The max with 1 guarantees progress.
        const int span = std::min (numSamples - j, std::max (blockLength - blockFill, 1));
        // A null right pointer is passed through, and the span is measured as mono.
        blockSum = measureSpan (*this, left + j, right != nullptr ? right + j : nullptr, span, blockSum, peaks);
        blockFill += span;
        j += span;
        if (blockFill >= blockLength)
        {
            // The block's power is the mean of its summed samples over the block length.
            pushBlock (blockSum / blockLength);
            blockSum = 0.0;
            blockFill = 0;
        }
    }

    const bool stereo = right != nullptr;
    float maxLeft = peaks.maxLeft, maxRight = peaks.maxRight;
    bool overLeft = peaks.overLeft, overRight = peaks.overRight;
    // A mono signal mirrors the left peak and over flag into the right, so both sides read alike.
    if (! stereo)
    {
        maxRight = maxLeft;
        overRight = overLeft;
    }
    updatePeaksAndClips (maxLeft, maxRight, overLeft, overRight, numSamples);

    meanSquareMax = saturatedFloat (std::max (meanSquareLeft, meanSquareRight));
    meanSquareLeftOut = saturatedFloat (meanSquareLeft);
    meanSquareRightOut = saturatedFloat (meanSquareRight);
}

void LoudnessMeter::updatePeaksAndClips (float maxLeft, float maxRight, bool overLeft, bool overRight,
                                         int numSamples) noexcept
{
    const float maxJoint = std::max (maxLeft, maxRight);
    // Peaks fall 30 dB per second. A 480-sample block at 48 kHz lets them fall 0.3 dB.
    const double fall = peakFallDbPerSecond * numSamples / std::max (sampleRate, 1.0);
    // The held peak is the larger of the decayed value and this block's level.
    peakLevelDb = std::max (peakLevelDb - fall, levelDb (maxJoint));
    peakLevelDbLeft = std::max (peakLevelDbLeft - fall, levelDb (maxLeft));
    peakLevelDbRight = std::max (peakLevelDbRight - fall, levelDb (maxRight));

    if (maxJoint > maxSinceClear)
        maxSinceClear = maxJoint;
    raiseShared (maxSincePaint, maxJoint);

    const auto elapsed = (float) (numSamples / sampleRate);
    // A clip is a peak at or above full scale, or an over that the span measure reported.
    const bool clipped = maxJoint >= 1.0f || overLeft || overRight;
    countDownClip (clipHold, clipped, elapsed);
    // clipLatched stays set until a clip-clear request is carried out.
    if (clipped)
        clipLatched = true;
    countDownClip (clipHoldLeft, maxLeft >= 1.0f || overLeft, elapsed);
    countDownClip (clipHoldRight, maxRight >= 1.0f || overRight, elapsed);

    raiseShared (maxSincePaintLeft, maxLeft);
    raiseShared (maxSincePaintRight, maxRight);

    peakLinearLeft = linearFromDb (peakLevelDbLeft);
    peakLinearRight = linearFromDb (peakLevelDbRight);
    peakLinear = linearFromDb (peakLevelDb);
}

void LoudnessMeter::pushBlock (double blockPower)
{
    blockRing[(size_t) ringWrite] = blockPower;
    // The ring overwrites its oldest block, and ringCount stops at ringSize.
    ringWrite = (ringWrite + 1) % ringSize;
    ringCount = std::min (ringCount + 1, ringSize);

    // No momentary value appears until 4 blocks (400 ms) have arrived after prepare.
    if (ringCount < momentaryBlocks)
        return;

    const double m = meanOfNewestBlocks (momentaryBlocks);
    const double momentary = loudnessOf (m);
    momentaryLufs = (float) momentary;
    if (ringCount >= shortTermBlocks)
        shortTermLufs = (float) loudnessOf (meanOfNewestBlocks (shortTermBlocks));

    // Silent blocks, NaN power (which fails m > 0) and blocks at or below -70 LUFS stay out of the
    // histogram.
    if (! (m > 0.0) || momentary <= absoluteGate)
        return;

    // Loudness maps to a 0.1 LU bin; -23 LUFS gives (−23 + 70)/0.1 = 470. The top bin takes
    // anything louder.
    const auto bin = std::clamp (std::lround ((momentary - absoluteGate) / 0.1), 0L, (long) histogramBins - 1);
    histogram[(size_t) bin] = histogram[(size_t) bin] + 1;
    histogramCount = histogramCount + 1;

    // The gating takes two passes. With an ungated result of -20 LUFS, for example, the second
    // pass keeps only bins above -30.
    const double ungated = integratedLoudness (*this, absoluteGate);
    integratedLufs = (float) (ungated > noLoudness ? integratedLoudness (*this, ungated + relativeGate) : noLoudness);
}

double LoudnessMeter::meanOfNewestBlocks (int n) const noexcept
{
    double sum = 0.0;
    // Walks back from the newest block at ringWrite - 1; adding ringSize keeps the index from
    // going negative before the modulo.
    for (int i = 1; i <= n; ++i)
        sum += blockRing[(size_t) ((ringWrite - i + ringSize) % ringSize)];
    return sum / n;
}

void LoudnessMeter::carryOutRequests() noexcept
{
    // The relaxed load makes the usual case, with no request, cost no exchange. The exchange then
    // takes a request exactly once.
    if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false, std::memory_order_acquire))
    {
        for (auto& bin : histogram)
            bin = 0;
        histogramCount = 0;
        integratedLufs = (float) noLoudness;
        // A reset clears the integrated value and the peaks, but not the block ring, the momentary
        // or short-term values, or the clip state.
        peakLinear = 0.0f;
        peakLinearLeft = 0.0f;
        peakLinearRight = 0.0f;
        peakLevelDb = peakLevelDbLeft = peakLevelDbRight = noPeakDb;
    }
    if (clipClearRequested.load (std::memory_order_relaxed)
        && clipClearRequested.exchange (false, std::memory_order_acquire))
    {
        maxSinceClear = 0.0f;
        clipHold = 0.0f;
        clipLatched = false;
        clipHoldLeft = 0.0f;
        clipHoldRight = 0.0f;
    }
}

// Readouts convert the published saturated fields, with a floor of -120 dB.
float LoudnessMeter::rmsDb() const noexcept { return powerReadoutDb (meanSquareMax); }
float LoudnessMeter::rmsDbLeft() const noexcept { return powerReadoutDb (meanSquareLeftOut); }
float LoudnessMeter::rmsDbRight() const noexcept { return powerReadoutDb (meanSquareRightOut); }
float LoudnessMeter::peakDb() const noexcept { return amplitudeReadoutDb (peakLinear); }
float LoudnessMeter::peakDbLeft() const noexcept { return amplitudeReadoutDb (peakLinearLeft); }
float LoudnessMeter::peakDbRight() const noexcept { return amplitudeReadoutDb (peakLinearRight); }

double integratedLoudness (const LoudnessMeter& meter, double gate)
{
    int64_t count = 0;
    double energy = 0.0;
    for (int i = 0; i < LoudnessMeter::histogramBins; ++i)
    {
        const int32_t n = meter.histogram[(size_t) i];
        const double binLoudness = i * 0.1 - 70.0;
        // Only bins strictly above the gate count, so with gate -70 bin 0 is always left out.
        if (n <= 0 || gate >= binLoudness)
            continue;
        count += n;
        energy += n * binEnergies[(size_t) i];
    }
    // The mean bin energy converts back to LUFS; with no bin counted, the result is -100.
    return count > 0 && energy / count > 0.0 ? 10.0 * std::log10 (energy / count) + loudnessOffset : noLoudness;
}
}  // namespace Wembrix::UI
