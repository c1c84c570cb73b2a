// The switch block, the buffers of the switched features (allocated when a feature is switched
// on once the engine is prepared, never on the audio thread) and the reset of the signal state.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/SpectralKernels.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Switches the engine's optional features and clears its signal state. applySwitches replaces the
// whole switch block and then, on the edges it compares, restarts the bass series, allocates the
// buffers of a feature switched on after a prepare, and rebuilds the work-band masks. The allocate
// functions size every vector from binCount, frameSize and fftSize, so they depend on sizes set
// earlier by preparation. Passing false, or calling releaseUnmaskBuffers, frees storage instead.
// reset only fills storage that already exists and never resizes it; the key detector keeps its
// tracks.
template <typename Container>
void release (Container& v)
{
    // Swapping with an empty temporary frees the capacity as well; clear() would keep the
    // allocation.
    Container().swap (v);
}

constexpr int bassLength = 8192;
constexpr int bassOrder = 13;
}  // namespace

void HushwardenEngine::applySwitches (const EngineSwitches& block)
{
    const bool routedBefore = switches.isOn (EngineSwitches::routingContract);
    const bool bassBefore = switches.isOn (EngineSwitches::bassSeries);
    switches = block;
    updateHardAmount();

    // Acts only on the off-to-on edge, and only once allocateBassSeries has sized the rings, so
    // history from before the switch turned on is not analysed.
    if (! bassBefore && switches.isOn (EngineSwitches::bassSeries) && bassRingLength > 0)
        resetBassSeries();

    // Before the first prepare the sizes are not set, so allocation waits for prepareState, which
    // sizes these buffers itself. The emptiness checks keep the contents of a feature that is
    // already allocated. Switching a feature off here leaves its buffers in place.
    if (prepared != 0)
    {
        if (switches.isOn (EngineSwitches::harmAnchors) && leakageDb.empty())
            allocateAnchorBuffers (true);
        if (switches.isOn (EngineSwitches::ridgeTrack) && ridgeExcess.empty())
            allocateRidgeBuffers (true);
        if (switches.isOn (EngineSwitches::unmask) && keySideRing.empty())
            allocateUnmaskBuffers();
    }

    // The masks depend on this switch alone among those changed here, so they are rebuilt only
    // when it flips.
    if (routedBefore != switches.isOn (EngineSwitches::routingContract))
        updateWorkBandMasks();
}

void HushwardenEngine::allocateAnchorBuffers (bool on)
{
    if (! on)
    {
        release (leakageDb);
        release (isPartial);
        release (refinedPeakPos);
        release (anchorMarks);
        return;
    }
    const auto c = (size_t) binCount;
    leakageDb.assign (c, 0.0f);
    isPartial.assign (c, 0);
    refinedPeakPos.assign (c, 0.0);
    anchorMarks.assign (c, 0);
}

void HushwardenEngine::allocatePhraseBuffers()
{
    const auto c = (size_t) binCount;
    for (auto& detector : detectors)
    {
        detector.excessRun.assign (c, 0);
        detector.heldExcess.assign (c, 0.0f);
    }
}

void HushwardenEngine::allocateRidgeBuffers (bool on)
{
    // Reset on both paths, so bin claims start fresh whether the buffers are built or freed.
    claimStamp = 0;
    if (! on)
    {
        for (auto& detector : detectors)
            release (detector.ridgeMin);
        release (ridgeExcess);
        release (trackStrength);
        release (peakCandidates);
        release (binClaim);
        return;
    }
    const auto c = (size_t) binCount;
    for (auto& detector : detectors)
        detector.ridgeMin.assign (c, 0.0f);
    ridgeExcess.assign (c, 0.0f);
    trackStrength.assign (c, 0.0f);
    // One candidate for every two bins plus two. For example, 1025 bins give 514 records.
    peakCandidates.assign (c / 2 + 2, PeakRecord {});
    binClaim.assign (c, 0);
}

void HushwardenEngine::allocateBassSeries()
{
    // sizeScale is resolutionFactor times the rate factor, so the decimation equals the rate
    // factor and does not change with high resolution.
    bassDecimation = std::max (1, sizeScale / resolutionFactor);
    bassRingLength = bassLength;
    bassDecimCount = 0;
    bassDecimSum = {};

    // The recorded plan, as the frame's transforms.
    bassFft.prepare (bassOrder, RealFft::Backend::automatic, RealFft::Plans::recorded);
    bassFftWork.assign (2 * (size_t) bassLength, 0.0f);
    for (auto& ring : bassRing)
        ring.assign ((size_t) bassLength, 0.0f);
    bassRingPos = 0;

    bassWindow.resize ((size_t) bassLength);
    // Scales the window by 1024/8192 = 0.125.
    fillPeriodicHann (bassWindow.data(), bassLength, 1024.0f / (float) bassLength);
    for (auto& spectrum : bassSpectrum)
        spectrum.assign (2 * (size_t) bassLength, 0.0f);

    // Keeps the bins up to 4 kHz of the decimated rate. For example, at 48 kHz with decimation 1,
    // 8192 * 4000 / 48000 = 682.67 truncates to 682, well under the cap of 4094. The power arrays
    // then hold 684 entries.
    bassTopBin = std::min ((int) ((double) bassLength * 4000.0 * bassDecimation / sampleRate), bassLength / 2 - 2);
    bassPower.assign ((size_t) bassTopBin + 2, 0.0f);
    bassLowest.assign (bassPower.size(), 0.0f);
    bassLoudest.assign (bassPower.size(), 0.0f);

    bassTiltDb.resize ((size_t) binCount);
    for (int k = 0; k < binCount; ++k)
    {
        // The floor of 1 Hz keeps bin 0 finite in the log below.
        const float f = std::max ((float) (sampleRate * k / fftSize), 1.0f);
        // Adds 3 dB per octave below 300 Hz. For example, 75 Hz gets 3 * log2(4) = 6 dB, and 300
        // Hz and above get 0.
        bassTiltDb[(size_t) k] = f < 300.0f ? 3.0f * std::log2 (300.0f / f) : 0.0f;
    }

    bassSeriesCount = {};
    bassSeries = {};
    previousBassPitches = {};
    bassPeakCount = 0;
    bassRingDiffers = 0;
    bassPhase = 0;
    bassFrameCounter = 0;
}

void HushwardenEngine::allocateUnmaskBuffers()
{
    const auto c = (size_t) binCount;
    const double fs = sampleRate;
    const double binWidth = fs / fftSize;  // Hz per bin

    keySideRing.assign ((size_t) frameSize, 0.0f);
    keyUnmaskFftWork.assign (2 * (size_t) fftSize, 0.0f);
    for (auto* v : { &keyPower, &rowPower, &keyCutDb, &zoneFrac })
        v->assign (c, 0.0f);
    binEmphasis.assign (c, 1.0f);
    zoneIndex.assign (c, 0);

    // A huge zero run marks the key side as long silent from the start.
    keySideZeroRun = 1 << 30;
    keyZoneSmoothed.fill (0.0f);
    keyZoneDb.fill (-300.0f);
    keyZoneWeight.fill (0.0f);
    keyPeakDb = -300.0f;
    rowZoneSmoothed = {};
    rowZoneCutDb = {};
    keyCutLowDb.fill (0.0f);
    keyCutActive = unmaskActive = 0;

    keyZoneFallCoeff = hopCoefficient (0.06f);
    rowZoneFallCoeff = hopCoefficient (0.03f);

    double windowPower = 0.0;
    for (float w : window)
        windowPower += (double) w * w;
    // This is the power of a full-scale sine through this window and transform size, in dB, used
    // as the reference for key levels.
    keyWindowPowerDb = (float) (10.0 * std::log10 (std::max (fftSize * 0.25 * windowPower, 1e-30)));

    // Zones one ERB apart (at least 4 bins) from 40 Hz up to 20 kHz or the analysed range.
    int n = 0;
    double h = 40.0 / binWidth;
    const double top = std::min ((double) analysedBins - 2.0, 20000.0 / binWidth);
    zoneCenter.fill (0.0);
    while (h <= top && n < zoneLimit)
    {
        zoneCenter[(size_t) n++] = h;
        // Uses the ERB-number scale 21.4 log10(0.00437 f + 1) and inverts it one ERB higher to get
        // the next centre. For example, at 48 kHz with 2048 bins the bin width is 23.44 Hz and the
        // first centre is 1.71 bins. One ERB up is 70.6 Hz, or 3.01 bins, so the 4-bin minimum
        // wins and the next centre is 5.71 bins.
        const double erbRate = 21.4 * std::log10 (0.00437 * h * binWidth + 1.0);
        h = std::max (h + 4.0, (std::pow (10.0, (erbRate + 1.0) / 21.4) - 1.0) / 0.00437 / binWidth);
    }
    zoneCount = n;

    zoneWeight.fill (0.0f);
    for (int k = 0; k < binCount; ++k)
    {
        int j = 0;
        double fraction = 0.0;
        // With fewer than two zones every bin keeps zone 0 and fraction 0, and no zone gets
        // weight.
        if (n >= 2)
        {
            // Below the first centre a bin belongs wholly to zone 0, and above the last it belongs
            // wholly to the last zone, expressed as the last pair with fraction 1.
            if (zoneCenter[0] >= k)
            {
                j = 0;
            }
            else if (k >= zoneCenter[(size_t) n - 1])
            {
                j = n - 2;
                fraction = 1.0;
            }
            else
            {
                while (j + 1 < n - 1 && zoneCenter[(size_t) j + 1] <= k)
                    ++j;
                // Linear share toward the next zone. For example, with centres 1.71 and 5.71, bin
                // 4 gets zone 0 and fraction 0.57.
                fraction = (k - zoneCenter[(size_t) j]) / (zoneCenter[(size_t) j + 1] - zoneCenter[(size_t) j]);
            }
            // Only bins 1 to analysedBins - 1 count toward a zone's weight, so DC and bins beyond
            // the analysed range add nothing.
            if (k >= 1 && k < analysedBins)
            {
                zoneWeight[(size_t) j] += (float) (1.0 - fraction);
                zoneWeight[(size_t) j + 1] += (float) fraction;
            }
        }
        zoneIndex[(size_t) k] = j;
        zoneFrac[(size_t) k] = (float) fraction;
    }
    zoneTiltDb.fill (0.0f);
    for (int i = 0; i < n; ++i)
        zoneTiltDb[(size_t) i] =
            (float) (3.0 * std::log2 (std::max (binWidth * zoneCenter[(size_t) i], 20.0) / 1000.0));
}

void HushwardenEngine::releaseUnmaskBuffers()
{
    release (keySideRing);
    release (keyUnmaskFftWork);
    release (keyPower);
    release (rowPower);
    release (keyCutDb);
    release (binEmphasis);
    release (zoneFrac);
    release (zoneIndex);
    // The zone arrays are fixed-size and stay in place. A zero count marks them unused.
    zoneCount = 0;
    keyCutActive = unmaskActive = 0;
}

void HushwardenEngine::resetBassSeries()
{
    for (auto& ring : bassRing)
        std::fill (ring.begin(), ring.end(), 0.0f);
    bassRingPos = bassDecimCount = bassRingDiffers = bassPhase = bassFrameCounter = 0;
    bassDecimSum = {};
    bassSeriesCount = {};
    bassSeries = {};
    previousBassPitches = {};
}

void HushwardenEngine::clearLowBinStereoState() noexcept
{
    rightLowBinCoefficients = {};
    rightLowBinSmoothed = {};
    rightLowBinActive = 0;
    crossLowBinCoefficients = {};
    crossLowBinSmoothed = {};
    crossLowBinActive = 0;
}

void HushwardenEngine::reset()
{
    mixRampStarted = 0;
    for (auto& rings : channelRings)
    {
        std::fill (rings.inRing.begin(), rings.inRing.end(), 0.0f);
        std::fill (rings.outRing.begin(), rings.outRing.end(), 0.0f);
    }
    for (auto& ring : dryRing)
        std::fill (ring.begin(), ring.end(), 0.0f);

    for (auto& d : detectors)
    {
        std::fill (d.gainDb.begin(), d.gainDb.end(), 0.0f);
        d.sharpMode = 0;
        std::fill (d.previousExcess.begin(), d.previousExcess.end(), 0.0f);
        d.restTracks();
        // An empty ridgeMin, with ridge tracking off, makes this fill a no-op, so the same loop
        // serves both states.
        std::fill (d.ridgeMin.begin(), d.ridgeMin.end(), 0.0f);
        std::fill (d.detectionOffsetDb.begin(), d.detectionOffsetDb.end(), 0.0f);
        d.recentPitches = {};
        d.lowTargetDb = {};
        d.lowExcess = {};
        d.lowCoefficientsSmoothed = {};
        d.lowCoefficients = {};
        std::fill (d.gain.begin(), d.gain.end(), 1.0f);
        d.smoothingStarted = 0;
        d.levelTrackValid = d.medianValid = d.onsetValid = 0;
        d.onsetHoldOff = d.onsetArm = 0;
        std::fill (d.excessRun.begin(), d.excessRun.end(), (uint16_t) 0);
        std::fill (d.heldExcess.begin(), d.heldExcess.end(), 0.0f);
    }
    // Only these two key-detector flags restart, so the key tracks survive a reset.
    keyDetector.smoothingStarted = 0;
    keyDetector.levelTrackValid = 0;

    std::fill (keySideRing.begin(), keySideRing.end(), 0.0f);
    keySideZeroRun = 1 << 30;
    keyZoneSmoothed.fill (0.0f);
    rowZoneSmoothed = {};
    keyPeakDb = -300.0f;

    resumeFadeCount = 0;
    idle = 0;
    for (auto& ring : rebuildRing)
        std::fill (ring.begin(), ring.end(), 0.0f);
    resumeFadeLen = resumeFadeLength;
    rebuildPos = idleSamples = 0;
    rebuildPass = 0;
    tailState = tailFadeCount = tailSamples = 0;
    processedSinceIdle = 0;

    for (auto& channel : slidingChannels)
    {
        std::fill (channel.ring.begin(), channel.ring.end(), 0.0f);
        channel.acc = {};
    }
    // binPhase is cleared together with the sliding rings, so the phases stay in step with an
    // empty ring at position 0.
    binPhase = {};
    slidingPendingCount = 0;
    slidingPos = ringPos = hopCounter = 0;

    crossDepthSmoothedA.fill (0.0f);
    crossDepthSmoothedB.fill (0.0f);
    clearLowBinStereoState();

    // Uses the same guard as applySwitches, so the bass rings are touched only once they have been
    // sized.
    if (switches.isOn (EngineSwitches::bassSeries) && bassRingLength > 0)
        resetBassSeries();
}
}  // namespace Wembrix::DSP
