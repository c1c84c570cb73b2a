// The reverb's plate tank.
#include "units/ReverbPlateTank.h"

#include "engine/EngineMath.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Line lengths and taps are given at this rate and scaled by fs / 29761.
constexpr double layoutRate = 29761.0;
constexpr int diffuserLengths[8] = { 142, 107, 379, 277, 191, 89, 457, 331 };
constexpr int tapPositions[7] = { 266, 2974, 1913, 1996, 1990, 187, 1066 };
// The random-hold period in seconds for each half.
constexpr double holdPeriods[2] = { 0.83, 1.02 };

// The lengths of one half's modulated allpass, first delay, fixed allpass and second delay, in
// samples at the layout rate.
struct HalfLayout
{
    int modulated, delay1, allpass2, delay2;
};
constexpr HalfLayout halfLayouts[2] = { { 672, 4453, 1800, 3720 }, { 908, 4217, 2656, 3163 } };

// Scaled lengths never fall below 4 samples.
int scaled (int n, double b) { return std::max (4, (int) std::lround (n * b)); }

// The offset is clamped to 1..length-1, so every tap reads a sample that has been written.
float offsetRead (const ReverbLine& line, int offset) { return line.at (std::clamp (offset, 1, line.length() - 1)); }
}  // namespace

ReverbLineBank::Coefficients ReverbLineBank::coefficients() const noexcept
{
    Coefficients c {};
    // Feedback runs from 0.2 to 0.9925 over DECAY.
    c.g = 0.2f + 0.7925f * values.decay;
    c.k = limit (c.g + 0.15f, 0.25f, 0.5f);
    // The low gain is g^(1/low), so a factor above 1 brings it toward 1. Example: g 0.596 with low
    // 2 gives about 0.772.
    c.gLow = std::pow (c.g, 1.0f / std::max (values.low, 0.05f));
    const float q = limit (1.0f - 0.9f * values.high, 0.05f, 1.0f);
    // HIGH 1 makes q = 0.1, so the high band decays with g^10.
    c.gHigh = std::pow (c.g, 1.0f / std::max (q, 0.05f));
    // The input band-limit falls from 9200 Hz to 1200 Hz as HIGH rises.
    c.bandWidth = onePoleCoefficient20 (1200.0 + 8000.0 * (1.0 - (double) values.high), sampleRate);
    c.c250 = onePoleCoefficient20 (250.0, sampleRate);
    c.c3500 = onePoleCoefficient20 (3500.0, sampleRate);
    constexpr float shares[8] = { 0.75f, 0.75f, 0.625f, 0.625f, 0.7f, 0.7f, 0.58f, 0.58f };
    for (size_t i = 0; i < 8; ++i)
        c.diffusers[i] = shares[i] * values.diffusion;
    // SIZE sets the fraction 0.35..1 of each delay length that is read.
    c.sizeScale = 0.35 + 0.65 * (double) values.size;
    // At 48000 and MOD 1, the modulated read swings by up to 76.8 samples.
    c.excursion = 0.0016 * sampleRate * (double) values.modulation;
    return c;
}

void ReverbLineBank::prepareBanks (double fs)
{
    sampleRate = fs > 0.0 ? fs : 48000.0;
    const double b = sampleRate / layoutRate;
    for (size_t i = 0; i < 8; ++i)
        inputDiffusers[i].allocate (scaled (diffuserLengths[i], b));
    // At 48000, b is 1.613 and the headroom is 104 samples, more than the largest excursion of
    // 0.0016 fs.
    const int headroom = 8 + (int) (59.522 * b);
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& layout = halfLayouts[i];
        auto& half = halves[i];
        half.nominal = scaled (layout.modulated, b);
        half.modulated.allocate (std::max (4, scaled (layout.modulated, b) + headroom));
        half.delay1.allocate (scaled (layout.delay1, b));
        half.allpass2.allocate (scaled (layout.allpass2, b));
        half.delay2.allocate (scaled (layout.delay2, b));
    }
    for (size_t i = 0; i < 7; ++i)
        taps[i] = scaled (tapPositions[i], b);
    // A fixed seed makes the tank's modulation repeat after every prepare.
    random.setSeed (20250817);
    resetSubFilters();
}

void ReverbLineBank::resetSubFilters() noexcept
{
    for (auto& line : inputDiffusers)
        line.clear();
    for (size_t i = 0; i < 2; ++i)
    {
        auto& half = halves[i];
        for (auto* line : { &half.modulated, &half.delay1, &half.allpass2, &half.delay2 })
            line->clear();
        half.low250 = half.low3500 = 0.0f;
        half.smoothed = half.target = 0.0f;
        half.counter = 0.0;
        // The hold periods are restored so both halves restart in step after a reset.
        half.period = holdPeriods[i];
    }
    bandWidthState = 0.0f;
}

void ReverbLineBank::processTank (juce::AudioBuffer<float>& wet) noexcept
{
    const int n = wet.getNumSamples();
    if (n < 1 || wet.getNumChannels() < 1 || ! prepared())
        return;
    float* left = wet.getWritePointer (0);
    float* right = wet.getNumChannels() > 1 ? wet.getWritePointer (1) : nullptr;
    const auto c = coefficients();
    const double counterStep = 1.0 / sampleRate;
    const float width = values.width;

    for (int i = 0; i < n; ++i)
    {
        // The tank runs on the average of both channels, or on channel 0 alone.
        const float x = right != nullptr ? 0.5f * (left[i] + right[i]) : left[i];
        bandWidthState += (x - bandWidthState) * c.bandWidth;
        float diffused = bandWidthState;
        for (size_t k = 0; k < 8; ++k)
            diffused = inputDiffusers[k].diffuse (diffused, c.diffusers[k]);
        // Half of the diffused input is added to each half's feedback below.
        const float s = 0.5f * diffused;

        for (size_t h = 0; h < 2; ++h)
        {
            auto& half = halves[h];
            // Each half takes the other half's output from the previous sample, which closes the
            // loop through both halves.
            const float input = crossFeed[1 - h];

            half.counter += counterStep;
            if (half.counter >= half.period)
            {
                half.target = bipolar (random.nextFloat());
                half.counter = 0.0;
            }
            // The random target is approached by 0.0005 per sample, a slow wander rather than
            // steps.
            half.smoothed += (half.target - half.smoothed) * 0.0005f;

            // Example at 48000 with SIZE 0.5: nominal 1084 times 0.675 gives about 732 samples
            // before modulation. The clamp keeps the read 3 samples clear of the newest sample and
            // 4 from the oldest.
            const double d = limit ((double) half.smoothed * c.excursion + c.sizeScale * half.nominal, 3.0,
                                    (double) (half.modulated.length() - 4));
            const float v = half.modulated.atFraction (d);
            const float w = input - c.k * v;
            half.modulated.push (w);
            const float a = v + c.k * w;

            // The delay is read before the push, at the SIZE fraction of its length.
            const float p = offsetRead (half.delay1, (int) (half.delay1.length() * c.sizeScale));
            half.delay1.push (a);

            half.low250 += (p - half.low250) * c.c250;
            half.low3500 += (p - half.low3500) * c.c3500;
            // These are the network's three-band gains: mid takes g, with gLow below 250 Hz and
            // gHigh above 3500 Hz.
            const float damped =
                (half.low3500 - half.low250) * c.g + half.low250 * c.gLow + (p - half.low3500) * c.gHigh;

            // The fixed allpass with coefficient 0.5 reads its oldest sample before the push.
            const float z = half.allpass2.data[(size_t) half.allpass2.write];
            const float w2 = damped + 0.5f * z;
            half.allpass2.push (w2);
            const float a2 = z - 0.5f * w2;

            const float o = offsetRead (half.delay2, (int) (half.delay2.length() * c.sizeScale));
            half.delay2.push (a2);
            halfOutput[h] = o;
        }
        // These feed the halves on the next sample, not this one.
        crossFeed[0] = s + halfOutput[0];
        crossFeed[1] = s + halfOutput[1];

        const auto& h0 = halves[0];
        const auto& h1 = halves[1];
        // Each side sums seven fixed taps, mostly from the opposite half. Right mirrors left with
        // the halves swapped.
        const float yL = offsetRead (h1.delay1, taps[0]) + offsetRead (h1.delay1, taps[1])
            - offsetRead (h1.allpass2, taps[2]) + offsetRead (h1.delay2, taps[3]) - offsetRead (h0.delay1, taps[4])
            - offsetRead (h0.allpass2, taps[5]) - offsetRead (h0.delay2, taps[6]);
        const float yR = offsetRead (h0.delay1, taps[0]) + offsetRead (h0.delay1, taps[1])
            - offsetRead (h0.allpass2, taps[2]) + offsetRead (h0.delay2, taps[3]) - offsetRead (h1.delay1, taps[4])
            - offsetRead (h1.allpass2, taps[5]) - offsetRead (h1.delay2, taps[6]);
        const float mid = 0.3f * (yL + yR) / 2.0f;
        // A 0.3 output scale, with WIDTH on the side only, as in the network.
        const float side = 0.3f * (yL - yR) / 2.0f * width;
        left[i] = finiteOr (mid + side, 0.0f);
        if (right != nullptr)
            right[i] = finiteOr (mid - side, 0.0f);
    }
    // Recovery runs once per block, after the last sample.
    recoverIfNotFinite();
}

void ReverbLineBank::recoverIfNotFinite() noexcept
{
    // Only a non-finite feedback value clears its half's cross feed and output, but any such value
    // resets every line and filter.
    const bool bad[2] = { ! std::isfinite (crossFeed[0]), ! std::isfinite (crossFeed[1]) };
    if (! bad[0] && ! bad[1])
        return;
    for (size_t i = 0; i < 2; ++i)
        if (bad[i])
            crossFeed[i] = halfOutput[i] = 0.0f;
    resetSubFilters();
}
}  // namespace Wembrix::DSP
