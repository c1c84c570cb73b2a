// CHORUS processing.
#include "units/ChorusEngine.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
// Per-model constants: the base delay in milliseconds, whether the main LFO is a sine (else a
// triangle), and the bucket-brigade stage count. A count of 0 selects the plain lines that all
// voices of a channel share.
struct ChorusModel
{
    double baseMs;
    bool sine;
    int stages;  // bucket-brigade stages; 0 for a plain line
};

// Indexed by Model enum value, so the order must stay CLEAN, CE, JUNO, DIM, SOLINA; process clamps
// the index to 0..4 before reading it.
constexpr ChorusModel chorusModels[] = {
    { 8.0, true, 0 }, { 3.0, true, 512 }, { 2.5, false, 256 }, { 8.0, false, 1024 }, { 3.5, false, 512 },
};

// Takes the fractional part through floor, so the result lies in [0, 1) for negative input too:
// -0.25 gives 0.75.
double wrapped (double phase) noexcept { return phase - std::floor (phase); }

// A triangle from -1 to 1 over one cycle of p.
double triangle (double p) noexcept { return (1.0 - std::abs (2.0 * p - 1.0)) * 2.0 - 1.0; }
}  // namespace

// Each of the eight lines gets 12 samples plus 16 ms, passed through lineLengthFor; at 48 kHz the
// request is 12 + 768 = 780. Indices wrap with & mask, which visits every slot only when the
// length is a power of two.
void ChorusEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    const int length = lineLengthFor (12 + (int) (0.016 * sampleRate));
    for (auto& line : lines)
        line.assign ((size_t) length, 0.0f);
    mask = length - 1;
    writeIndex = 0;
    counter = 0;
    lfo1Phase = lfo2Phase = 0.0;
    // One-pole coefficients of the form 1 - exp(-1 / (tau x rate)): 2 ms for each voice's
    // modulation, 20 ms for the depth, mix and spread glides, and an 80 Hz pole for the DIM low
    // cut. At 48 kHz the 20 ms coefficient is about 0.00104.
    modulationCoeff = (float) (1.0 - std::exp (-1.0 / ((double) 0.002f * sampleRate)));
    parameterCoeff = (float) (1.0 - std::exp (-1.0 / ((double) 0.02f * sampleRate)));
    lowCutCoeff = (float) (1.0 - std::exp (-2.0 * std::numbers::pi * 80.0 / sampleRate));
    currentDepth1 = currentDepth2 = 0.0;
    currentMix = currentSpread = 0.0f;
    // With settingsSeen false, the first chunk call sets mix and spread outright instead of
    // gliding up from 0.
    settingsSeen = false;
    restart();
    // Forces the first process call to restart again and load the depths directly, without a glide
    // from 0.
    reinit = true;
}

// Zeroes the lines and low-cut states and rebuilds every voice, so each takes its first modulation
// value unsmoothed. LFO phases, writeIndex and the depth, mix and spread glides are left as they
// are.
void ChorusEngine::restart() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    for (auto& v : voiceStates)
    {
        v = Voice {};
        v.expander.prepare (sampleRate);
    }
    for (auto& c : compander)
        c.prepare (sampleRate);
    lowCut.fill (0.0f);
}

// One NaN or infinity among the summed states makes the whole sum non-finite, so a single isfinite
// test covers them all; the bucket-brigade filters report through their own finite().
bool ChorusEngine::stateFinite() const noexcept
{
    double sum = lfo1Phase + lfo2Phase + currentDepth1 + currentDepth2 + currentMix + currentSpread + lowCut[0]
        + lowCut[1] + compander[0].level + compander[1].level;
    bool filters = true;
    for (const auto& v : voiceStates)
    {
        sum += v.modulation + v.expander.level;
        filters = filters && v.input.finite() && v.output.finite();
    }
    return filters && std::isfinite (sum);
}

void ChorusEngine::process (UnitChunk& c) noexcept
{
    // RATE maps to 0.05..6.05 Hz and DEPTH to 30 d^2 cents, so the knob at half gives 7.5 cents. A
    // MIX of 0.001 or less becomes exactly 0.
    rate = limit (6.0f * clamp01 (c.macro (0)) + 0.05f, 0.01f, 8.0f);
    const float d = clamp01 (c.macro (1));
    depth = std::min (30.0f * d * d, 60.0f);
    mix = c.macro (2) <= 0.001f ? 0.0f : clamp01 (c.macro (2));
    const int newVoices = choiceIndex (c.macro (3), 4) + 1;
    spread = clamp01 (c.macro (4));
    const int newModel = choiceIndex (c.macro (5), 5);
    // Only a change of model or voice count restarts the lines; depth, mix and spread glide toward
    // new values instead.
    if (newModel != model || newVoices != voices)
        reinit = true;
    model = newModel;
    voices = newVoices;
    if (! settingsSeen)
    {
        currentMix = mix;
        currentSpread = spread;
        settingsSeen = true;
    }
    process (c.left, c.stereo ? c.right : nullptr, c.numSamples);
}

void ChorusEngine::process (float* left, float* right, int n) noexcept
{
    if (lines[0].empty() || n < 1)
        return;
    const auto& shape = chorusModels[(size_t) std::clamp (model, 0, 4)];
    const int V = std::clamp (voices, 1, 4);
    const double fs = sampleRate;

    // Depth targets: the largest pitch deviation J reached at the LFO's steepest point.
    const double J = std::exp2 (depth / 1200.0) - 1.0;
    // A sine delay swing of D seconds at r Hz changes pitch by at most 2 pi r D, a triangle by 4 r
    // D, so D = J / (2 pi r) or J / (4 r). Example, CLEAN at 9 cents, 0.77 Hz and 48 kHz: J is
    // about 0.0052, so D is about 1.08 ms or 51.7 samples. That is well under H, about 5.5 ms (70
    // % of the base delay less 4 samples).
    const double r = std::max ((double) rate, 0.01);
    const double H = std::max (0.0, (double) 0.7f * shape.baseMs * 0.001 - 4.0 / fs);
    double depth1, depth2 = 0.0;
    // SOLINA splits J evenly between the rate triangle and the fixed 6 Hz triangle (4 x 6 = 24).
    // When their sum exceeds H, both shrink by the same factor, keeping their ratio.
    if (model == SOLINA)
    {
        depth1 = (J / 2.0) / (4.0 * r);
        depth2 = (J / 2.0) / 24.0;
        if (depth1 + depth2 > H)
        {
            const double scale = H / (depth1 + depth2);
            depth1 *= scale;
            depth2 *= scale;
        }
    }
    else
    {
        depth1 = std::min (J / (shape.sine ? 2.0 * std::numbers::pi * r : 4.0 * r), H);
    }
    depth1 *= fs;
    depth2 *= fs;

    // Non-finite state snaps mix and spread to their targets, rewinds both LFOs and schedules the
    // restart just below.
    if (! stateFinite())
    {
        currentMix = mix;
        currentSpread = spread;
        lfo1Phase = lfo2Phase = 0.0;
        reinit = true;
    }
    // A restart loads the depth targets directly, so the cleared lines do not glide in from the
    // old depth.
    if (reinit)
    {
        reinit = false;
        restart();
        currentDepth1 = depth1;
        currentDepth2 = depth2;
    }

    const bool bucketBrigade = shape.stages > 0;
    // CE runs only channel 0, a mono set fed the compressed mid, even for stereo input; the output
    // stage still writes both sides from wet[0].
    const int channels = model == CE ? 1 : (right != nullptr ? 2 : 1);
    const double base = shape.baseMs * 0.001 * fs;
    for (int i = 0; i < n; ++i)
    {
        lfo1Phase = wrapped (lfo1Phase + rate / fs);
        // The second LFO always runs at 6 Hz; only SOLINA reads it.
        lfo2Phase = wrapped (lfo2Phase + 6.0 / fs);
        currentDepth1 += (depth1 - currentDepth1) * parameterCoeff;
        currentDepth2 += (depth2 - currentDepth2) * parameterCoeff;
        currentMix += (mix - currentMix) * parameterCoeff;
        // Once mix is 0 and the glide falls below 0.0001, it is set to exactly 0, so the output
        // becomes the dry input.
        if (mix == 0.0f && currentMix < 0.0001f)
            currentMix = 0.0f;
        currentSpread += (spread - currentSpread) * parameterCoeff;

        const float L = left[i];
        const float R = right != nullptr ? right[i] : L;
        float inputs[2] = { L, R };
        if (model == CE)
        {
            const float mid = (L + R) * 0.5f;
            // The compressing half of the CE compander divides the mid by the square root of
            // compander 0's reading of |mid|. The floor of 0.001 caps that gain at about 31.6; the
            // expander on each voice output uses 0.0316 as its floor.
            inputs[0] = mid / std::sqrt (std::max (compander[0].follow (std::abs (mid)), 0.001f));
        }
        else if (model == DIM)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // An 80 Hz one-pole low-pass subtracted from the input leaves a high-pass, taking
                // the lows out of the DIM wet feed. On a mono lane inputs[1] is the left sample
                // again.
                lowCut[(size_t) ch] += (inputs[ch] - lowCut[(size_t) ch]) * lowCutCoeff;
                inputs[ch] -= lowCut[(size_t) ch];
            }
        }

        float wet[2] = { 0.0f, 0.0f };
        for (int ch = 0; ch < channels; ++ch)
        {
            // SPREAD shifts the right channel's LFO phase by up to half a cycle, so at 1 the two
            // sides' modulations are opposite.
            const double offset = ch == 1 ? currentSpread * 0.5 : 0.0;
            float sum = 0.0f;
            for (int v = 0; v < V; ++v)
            {
                auto& voice = voiceStates[(size_t) (ch * 4 + v)];
                // Voices sit at even phase steps v / V: with three voices, 0, 1/3 and 2/3 of a
                // cycle.
                const double p = wrapped ((double) v / V + lfo1Phase + offset);
                double modulation = (shape.sine ? std::sin (2.0 * std::numbers::pi * p) : triangle (p)) * currentDepth1;
                if (model == SOLINA)
                    modulation += triangle (wrapped ((double) v / V + lfo2Phase + offset)) * currentDepth2;
                // The first sample after a restart takes the modulation outright; after that it
                // follows with the 2 ms smoothing.
                voice.modulation = voice.initialised
                    ? voice.modulation + (modulation - voice.modulation) * modulationCoeff
                    : modulation;
                voice.initialised = true;
                // Base delays spread from 0.7 to 1.3 times the model's base. With two voices the
                // factors are 0.85 and 1.15, so CLEAN at 48 kHz reads 326.4 and 441.6 samples
                // before modulation.
                const double spreadFactor = V == 1 ? 1.0 : (double) (0.7f + 0.6f * ((float) v + 0.5f) / (float) V);
                // The delay never goes below 4 samples, however deep the modulation.
                voice.delay = std::max (base * spreadFactor + voice.modulation, 4.0);

                // Bucket-brigade voices each own line ch x 4 + v, since each writes its own
                // filtered input. Plain lines share line ch x 4, written once by voice 0 and read
                // by every voice.
                auto& line = lines[(size_t) (ch * 4 + (bucketBrigade ? v : 0))];
                if (bucketBrigade)
                {
                    // The shared counter redesigns every voice's filters on each 16th sample from
                    // its current delay in seconds; in between, they keep the previous design.
                    if ((counter & 15u) == 0)
                    {
                        voice.input.design (shape.stages, voice.delay / fs, fs);
                        voice.output.design (shape.stages, voice.delay / fs, fs);
                    }
                    line[(size_t) writeIndex] = voice.input.process (inputs[ch]);
                }
                else if (v == 0)
                {
                    line[(size_t) writeIndex] = inputs[ch];
                }

                float value = readCatmullRom (line, mask, writeIndex, voice.delay);
                if (bucketBrigade)
                {
                    value = voice.output.process (value);
                    if (model == CE)
                        value *= std::max (voice.expander.follow (std::abs (value)), 0.0316f);
                }
                sum += value;
            }
            wet[ch] = sum / (float) V;
            // Only this sample's wet is zeroed; the restart it asks for happens at the start of
            // the next call.
            if (! std::isfinite (wet[ch]))
            {
                wet[ch] = 0.0f;
                reinit = true;  // a line gone bad starts over from silence
            }
        }
        if (channels == 1)
            wet[1] = wet[0];

        const float m = currentMix, s = currentSpread;
        // JUNO adds wet to the dry instead of crossfading, with the right wet inverted. DIM
        // subtracts 0.3 of the other side's wet. CE scales the left's wet share by 1 - spread and
        // uses wet[0] on both sides. The rest crossfade, so mix 0.5 lands halfway between dry and
        // wet.
        switch (model)
        {
            case CE:
                left[i] = L + m * (1.0f - s) * (wet[0] - L);
                if (right != nullptr)
                    right[i] = R + m * (wet[0] - R);
                break;
            case JUNO:
                left[i] = L + m * wet[0];
                if (right != nullptr)
                    right[i] = R - m * wet[1];
                break;
            case DIM:
                left[i] = L + m * (wet[0] - 0.3f * wet[1]);
                if (right != nullptr)
                    right[i] = R + m * (wet[1] - 0.3f * wet[0]);
                break;
            default:
                left[i] = L + m * (wet[0] - L);
                if (right != nullptr)
                    right[i] = R + m * (wet[1] - R);
                break;
        }
        // Advances once per sample, after all voices have written and read, so every voice reads
        // relative to the same write slot.
        writeIndex = (writeIndex + 1) & mask;
        ++counter;
    }
}
}  // namespace Wembrix::DSP
