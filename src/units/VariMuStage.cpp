// The vari-mu stage: detector, ratio that grows through the threshold, slow recovery, tube.
#include "units/VariMuStage.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
namespace
{
// One-pole smoothing coefficient exp(-1 / (ms · rate / 1000)); for example 10 ms at 48000 Hz gives
// exp(-1/480) ≈ 0.9979, and a value nearer 1 tracks more slowly.
float pole (float ms, double rate) { return (float) std::exp (-1.0 / (ms * rate * 0.001)); }

float tubeShape (float a, float t)
{
    // Negative samples see only 55% of the drive, so the curve is asymmetric; the divisor by 1 +
    // 0.7·tc pulls the level back as drive rises, e.g. a = 0.5, t = 0.1 gives tanh(0.55) / 1.07 ≈
    // 0.468.
    const float tc = a < 0.0f ? t * 0.55f : t;
    return std::tanh (a * (1.0f + tc)) / (1.0f + 0.7f * tc);
}
}  // namespace

void VariMuStage::prepare (double fs)
{
    sampleRate = validRate (fs);
    clearDetector();
}

void VariMuStage::clearDetector()
{
    // -100 dB is the same floor processSample clamps its level to, so a cleared detector reads as
    // silence.
    detectorDb = -100.0f;
    targetGainDb = smoothGainDb = 0.0f;
}

void VariMuStage::configure (float threshold, float ratioKnob, float attackKnob, float releaseKnob, float tubeDrive,
                             float makeupDb)
{
    thresholdDb = threshold;
    // Squared knob: 0.5 gives 2 + 10 · 0.25 = 4.5.
    ratio = 2.0f + 10.0f * ratioKnob * ratioKnob;
    const float attackMs = limit (1.0f + 110.0f * attackKnob * attackKnob, 1.0f, 120.0f);
    releaseMs = limit (60.0f + 400.0f * releaseKnob, 60.0f, 900.0f);
    recoverMs = limit (800.0f + 6000.0f * releaseKnob, 600.0f, 8000.0f);
    tube = limit (tubeDrive, 0.0f, 1.0f);
    makeup = dbToGain (makeupDb);
    attackPole = pole (attackMs, sampleRate);
    releasePole = pole (releaseMs, sampleRate);
    recoverPole = pole (recoverMs, sampleRate);
    // A non-finite detector or gain would be fed back into every later sample by the one-pole
    // recursions, so the state is reset instead.
    if (! allFinite (detectorDb, targetGainDb, smoothGainDb))
        clearDetector();
}

float VariMuStage::processSample (float& left, float& right)
{
    const float peak = std::max (std::abs (left), std::abs (right));
    // Silence is mapped straight to the floor so log10 is never called with 0.
    const float level = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    // Rising levels use the attack pole and falling ones the release pole.
    detectorDb = level + (detectorDb - level) * (level > detectorDb ? attackPole : releasePole);

    const float over = detectorDb - thresholdDb;
    // Forty dB or more below threshold, the reduction is taken as none without evaluating the
    // exponential.
    if (over <= -40.0f)
    {
        targetGainDb = 0.0f;
    }
    else
    {
        // Logistic weight with a 7 dB scale, 0.5 at threshold, so the effective ratio 1 + (ratio -
        // 1)·s grows through the knee: ratio 4 at 10 dB over gives s ≈ 0.807, effective ratio ≈
        // 3.42 and a target of about -7.1 dB.
        const float s = 1.0f / (1.0f + std::exp (-over / 7.0f));
        // Below threshold o is 0, so the target stays 0 dB whatever s is.
        const float o = std::max (over, 0.0f);
        targetGainDb = -(o - o / (1.0f + (ratio - 1.0f) * s));
    }
    smoothGainDb = targetGainDb + (smoothGainDb - targetGainDb) * recoverPole;
    // Half of the applied reduction follows the detector directly and half recovers on the slow
    // recovery pole.
    const float gainDb = 0.5f * (targetGainDb + smoothGainDb);
    const float g = dbToGain (gainDb) * makeup;

    const float t = 0.1f + 0.35f * tube;
    left = tubeShape (g * left, t);
    right = tubeShape (g * right, t);
    // The returned dB excludes makeup and the tube stage.
    return gainDb;
}
}  // namespace Wembrix::DSP
