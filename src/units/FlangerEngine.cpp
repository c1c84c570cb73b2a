// FLANGER processing.
#include "units/FlangerEngine.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// The stage count given to the bucket-brigade filter design.
constexpr int bucketBrigadeStages = 512;
}

int flangerModelOf (float x) noexcept { return choiceIndex (x, 3); }

// At 48 kHz this gives 120 samples.
int flangerTapeSpan (double fs) noexcept { return (int) std::lround (validRate (fs) * 0.0025); }

double flangerDelayMs (int model, double position, double fs) noexcept
{
    fs = validRate (fs);
    // Two samples expressed in ms, about 0.0417 ms at 48 kHz.
    const double d2 = 2000.0 / fs;
    if (model == FlangerEngine::TAPE)
        return flangerTapeSpan (fs) * 1000.0 / fs * 2.0 * (1.0 - position) + d2;
    const double shortest = (model == FlangerEngine::BBD ? (double) 0.39f : (double) 0.35f) + d2;
    const double longest = (model == FlangerEngine::BBD ? 14.0 : 8.0) + d2;
    // The reciprocal is interpolated: position 0 gives longest and 1 gives shortest. For example,
    // CLEAN at 48 kHz and position 0.5 gives 1 / (2.4287 x 0.5 + 0.1244), about 0.747 ms.
    return 1.0 / ((1.0 / shortest - 1.0 / longest) * position + 1.0 / longest);
}

void FlangerEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    // Wrapping uses & with length - 1, which needs a power-of-two length. The line holds 14 ms
    // plus 10 samples.
    const int length = lineLengthFor (10 + (int) (0.014 * sampleRate));
    const int dryLength = lineLengthFor (flangerTapeSpan (sampleRate) + 6);
    for (auto& line : lines)
        line.assign ((size_t) length, 0.0f);
    for (auto& line : dryLines)
        line.assign ((size_t) dryLength, 0.0f);
    lineMask = length - 1;
    dryMask = dryLength - 1;
    // A one-pole coefficient with a 2 ms time constant, about 0.0104 at 48 kHz.
    smoothing = (float) (1.0 - std::exp (-1.0 / ((double) 0.002f * sampleRate)));
    clear();
}

void FlangerEngine::clear() noexcept
{
    for (auto* group : { &lines, &dryLines })
        for (auto& line : *group)
            std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    lfoPhase = 0.0;
    for (auto& c : channels)
    {
        // Resets delay and smoothedLfo to -1, marking them unset, then prepares the level
        // followers again.
        c = Channel {};
        c.compander.prepare (sampleRate);
        c.expander.prepare (sampleRate);
    }
}

void FlangerEngine::process (UnitChunk& c, int modelChoice) noexcept
{
    model = std::clamp (modelChoice, 0, 2);
    // RATE runs from 0.02 to 3.02 Hz. FBK is 0 at the macro's middle and reaches +-0.92.
    rate = limit (3.0f * clamp01 (c.macro (0)) + 0.02f, 0.01f, 8.0f);
    depth = clamp01 (c.macro (1));
    feedback = limit ((c.macro (2) - 0.5f) * 1.84f, -0.92f, 0.92f);
    // A MIX of 0.001 or less snaps to 0, so only the dry signal is heard.
    mix = c.macro (3) <= 0.001f ? 0.0f : clamp01 (c.macro (3));
    manual = clamp01 (c.macro (5));
    process (c.left, c.stereo ? c.right : nullptr, c.numSamples);
}

void FlangerEngine::process (float* left, float* right, int n) noexcept
{
    if (lines[0].empty() || dryLines[0].empty())
        return;
    // Any non-finite state found before the block makes it start from silence.
    bool finite = std::isfinite (lfoPhase);
    for (const auto& c : channels)
        finite = finite && std::isfinite (c.delay + c.smoothedLfo + c.lastWet + c.compander.level + c.expander.level)
            && c.input.finite() && c.output.finite();
    if (! finite)
        clear();

    const double fs = sampleRate;
    const int dryDelay = flangerTapeSpan (fs) + 2;
    const int channelCount = right != nullptr ? 2 : 1;
    bool wentBad = false;
    // The BBD filters are redesigned once per 16 samples from each channel's current delay. An
    // unset delay uses the mid-sweep value.
    for (int begin = 0; begin < n; begin += 16)
    {
        const int end = std::min (begin + 16, n);
        if (model == BBD)
            for (auto& c : channels)
            {
                const double seconds = c.delay < 0.0 ? flangerDelayMs (BBD, 0.5, fs) * 0.001 : c.delay / fs;
                c.input.design (bucketBrigadeStages, seconds, fs);
                c.output.design (bucketBrigadeStages, seconds, fs);
            }

        for (int i = begin; i < end; ++i)
        {
            lfoPhase += rate / fs;
            lfoPhase -= std::floor (lfoPhase);
            for (int ch = 0; ch < channelCount; ++ch)
            {
                auto& c = channels[(size_t) ch];
                float* io = ch == 0 ? left : right;
                double phase = lfoPhase + (ch == 1 ? 0.25 : 0.0);
                phase -= std::floor (phase);
                // A triangle over 0 .. 1 .. 0. The right channel lags it by a quarter cycle.
                const double t = 1.0 - std::abs (2.0 * phase - 1.0);
                c.smoothedLfo = c.smoothedLfo < 0.0 ? t : c.smoothedLfo + (t - c.smoothedLfo) * smoothing;
                const double position = manual * (1.0 - depth) + depth * c.smoothedLfo;
                c.delay = flangerDelayMs (model, position, fs) * 0.001 * fs;

                const float x = io[i];
                const float f = limit (c.lastWet, -1.0f, 1.0f);
                // The feedback is limited to +-1 and soft-clipped by f - f^3 / 3, so f = 1 feeds
                // back 0.667.
                float v = x + feedback * (f - f * f * f * 0.33333334f);
                if (model == BBD)
                    v = c.input.process (v / std::sqrt (std::max (c.compander.follow (std::abs (v)), 0.001f)));
                auto& line = lines[(size_t) ch];
                line[(size_t) writeIndex] = v;

                float w = readCatmullRom (line, lineMask, writeIndex, c.delay);
                if (model == BBD)
                {
                    w = c.output.process (w);
                    w *= std::max (c.expander.follow (std::abs (w)), 0.0316f);
                }
                if (! std::isfinite (w))
                {
                    w = 0.0f;
                    wentBad = true;
                }
                c.lastWet = w;

                // The dry line runs in every model, so that switching to TAPE plays no stale input.
                auto& dry = dryLines[(size_t) ch];
                dry[(size_t) (writeIndex & dryMask)] = x;
                if (model == TAPE)
                {
                    const float D = dry[(size_t) ((writeIndex - dryDelay) & dryMask)];
                    // Mix 0.5 gives (D - w) / 2: the wet path is inverted against the delayed dry.
                    io[i] = D + mix * (-w - D);
                }
                else
                {
                    io[i] = x + mix * (w - x);
                }
            }
            // The write index is shared, and it advances once per sample after both channels.
            writeIndex = (writeIndex + 1) & lineMask;
        }
    }
    if (wentBad)
        clear();  // a line gone bad starts over from silence
}
}  // namespace Wembrix::DSP
