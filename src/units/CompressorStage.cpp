// The four-model compressor stage: levels, ratio, soft knee and gain.
#include "units/CompressorStage.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP
{
namespace
{
struct ModelTimes
{
    float kneeDb, attackMs, releaseMs;
};

// Applies each model's knee and time limits to the attack and release in ms derived from the
// knobs. For an attack of 10 ms, FET gives 0.5 ms, OPTO 9 ms and BUS 15 ms, while VCA (the
// default) keeps 10 ms with a 6 dB knee.
ModelTimes timesOf (int model, float attack0, float release0)
{
    switch (model)
    {
        case CompressorStage::fet:
            return { 1.5f, limit (0.05f * attack0, 0.02f, 1.2f), limit (release0, 30.0f, 600.0f) };
        case CompressorStage::opto:
            return { 8.0f, limit (0.6f * attack0 + 3.0f, 3.0f, 40.0f), limit (release0, 80.0f, 2500.0f) };
        case CompressorStage::bus:
            return { 12.0f, limit (attack0 + 5.0f, 5.0f, 150.0f), limit (release0 + 100.0f, 100.0f, 2000.0f) };
        default: return { 6.0f, attack0, release0 };
    }
}

// exp(-samples / (seconds x rate)): the pole of a one-pole follower.
float pole (double samples, double seconds, double rate) { return (float) std::exp (-samples / (seconds * rate)); }

// Peak of the pair in dB, floored at -100 dB; silence also reads -100.
float levelDbOf (float left, float right)
{
    const float peak = std::max (std::abs (left), std::abs (right));
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}
}  // namespace

// Worked with ratio 4 and a 6 dB knee: 10 dB over gives -(10 - 2.5) = -7.5. At 0 dB over, the
// level is inside the knee, into = 3, giving -0.75 x 9 / 12 = -0.5625. At -4 dB the result is 0.
// With a 0 dB knee the middle branch never runs, so it never divides by zero.
float softKneeGainReduction (float x, float r, float w) noexcept
{
    if (x > 0.5f * w)
        return -(x - x / r);
    if (x > -0.5f * w)
    {
        const float into = x + 0.5f * w;
        return (1.0f / r - 1.0f) * into * into / (2.0f * w);
    }
    return 0.0f;
}

void CompressorStage::prepare (double fs)
{
    sampleRate = validRate (fs);
    clearDetectors();
}

void CompressorStage::clearDetectors()
{
    envDb = optoMemoryDb = -100.0f;
    lastGainDb = busPeak = meanSquare = busSlow = fetActivity = 0.0f;
}

// Ratio runs 1..20; a knob at 0.5 gives 5.75. The 2-sample poles, applied every sample, halve the
// time constant. The memory, slow, FET and RMS poles use fixed times of 2.5 s, 4 s, 0.4 s, 1.2 s,
// 80 ms and 6 ms.
void CompressorStage::configure (float threshold, float ratioKnob, float attackKnob, float releaseKnob, int modelIndex,
                                 float makeupDb)
{
    model = std::clamp (modelIndex, 0, 3);
    thresholdDb = threshold;
    ratio = 1.0f + 19.0f * ratioKnob * ratioKnob;
    makeup = dbToGain (makeupDb);
    const auto times =
        timesOf (model, 0.1f + 120.0f * attackKnob * attackKnob, 20.0f + 1200.0f * releaseKnob * releaseKnob);
    kneeDb = times.kneeDb;
    attackMs = times.attackMs;
    releaseMs = times.releaseMs;

    const double fs = sampleRate;
    attackPole = pole (1.0, attackMs * 0.001, fs);
    releasePole = pole (1.0, releaseMs * 0.001, fs);
    attackPole2 = pole (2.0, attackMs * 0.001, fs);
    releasePole2 = pole (2.0, releaseMs * 0.001, fs);
    memoryRisePole = pole (1.0, 2.5, fs);
    memoryFallPole = pole (1.0, 4.0, fs);
    slowRisePole = pole (2.0, 0.4, fs);
    slowFallPole = pole (2.0, 1.2, fs);
    fetPole = pole (1.0, 0.08, fs);
    rmsPole = pole (1.0, 0.006, fs);

    // Detector state carries over a reconfigure and is cleared only when some of it is non-finite.
    if (! allFinite (envDb, lastGainDb, busPeak, meanSquare, busSlow, optoMemoryDb, fetActivity))
        clearDetectors();
}

void CompressorStage::configureIfChanged (float threshold, float ratioKnob, float attackKnob, float releaseKnob,
                                          int modelIndex, float makeupDb)
{
    // The rate is part of the comparison, so after prepare at a new rate the next call recomputes
    // the poles even when the knobs are unchanged.
    const Inputs inputs { threshold, ratioKnob, attackKnob, releaseKnob, modelIndex, makeupDb, sampleRate };
    if (configuredOnce && inputs == lastInputs)
        return;
    configure (threshold, ratioKnob, attackKnob, releaseKnob, modelIndex, makeupDb);
    lastInputs = inputs;
    configuredOnce = true;
}

float CompressorStage::processSample (float& left, float& right)
{
    // The larger squared sample of the two drives detection for both sides, so both get the same
    // gain.
    const float p = std::max (left * left, right * right);
    switch (model)
    {
        case vca:
        {
            // VCA takes a 6 ms mean square, floored at 1e-10 (-100 dB), then runs a dB envelope
            // that picks attack or release by direction.
            meanSquare = std::max (1e-10f, p + (meanSquare - p) * rmsPole);
            const float level = 10.0f * std::log10 (meanSquare);
            envDb = level + (envDb - level) * (level > envDb ? attackPole : releasePole);
            break;
        }
        case bus:
        {
            // BUS: the power peak rises with the faster attack pole. It falls with the release
            // pole toward the larger of the slow average and the present power, so the slow
            // average (0.4 s up, 1.2 s down) sets how low the release can go.
            if (busPeak < p)
            {
                busPeak = p + (busPeak - p) * attackPole2;
            }
            else
            {
                const float q = std::max (busSlow, p);
                busPeak = q + (busPeak - q) * releasePole2;
            }
            busPeak = std::max (busPeak, 1e-10f);
            busSlow = std::max (1e-10f, p + (busSlow - p) * (p > busSlow ? slowRisePole : slowFallPole));
            // Uses 10 log10 because busPeak holds power, not amplitude.
            envDb = 10.0f * std::log10 (busPeak);
            break;
        }
        default:
        {
            const float level = levelDbOf (left, right);
            float release = releasePole;
            // OPTO stretches its release with the last gain reduction: c = reduction / 20 dB and
            // release time x (1 + 3c). So 10 dB of reduction gives c = 0.5 and 2.5 times the
            // release.
            if (model == opto)
            {
                const float c = limit (-lastGainDb / 20.0f, 0.0f, 1.0f);
                release = (float) std::exp (-1.0 / ((1.0 + 3.0 * c) * releaseMs * sampleRate / 1000.0));
            }
            if (level > envDb)
            {
                envDb = level + (envDb - level) * attackPole;
            }
            else
            {
                // OPTO's release falls no lower than its level memory, which rises over 2.5 s and
                // falls over 4 s, so long loud passages hold the envelope up.
                const float floor = model == opto ? std::max (optoMemoryDb, level) : level;
                envDb = floor + (envDb - floor) * release;
            }
            if (model == opto)
                optoMemoryDb =
                    level + (optoMemoryDb - level) * (level > optoMemoryDb ? memoryRisePole : memoryFallPole);
            break;
        }
    }

    float r = ratio;
    // FET ratio rises by up to 35 % while the previous gain reduction exceeds 1.5 dB, following
    // that with an 80 ms pole.
    if (model == fet)
    {
        const float t = -lastGainDb > 1.5f ? 1.0f : 0.0f;
        fetActivity = t + (fetActivity - t) * fetPole;
        r *= 1.0f + 0.35f * fetActivity;
    }
    // lastGainDb is read above, before this update, so OPTO and FET react to the previous sample's
    // gain.
    const float gainDb = softKneeGainReduction (envDb - thresholdDb, r, kneeDb);
    lastGainDb = gainDb;

    const float g = dbToGain (gainDb) * makeup;
    if (model == fet)
    {
        // FET drives tanh harder as reduction deepens and scales the result back: at 12 dB of
        // reduction h = 0.5, so drive is x 1.5 and output / 1.3.
        const float h = limit (-gainDb / 24.0f, 0.0f, 1.0f);
        left = std::tanh (g * left * (1.0f + h)) / (1.0f + 0.6f * h);
        right = std::tanh (g * right * (1.0f + h)) / (1.0f + 0.6f * h);
    }
    else
    {
        left *= g;
        right *= g;
    }
    return gainDb;
}
}  // namespace Wembrix::DSP
