// The per-block macro hand-over: the HUSHWARDEN macros into engine parameters, the sharpness and
// transient tables when their knob moved, and the carrying of the detectors' state from one
// stereo layout to another so that a STEREO change neither releases nor jumps the cuts.
#include "engine/DetailMapping.h"
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/MacroCurves.h"
#include "engine/SharedCurves.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// These are the stereoModeValue indices, and setParameters clamps stereoModeValue to this range.
constexpr int linkMode = 0, splitMode = 1, midSideMode = 2;

template <typename T>
void copySameSize (std::vector<T>& to, const std::vector<T>& from)
{
    // If the sizes differ, for example when one vector has not been allocated yet, the target is
    // left untouched.
    if (to.size() == from.size())
        std::copy (from.begin(), from.end(), to.begin());
}

// Both containers take the element-wise minimum (deeper cut) or maximum of the two.
template <typename Container>
void mergeBoth (Container& a, Container& b, bool takeMinimum)
{
    if (a.size() != b.size())
        return;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto v = takeMinimum ? std::min (a[i], b[i]) : std::max (a[i], b[i]);
        // Both sides get the same value. For example, with takeMinimum a = -6 and b = -9 both
        // become -9.
        a[i] = b[i] = v;
    }
}

// A low-bin coefficient seen through a per-channel band mask.
float maskedCoefficient (float c, float w)
{
    // A weight of 1 leaves c as it is, and a weight of 0 or a non-positive c gives 0.
    if (w >= 1.0f)
        return c;
    if (w <= 0.0f || c <= 0.0f)
        return 0.0f;
    // The weight acts as an exponent on what c leaves, so w = 1 reproduces c. For example, c =
    // 0.75 and w = 0.5 give 1 - 0.25^0.5 = 0.5. The 1e-6 floor keeps the power finite for c of 1
    // or more.
    return 1.0f - std::pow (std::max (1.0f - c, 0.000001f), w);
}

// The 2 x 2 low-bin coefficient matrix of one sliding bin: [[c0, g], [f, c1]].
struct PairMatrix
{
    float c0 = 0.0f, g = 0.0f, f = 0.0f, c1 = 0.0f;

    // Into or out of the mid-side domain: H A H with H = sqrt(1/2) [[1, 1], [1, -1]].
    PairMatrix rotated() const
    {
        // H is its own inverse, so one rotation serves both directions. A diagonal matrix with c0
        // = c1 = c and no cross terms stays unchanged, while c0 = 1 and c1 = 0 turns into 0.5
        // everywhere.
        return { (c0 + g + f + c1) * 0.5f, (c0 - g + f - c1) * 0.5f, (c0 + g - f - c1) * 0.5f,
                 (c0 - g - f + c1) * 0.5f };
    }
};
}  // namespace

void HushwardenEngine::setParameters (float amountValue, float sharpnessValue, float sensitivityValue, float mixValue,
                                      float transientsValue, int stereoModeValue, float maxCut, float focusValue,
                                      float attack, float release, int mode)
{
    // Any positive mode selects HARD (index 1).
    modeIndex = mode > 0 ? 1 : 0;
    hardMode = modeIndex != 0 ? 1 : 0;

    // A NaN argument here and below leaves the stored value as it was.
    if (! std::isnan (maxCut))
    {
        const float cut = normalizedToCeilingDb (maxCut);
        pictureCutDb = cut;
        // The per-bin cut limits are rebuilt only when the converted ceiling actually moved, while
        // pictureCutDb is written on every call.
        if (cut != maxCutDb)
        {
            maxCutDb = cut;
            updateCutLimits();
        }
    }

    if (! std::isnan (focusValue))
        focus = focusFromNormalized (focusValue);
    if (! std::isnan (attack))
        attackSeconds = attackSecondsFromNormalized (attack);
    if (! std::isnan (release))
        releaseSeconds = releaseTimeFromNormalized (release);

    if (! std::isnan (amountValue))
        amount = limit (amountValue, 0.0f, 1.0f);
    // This runs even when amount is NaN, because modeIndex may have changed, and the predictable
    // HARD curve depends on it.
    updateHardAmount();

    if (! std::isnan (mixValue))
        mixTarget = limit (mixValue, 0.0f, 1.0f);
    if (! std::isnan (sensitivityValue))
        sensitivityDb = normalizedToSensitivityDb (sensitivityValue);

    if (! std::isnan (sharpnessValue))
    {
        const float s = limit (sharpnessValue, 0.0f, 1.0f);
        // Moves of 0.0005 or less are ignored, so small knob jitter does not rebuild the sharpness
        // and resolution tables.
        if (std::abs (s - sharpness) > 0.0005f)
        {
            sharpness = s;
            updateSharpnessDerived();
            updateResolution();
        }
    }

    if (! std::isnan (transientsValue) && std::abs (transientsValue - transients) > 0.0005f)
    {
        transients = limit (transientsValue, 0.0f, 1.0f);
        transientCoeff = transientCoefficient (transients, sampleRate, hopSize);
    }

    const int nextMode = limit (stereoModeValue, linkMode, midSideMode);
    // The transfer must run before stereoMode is overwritten, since it is told which layout the
    // detectors' state currently belongs to.
    if (nextMode != stereoMode)
        transferStereoState (stereoMode, nextMode);
    stereoMode = nextMode;

    attackCoeff = hopCoefficient (attackSeconds);
    releaseCoeff = hopCoefficient (releaseSeconds);
    // This runs every block, but timeTiltTable's cache returns early unless a tilt or a time
    // changed.
    updateTimeTilts();
}

float HushwardenEngine::hopCoefficient (float seconds) const
{
    // Before a sample rate is known, 48 kHz stands in so the division stays finite. For example,
    // with a hop of 512, 0.1 s gives exp(-512 / 4800) ≈ 0.899.
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    return std::exp ((float) -hopSize / (float) ((double) seconds * fs));
}

void HushwardenEngine::updateSharpnessDerived()
{
    const float s = limit (sharpness, 0.0f, 1.0f);
    // detailToWidth's result is floored at minimumDetectWidth.
    detectWidth = std::max (detailToWidth (s), minimumDetectWidth);
    sharpLocalExponent = sharpnessCurveAt (s);
    sharpnessCurve = sharpnessCurveAt (s);
    sharpWidthScale = sharpWidthScaleAt (s);
    sharpLowBoost = sharpLowBoostAt (s);
    // The slope ramps from 0 at s = 0.85 to 1 at s = 1, and it is used only while the curve
    // exceeds 1.
    sharpSlope = sharpnessCurve > 1.0f ? (s - 0.85f) / 0.15f : 0.0f;
    // This is 0 when the low boost is 0.
    sharpLowBoostExp = std::exp2 (sharpLowBoost) - 1.0f;
    updateSharpnessCurves();
    const auto bins = std::min ((size_t) analysedBins, binSmoothing.size());
    for (size_t k = 0; k < bins; ++k)
        binSmoothing[k] = std::exp (-1.0f / std::max ((float) k * detectWidth, 1.0f));
}

void HushwardenEngine::transferStereoState (int from, int to)
{
    auto& d0 = detectors[0];
    auto& d1 = detectors[1];

    // 1. With the routing contract, the low-bin state of both channels is captured as matrices.
    const bool capture = switches.isOn (EngineSwitches::routingContract) && stereoInput != 0;
    std::array<PairMatrix, lowBinCount> smoothed {}, targets {};
    if (capture)
    {
        // In LINK, the right diagonal is the right channel's own set while it is active, otherwise
        // detector 0's set.
        const bool rightOwn = from == linkMode && rightLowBinActive != 0;
        for (size_t i = 0; i < (size_t) lowBinCount; ++i)
        {
            const bool cross = crossLowBinActive != 0;
            smoothed[i] = { d0.lowCoefficientsSmoothed[i], cross ? crossLowBinSmoothed[0][i] : 0.0f,
                            cross ? crossLowBinSmoothed[1][i] : 0.0f,
                            from != linkMode ? d1.lowCoefficientsSmoothed[i]
                                             : (rightOwn ? rightLowBinSmoothed[i] : d0.lowCoefficientsSmoothed[i]) };
            targets[i] = { d0.lowCoefficients[i], cross ? crossLowBinCoefficients[0][i] : 0.0f,
                           cross ? crossLowBinCoefficients[1][i] : 0.0f,
                           from != linkMode ? d1.lowCoefficients[i]
                                            : (rightOwn ? rightLowBinCoefficients[i] : d0.lowCoefficients[i]) };
        }
    }

    // This is set only when leaving SPLIT or MID-SIDE for LINK or SPLIT, with work bands active,
    // either switch on, and a left or right band mask in use.
    const bool perChannelMasks = (from == splitMode || from == midSideMode) && (to == linkMode || to == splitMode)
        && workBandsActive != 0
        && (switches.isOn (EngineSwitches::routingContract) || switches.isOn (EngineSwitches::bankOwnTargets))
        && (bandMaskActive[maskLeft] != 0 || bandMaskActive[maskRight] != 0);

    // 2. From LINK both channels start from the linked state; otherwise the deeper cut wins.
    if (from == linkMode)
    {
        // Each vector is copied only where the sizes match, so detector 1 starts as a copy of the
        // linked detector.
        copySameSize (d1.ridgeMin, d0.ridgeMin);
        copySameSize (d1.gainDb, d0.gainDb);
        copySameSize (d1.sharpState, d0.sharpState);
        d1.sharpMode = d0.sharpMode;
        copySameSize (d1.previousExcess, d0.previousExcess);
        copySameSize (d1.gain, d0.gain);
        copySameSize (d1.levelDb, d0.levelDb);
        copySameSize (d1.detectionOffsetDb, d0.detectionOffsetDb);
        copySameSize (d1.heldExcess, d0.heldExcess);
        copySameSize (d1.excessRun, d0.excessRun);
        d1.recentPitches = d0.recentPitches;
        d1.lowTargetDb = d0.lowTargetDb;
        d1.lowExcess = d0.lowExcess;
        d1.lowCoefficientsSmoothed = d0.lowCoefficientsSmoothed;
        d1.lowCoefficients = d0.lowCoefficients;
        d1.lowResponseDb = d0.lowResponseDb;
        d1.tracks = d0.tracks;
        d1.smoothingStarted = d0.smoothingStarted;
        d1.levelTrackDb = d0.levelTrackDb;
        d1.levelTrackValid = d0.levelTrackValid;
        d1.onsetHoldHops = d0.onsetHoldHops;
        d1.lastMedianDb = d0.lastMedianDb;
        d1.medianValid = d0.medianValid;
        d1.onsetSlow = d0.onsetSlow;
        d1.onsetFast = d0.onsetFast;
        d1.onsetValid = d0.onsetValid;
        d1.onsetHoldOff = d0.onsetHoldOff;
        d1.onsetArm = d0.onsetArm;
        d1.onsetBandCount = d0.onsetBandCount;
        d1.onsetBandRef = d0.onsetBandRef;
    }
    else
    {
        // A sharpness mode smooths the cut in sharpState: it moves with the cut, or the first hop
        // after the change would start that row's cut again from its own state.
        if (d0.sharpMode != d1.sharpMode)
        {
            // The detector that was not in a sharpness mode seeds its sharpState from its current
            // gainDb, and then both detectors run in the mode.
            auto& entering = d0.sharpMode == 0 ? d0 : d1;
            copySameSize (entering.sharpState, entering.gainDb);
            d0.sharpMode = d1.sharpMode = 1;
        }
        // Gains, targets and responses take the deeper (lower) value, while excess, ridge and run
        // state take the larger. For example, gainDb values of -4 and -7 both become -7.
        mergeBoth (d0.sharpState, d1.sharpState, true);
        mergeBoth (d0.gainDb, d1.gainDb, true);
        mergeBoth (d0.gain, d1.gain, true);
        mergeBoth (d0.lowTargetDb, d1.lowTargetDb, true);
        mergeBoth (d0.lowResponseDb, d1.lowResponseDb, true);
        mergeBoth (d0.previousExcess, d1.previousExcess, false);
        mergeBoth (d0.ridgeMin, d1.ridgeMin, false);
        mergeBoth (d0.lowExcess, d1.lowExcess, false);
        mergeBoth (d0.heldExcess, d1.heldExcess, false);
        mergeBoth (d0.excessRun, d1.excessRun, false);
        // When leaving SPLIT with per-channel masks, each channel keeps its own low coefficients,
        // because step 4 saves the right channel's set.
        if (! (perChannelMasks && from == splitMode))
        {
            mergeBoth (d0.lowCoefficients, d1.lowCoefficients, false);
            mergeBoth (d0.lowCoefficientsSmoothed, d1.lowCoefficientsSmoothed, false);
        }
    }

    // 3. The linked right channel's own set goes to detector 1 when splitting.
    if (rightLowBinActive != 0)
    {
        if (to == splitMode)
        {
            d1.lowCoefficientsSmoothed = rightLowBinSmoothed;
            d1.lowCoefficients = rightLowBinCoefficients;
        }
        // The flag is cleared each time it was set, and detector 1 receives the set only in SPLIT;
        // step 4 or 5 may set it again.
        rightLowBinActive = 0;
    }

    // 4. Per-channel band targets keep their own low cuts under the new layout.
    if (perChannelMasks)
    {
        if (from == splitMode)
        {
            rightLowBinSmoothed = d1.lowCoefficientsSmoothed;
            rightLowBinCoefficients = d1.lowCoefficients;
            rightLowBinActive = 1;
        }
        else
        {
            const auto& leftMask = bandMasksLow[maskLeft];
            const auto& rightMask = bandMasksLow[maskRight];
            for (size_t i = 0; i < (size_t) lowBinCount; ++i)
            {
                // The right value is computed before the left masking overwrites detector 0's
                // coefficient, because for LINK it reads that same entry.
                const float right =
                    maskedCoefficient (to == splitMode ? d1.lowCoefficients[i] : d0.lowCoefficients[i], rightMask[i]);
                d0.lowCoefficients[i] = maskedCoefficient (d0.lowCoefficients[i], leftMask[i]);
                if (to == splitMode)
                    d1.lowCoefficients[i] = right;
                else
                    rightLowBinCoefficients[i] = right;
            }
            // In LINK the right set starts from detector 0's smoothed values and is marked active.
            if (to == linkMode)
            {
                rightLowBinSmoothed = d0.lowCoefficientsSmoothed;
                rightLowBinActive = 1;
            }
            crossDepthA.fill (0.0f);
            crossDepthB.fill (0.0f);
        }
    }

    // 5. The captured matrices come back, rotated when the change crosses the mid-side domain.
    if (capture)
    {
        // A rotation is needed only when exactly one side is MID-SIDE, for example LINK to
        // MID-SIDE, but not SPLIT to LINK.
        const bool rotate = (from == midSideMode) != (to == midSideMode);
        bool rightDiffers = false, crossUsed = false;
        for (size_t i = 0; i < (size_t) lowBinCount; ++i)
        {
            const auto s = rotate ? smoothed[i].rotated() : smoothed[i];
            const auto t = rotate ? targets[i].rotated() : targets[i];
            d0.lowCoefficientsSmoothed[i] = s.c0;
            d0.lowCoefficients[i] = t.c0;
            // The second diagonal goes to detector 1, or in LINK to the right channel's own set.
            if (to != linkMode)
            {
                d1.lowCoefficientsSmoothed[i] = s.c1;
                d1.lowCoefficients[i] = t.c1;
            }
            else
            {
                rightLowBinSmoothed[i] = s.c1;
                rightLowBinCoefficients[i] = t.c1;
            }
            crossLowBinSmoothed[0][i] = s.g;
            crossLowBinSmoothed[1][i] = s.f;
            crossLowBinCoefficients[0][i] = t.g;
            crossLowBinCoefficients[1][i] = t.f;
            rightDiffers = rightDiffers || s.c1 != s.c0 || t.c1 != t.c0;
            crossUsed = crossUsed || s.g != 0.0f || s.f != 0.0f || t.g != 0.0f || t.f != 0.0f;
        }
        // In LINK, the right set stays active only if some bin's right value differs from the left
        // one.
        rightLowBinActive = (to == linkMode && rightDiffers) ? 1 : 0;
        crossLowBinActive = crossUsed ? 1 : 0;
        crossDepthA.fill (0.0f);
        crossDepthB.fill (0.0f);
        crossDepthSmoothedA.fill (0.0f);
        crossDepthSmoothedB.fill (0.0f);
    }
    else if (crossLowBinActive != 0)
    {
        // Without capture, the cross targets are zeroed, while their smoothed values and the
        // active flag are left as they were.
        for (auto& set : crossLowBinCoefficients)
            set.fill (0.0f);
    }
}
}  // namespace Wembrix::DSP
