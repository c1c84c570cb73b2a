// The BOOMRIG chunk engine: the signal chain of one chunk at the engine rate, from the sanitised
// input through both strips, the trims, tone EQ, tanh shaper, tail and PUNCH stages, the GLUE 0
// fade, MIX against the phase-matched reference, and the unit's own delta.
#include "units/BoomrigEngine.h"
#include "units/BoomrigEq.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Wembrix::DSP
{
namespace
{
// Written as a negation so that NaN, which fails every comparison, also counts as out of range.
bool outOfRange (float x) noexcept { return ! (std::abs (x) <= 10000.0f); }

// Infinity and NaN have all exponent bits set.
bool exponentAllOnes (float x) noexcept { return (std::bit_cast<uint32_t> (x) & 0x7f800000u) == 0x7f800000u; }

// Returns dB with a floor of -100, which also covers a silent chunk.
float levelDb (float peak) noexcept { return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f; }
}  // namespace

// The order of the numbered steps matters. The strips read the reference before it is
// phase-aligned, the fade runs before PUNCH, and MIX uses a fade curve stored during step 16.
void BoomrigEngine::processBlock (float* left, float* right, int n) noexcept
{
    if (n <= 0)
        return;
    float* channels[2] = { left, right };

    // 1-3: sanitise, keep the clean input, then the alignment delay above 48 kHz.
    for (auto* x : channels)
        for (int i = 0; i < n; ++i)
            if (outOfRange (x[i]))
                x[i] = 0.0f;
    // The clean input is kept before the extra delay. Later it is the key for PUNCH, and for the
    // tail stage when there is no extra delay.
    for (size_t ch = 0; ch < 2; ++ch)
        std::copy (channels[ch], channels[ch] + n, inputCopy[ch].begin());
    if (extraDelay > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            // Swapping with the ring outputs the sample stored extraDelay samples earlier and
            // stores the current one.
            for (size_t ch = 0; ch < 2; ++ch)
                std::swap (channels[ch][i], extraRing[ch][(size_t) extraPos]);
            extraPos = (extraPos + 1) % extraDelay;
        }
        for (size_t ch = 0; ch < 2; ++ch)
            std::copy (channels[ch], channels[ch] + n, delayedInput[ch].begin());
    }

    // 4-6: input level, first-chunk set-up, the fade state judged before this chunk moves it.
    float inputPeak = 0.0f;
    for (auto* x : channels)
        for (int i = 0; i < n; ++i)
            inputPeak = std::max (inputPeak, std::abs (x[i]));
    inputPeakDb = levelDb (inputPeak);
    // Set once after prepare or reset. If GLUE is already 0, the fade starts fully dry, so the
    // first chunk does not fade.
    if (! fadeInitialised)
    {
        fade = glue <= 0.0f ? 1.0f : 0.0f;
        fadeInitialised = 1;
    }
    if (! deltaInitialised)
    {
        deltaMix = deltaOn ? 1.0f : 0.0f;
        deltaInitialised = 1;
    }
    // On a snap chunk, every ramp jumps straight to its target.
    snap = firstBlock;
    // Both flags are taken before step 16 moves the fade, so this whole chunk follows one branch.
    const bool fadeActive = glue <= 0.0f || fade > 0.0f;
    const bool fullyDry = glue <= 0.0f && fade >= 1.0f;
    // g = 1 at GLUE 0.7.
    const float g = glue / 0.7f;

    // 7: the reference and the latency-aligned dry signal.
    for (size_t ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            reference[ch][(size_t) i] = channels[ch][i];
            dryBuffer[ch][(size_t) i] = dryDelay[ch].process (channels[ch][i]);
        }

    // 8: both strips read the reference as it stands.
    float readingA[2] {}, readingB[2] {}, shared = stripSharedReading;
    // Both strips read the same unchanged reference. The shared reading is passed through each,
    // and the first strip sets it to 0.
    for (int s = 0; s < 2; ++s)
        processStrip (s, reference[0].data(), reference[1].data(), n, &readingA[s], &readingB[s], &shared);

    // 9: the reference path has the strips' band-split phase and their latency.
    for (size_t ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            double x = reference[ch][(size_t) i];
            for (auto& allpass : dryAllpass)
                x = allpass[ch].allpass (x);
            // After the three allpasses, referenceDelay adds the 192 samples set in
            // prepareChannels.
            reference[ch][(size_t) i] = referenceDelay[ch].process ((float) x);
        }

    // 10: strip mix.
    const float w0 = std::max (1.0f - g * 0.43765867f, 0.05f), w1 = g * 0.56234133f;
    if (snap)
        stripWeight = { w0, w1 };
    {
        // The weights ramp linearly and land exactly on their targets at the chunk's last sample.
        const float step0 = (w0 - stripWeight[0]) / (float) n, step1 = (w1 - stripWeight[1]) / (float) n;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const float* a = strips[0].output[ch].data();
            const float* b = strips[1].output[ch].data();
            for (int i = 0; i < n; ++i)
            {
                const float k0 = stripWeight[0] + (float) (i + 1) * step0;
                const float k1 = stripWeight[1] + (float) (i + 1) * step1;
                channels[ch][i] = b[i] * k1 + a[i] * k0;
            }
        }
        stripWeight = { w0, w1 };
    }

    // 11: the drive stage, which the channel settings hold at amount 0 (it returns its input), and
    // the glue trim.
    {
        // The drive comes fully in once g reaches 0.1, which is GLUE 0.07.
        const float w = std::min (g / 0.1f, 1.0f);
        for (size_t ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = channels[ch][i];
                channels[ch][i] = x + w * (drive.process (x, (int) ch) - x);
            }
    }
    // At g = 1 the trim is -0.465 dB.
    Boomrig::applyGainRamp (left, right, n, glueTrimGain, std::pow (10.0f, g * -0.465f / 20.0f), snap);

    // 12: tone EQ.
    processToneEq (left, right, n);

    // 13: the 8x tanh shaper, its dry side delayed by the shaper's own latency.
    {
        const float d = g * 3.84f;
        const float wet = std::min (g / 0.1f, 1.0f);
        if (snap)
            shaperDriveDb = d;
        // While the drive moves, the shaper is reconfigured at each sample along the ramp, then
        // settled on d.
        const bool changed = shaperDriveDb != d;
        for (int i = 0; i < n; ++i)
        {
            if (changed)
                shaper.configure (shaperDriveDb + (d - shaperDriveDb) * (float) (i + 1) / (float) n);
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const float x = channels[ch][i];
                // The dry side is delayed by the 64 samples set in prepare, so it lines up with
                // the shaper's latency.
                const float dry = shaperDryDelay[ch].process (x);
                const float y = shapeTanh8x (shaper, x, (int) ch);
                channels[ch][i] = dry + (y - dry) * wet;
            }
        }
        if (changed)
            shaper.configure (d);
        shaperDriveDb = d;
    }

    // 14-15: shaper trim, tail stage.
    Boomrig::applyGainRamp (left, right, n, shaperTrimGain, std::pow (10.0f, g * 1.0f / 20.0f), snap);
    tailStage.amount = std::min (g, 1.0f);
    // When there is an extra delay, the tail's key is the delayed input, so the key stays aligned
    // with the audio.
    const auto& key = extraDelay > 0 ? delayedInput : inputCopy;
    tailStage.process (left, right, key[0].data(), key[1].data(), n);

    // 16: GLUE at 0 fades to the aligned dry signal with a raised cosine, any GLUE brings it back.
    if (fadeActive)
    {
        for (int i = 0; i < n; ++i)
        {
            // The fade steps toward the dry side while GLUE is 0 and back otherwise, over
            // fadeLength, which is 25 ms of engine rate.
            fade = Boomrig::rampStep (fade, glue <= 0.0f, fadeLength);
            // Raised cosine: fade 0.25 gives c of about 0.146, and 0.5 gives 0.5.
            const float c = fade <= 0.0f ? 0.0f : (fade >= 1.0f ? 1.0f : 0.5f - 0.5f * std::cos (3.14159265f * fade));
            fadeCurve[(size_t) i] = c;
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const float dry = dryBuffer[ch][(size_t) i];
                channels[ch][i] = c >= 1.0f ? dry : channels[ch][i] + (dry - channels[ch][i]) * c;
            }
        }
    }

    // 17: PUNCH.
    runStage (left, right, n);

    // 18: MIX, fading in over the first 3 % of GLUE.
    const float m = std::min (std::max (glue / 0.03f, 0.0f), 1.0f) * mix;
    if (firstBlock)
        mixRamp = m;
    const bool deltaEngaged = deltaOn || deltaMix > 0.0f;
    float outputPeak = 0.0f;
    bool brokeDown = stripBrokeDown;
    stripBrokeDown = false;
    for (int i = 0; i < n; ++i)
    {
        const float mixNow = mixRamp + (float) (i + 1) * (m - mixRamp) / (float) n;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            float& out = channels[ch][i];
            const float ref = reference[ch][(size_t) i];
            if (! fadeActive)
            {
                out = ref + (out - ref) * mixNow;
            }
            else
            {
                const float c = fadeCurve[(size_t) i];
                const float wetOut = out;
                const float mixed = ref + (wetOut - ref) * mixNow;
                // At c = 1 the signal was already replaced by the dry buffer in step 16, so MIX is
                // skipped.
                out = c >= 1.0f ? wetOut : mixed + (wetOut - mixed) * c;
                if (deltaEngaged && c < 1.0f)
                {
                    float& dry = dryBuffer[ch][(size_t) i];
                    const float d1 = ref + (dry - ref) * c;
                    const float dm = ref + (d1 - ref) * mixNow;
                    dry = dm + (d1 - dm) * c;
                }
            }
            // Covers both infinity and NaN. The sample is zeroed, and the chunk is marked broken
            // down.
            if (exponentAllOnes (out))
            {
                out = 0.0f;
                brokeDown = true;
            }
            outputPeak = std::max (outputPeak, std::abs (out));
        }
    }

    // A state that went non-finite would silence the unit for good: start its signal state over.
    if (brokeDown)
        clearAll (true);

    // 19-20.
    mixRamp = m;
    lastGlue = glue;
    firstBlock = 0;
    // When fully dry, the strip readings are zeroed, the shared reading is kept, and the output
    // level reports the input level.
    if (fullyDry)
    {
        for (int s = 0; s < 2; ++s)
        {
            stripReadingA[(size_t) s] = 0.0f;
            stripReadingB[(size_t) s] = 0.0f;
        }
        outputPeakDb = inputPeakDb;
    }
    else
    {
        for (size_t s = 0; s < 2; ++s)
        {
            stripReadingA[s] = readingA[s];
            stripReadingB[s] = readingB[s];
        }
        stripSharedReading = shared;
        outputPeakDb = levelDb (outputPeak);
    }

    // 21: the unit's own delta, against what it would play dry.
    if (deltaEngaged)
    {
        // While fading, the rewritten dry buffer is the comparison; otherwise the phase-aligned
        // reference is.
        const auto& against = fadeActive ? dryBuffer : reference;
        applyDelta (left, right, against[0].data(), against[1].data(), n);
    }
}

// At blend 1 the output becomes the reference minus the output. Between 0 and 1 it moves toward
// that: at b = 0.5, an output of 0.2 against a reference of 0.5 becomes 0.2 + (0.3 - 0.2) * 0.5 =
// 0.25.
void BoomrigEngine::applyDelta (float* left, float* right, const float* refLeft, const float* refRight, int n) noexcept
{
    const float target = deltaOn ? 1.0f : 0.0f;
    if (deltaMix <= 0.0f && target <= 0.0f)
        return;
    // The ramp length is 0.025 * engineRate samples, the reciprocal of deltaStep.
    const double length = 1.0 / (double) deltaStep;
    for (int i = 0; i < n; ++i)
    {
        // Once the blend reaches its target, it stops moving.
        if (deltaMix != target)
            deltaMix = Boomrig::rampStep (deltaMix, target > deltaMix, length);
        const float b = deltaMix;
        if (b >= 1.0f)
        {
            left[i] = refLeft[i] - left[i];
            right[i] = refRight[i] - right[i];
        }
        else if (b > 0.0f)
        {
            left[i] += ((refLeft[i] - left[i]) - left[i]) * b;
            right[i] += ((refRight[i] - right[i]) - right[i]) * b;
        }
    }
}

void BoomrigEngine::runStage (float* left, float* right, int n) noexcept
{
    // PUNCH is keyed from the clean input copy, not from the processed signal.
    scheduler.process (left, right, inputCopy[0].data(), inputCopy[1].data(), n);
}

// Copies the input into the strip's own output buffers and processes them in place. The two
// readings come back through the pointers.
void BoomrigEngine::processStrip (int stripIndex, const float* inLeft, const float* inRight, int n, float* readingA,
                                  float* readingB, float* sharedReading) noexcept
{
    auto& strip = strips[(size_t) stripIndex];
    const bool first = stripIndex == 0;
    const float t = std::clamp (glue, 0.0f, 1.0f) / 0.7f;
    const bool snapping = snap != 0;
    std::copy (inLeft, inLeft + n, strip.output[0].begin());
    std::copy (inRight, inRight + n, strip.output[1].begin());
    float* left = strip.output[0].data();
    float* right = strip.output[1].data();

    // Only the first strip runs the glue section; the second only delays.
    if (first)
        strip.glueSection (t, n, snapping);
    else
        strip.delayOnly (n);
    strip.threeBandStep (n, snapping);
    // A strip state gone non-finite shows here; the knee shaper would hide it as silence.
    float sum = 0.0f;
    // One sum catches any NaN or infinity in either channel.
    for (int i = 0; i < n; ++i)
        sum += left[i] + right[i];
    stripBrokeDown = stripBrokeDown || ! std::isfinite (sum);
    processEqStage (strip, first, true, left, right, n);
    if (first)
        *sharedReading = 0.0f;
    *readingB = strip.kneeStage (t, n, snapping);
    *readingA = strip.punchCompressor (t, n, snapping);
    processEqStage (strip, first, false, left, right, n);
    Boomrig::applyGainRamp (left, right, n, strip.finalGain, std::pow (10.0f, -1.275f * t / 20.0f), snapping);
}

void BoomrigEngine::processEqStage (Strip& strip, bool isFirstStrip, bool useA, float* left, float* right,
                                    int n) noexcept
{
    auto& engine = useA ? strip.eqA : strip.eqB;
    const auto& bands = useA ? strip.eqBandsA : strip.eqBandsB;
    const auto build = useA ? &BoomrigEngine::buildEqBandsA : &BoomrigEngine::buildEqBandsB;
    const float g = glue;
    // On a snap chunk, previous equals g, so the bands are used as they stand.
    const float previous = snap ? g : lastGlue;
    if (previous == g)
    {
        Boomrig::runEq (engine, left, right, n, bands, eqOptions);
        return;
    }
    // Bands are rebuilt every 32 samples at the GLUE reached by the end of each piece. For
    // example, n = 64 from 0 to 0.7 builds at 0.35, then at 0.7.
    for (int o = 0; o < n; o += 32)
    {
        const int length = std::min (32, n - o);
        build (strip, isFirstStrip, previous + (g - previous) * (float) (o + length) / (float) n);
        Boomrig::runEq (engine, left + o, right + o, length, bands, eqOptions);
    }
    // Leaves the bands at the final GLUE for the next chunk.
    build (strip, isFirstStrip, g);
}
}  // namespace Wembrix::DSP
