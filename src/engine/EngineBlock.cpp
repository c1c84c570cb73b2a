// The engine's block procedure: input, dry and analysis rings, the hop schedule, the sliding
// low-bin stage, the mix with the input delayed by one frame, and the idle, tail and resume paths.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr int historyMask = 16383;
constexpr int idleSaturation = 16777216;
constexpr int zeroRunSaturation = 1 << 30;
constexpr int spanLimit = 128;  // samples of a span of the block loop (see processBlock)

enum TailState : int32_t
{
    running = 0,
    releasing = 1,
    fadingOut = 2,
    fadedOut = 3
};
}  // namespace

namespace
{
// The ring writes the active and the idle paths share, for count samples: history, rebuild ring,
// bass-series ring.
void writeSideRings (HushwardenEngine& e, const float* x0, const float* x1, int count, bool stereo) noexcept
{
    if (! e.monoHistory.empty())
    {
        // In runs up to the ring's end rather than a masked place per sample.
        auto* history = e.monoHistory.data();
        const int start = e.monoHistoryPos;
        for (int j = 0, pos = start; j < count;)
        {
            const int run = std::min (count - j, historyMask + 1 - pos);
            auto* to = history + pos;
            if (stereo)
                for (int t = 0; t < run; ++t)
                    to[t] = (x0[j + t] + x1[j + t]) * 0.5f;
            else
                for (int t = 0; t < run; ++t)
                    to[t] = x0[j + t];
            j += run;
            pos = 0;
        }
        e.monoHistoryPos = (start + count) & historyMask;
        e.monoHistoryCount = (int32_t) (((uint32_t) e.monoHistoryCount.load() + (uint32_t) count) & 0x7fffffffu);
    }
    if (e.switches.isOn (EngineSwitches::rebuild) && (int) e.rebuildRing[0].size() == e.rebuildLength
        && (int) e.rebuildRing[1].size() == e.rebuildLength)
    {
        for (int j = 0; j < count;)
        {
            const int pos = e.rebuildPos;
            const int run = std::min (count - j, e.rebuildLength - pos);
            std::copy_n (x0 + j, run, e.rebuildRing[0].begin() + pos);
            std::copy_n (x1 + j, run, e.rebuildRing[1].begin() + pos);
            e.rebuildPos = pos + run < e.rebuildLength ? pos + run : 0;
            j += run;
        }
    }
    if (e.switches.isOn (EngineSwitches::bassSeries) && e.bassRingLength > 0)
    {
        auto& r0 = e.bassRing[0];
        auto& r1 = e.bassRing[1];
        if (e.bassDecimation <= 1)
        {
            // Every sample goes in: runs up to the ring's end, the count of differing positions
            // kept as a sum that vectorises.
            for (int j = 0; j < count;)
            {
                const int pos = e.bassRingPos;
                const int run = std::min (count - j, e.bassRingLength - pos);
                float* __restrict a = r0.data() + pos;
                float* __restrict b = r1.data() + pos;
                int32_t change = 0;
                for (int t = 0; t < run; ++t)
                {
                    change += (int32_t) (x0[j + t] != x1[j + t]) - (int32_t) (a[t] != b[t]);
                    a[t] = x0[j + t];
                    b[t] = x1[j + t];
                }
                e.bassRingDiffers += change;
                e.bassRingPos = pos + run < e.bassRingLength ? pos + run : 0;
                j += run;
            }
            return;
        }
        for (int j = 0; j < count; ++j)
        {
            e.bassDecimSum[0] += x0[j];
            e.bassDecimSum[1] += x1[j];
            if (++e.bassDecimCount < e.bassDecimation)
                continue;
            const float b0 = e.bassDecimSum[0] / (float) e.bassDecimation;
            const float b1 = e.bassDecimSum[1] / (float) e.bassDecimation;
            e.bassDecimSum = {};
            e.bassDecimCount = 0;
            const auto pos = (size_t) e.bassRingPos;
            if (r0[pos] != r1[pos])
                --e.bassRingDiffers;
            if (b0 != b1)
                ++e.bassRingDiffers;
            r0[pos] = b0;
            r1[pos] = b1;
            e.bassRingPos = e.bassRingPos + 1 < e.bassRingLength ? e.bassRingPos + 1 : 0;
        }
    }
}

// The guarded input of count samples (one channel: the second is a copy of the first).
void guardSpan (const float* from0, const float* from1, bool stereo, int count, float* x0, float* x1) noexcept
{
    for (int j = 0; j < count; ++j)
        x0[j] = guardedSample (from0[j]);
    if (stereo)
        for (int j = 0; j < count; ++j)
            x1[j] = guardedSample (from1[j]);
    else
        std::copy_n (x0, count, x1);
}

// The mix weights of up to count samples: the MIX ramp, the resume fade and the tail's fade-out.
// True when the fade-out ends; count then ends at that sample.
bool mixWeights (HushwardenEngine& e, float step, int& count, float* g) noexcept
{
    if (step == 0.0f && count > 0 && e.resumeFadeCount <= 0 && e.tailState != fadingOut)
    {
        // A resting MIX: the first addition of +0 gives what every later one gives.
        e.mixRamp += step;
        std::fill_n (g, count, e.mixRamp);
        return false;
    }
    for (int j = 0; j < count; ++j)
    {
        e.mixRamp += step;
        float w = e.mixRamp;
        if (e.resumeFadeCount > 0)
        {
            w *= e.resumeFadeCount > e.resumeFadeLen ? 0.0f : 1.0f - (float) e.resumeFadeCount / (float) e.resumeFadeLen;
            --e.resumeFadeCount;
        }
        if (e.tailState == fadingOut)
        {
            w *= (float) e.tailFadeCount / (float) e.fadeLength;
            if (--e.tailFadeCount <= 0)
            {
                e.tailState = fadedOut;
                g[j] = w;
                count = j + 1;
                return true;
            }
        }
        g[j] = w;
    }
    return false;
}

// The key rings of count samples from block sample `first` on, at the frame ring's position.
void writeKeyRings (HushwardenEngine& e, int first, int count, bool keyRing, bool sideRing) noexcept
{
    const float* k0 = e.keyChannels[0];
    const float* k1 = e.keyChannels[1];
    const auto pos = (size_t) e.ringPos;
    if (keyRing)
        for (int j = 0; j < count; ++j)
        {
            const int i = first + j;
            float key = 0.0f;
            if (k0 != nullptr)
                key = k1 != nullptr ? (guardedSample (k0[i]) + guardedSample (k1[i])) * 0.5f : guardedSample (k0[i]);
            e.keyRing[pos + (size_t) j] = key;
        }
    if (sideRing)
        for (int j = 0; j < count; ++j)
        {
            const int i = first + j;
            const float side = (k0 != nullptr && k1 != nullptr && k0 != k1)
                ? (guardedSample (k0[i]) - guardedSample (k1[i])) * 0.5f
                : 0.0f;
            e.keySideRing[pos + (size_t) j] = side;
            e.keySideZeroRun = side == 0.0f ? std::min (e.keySideZeroRun + 1, zeroRunSaturation) : 0;
        }
}

// One span's arrays for the mix: the guarded input, the overlap-added output, the low-bin cut
// signals, the mix weights, the dry ring at the span and the block's output.
struct MixSpan
{
    const float *x0, *x1, *w0, *w1, *s0, *s1, *g;
    float *dry0, *dry1, *out0, *out1;
    int count;
};

// The cut signals come off the wet signal (in mid-side, in their own domain), the dry ring takes
// the input and hands out the delayed dry signal, and the output is dry + (wet - dry) x weight.
// The arrays never overlap (the span's own arrays, the dry ring and the host's channels; one
// channel's second output is never written): said on the parameters, which lets the loop run as a
// vector loop.
template <bool midSide, bool stereo>
void mixArrays (const float* __restrict x0, const float* __restrict x1, const float* __restrict w0,
                const float* __restrict w1, const float* __restrict s0, const float* __restrict s1,
                const float* __restrict g, float* __restrict dry0, float* __restrict dry1, float* __restrict out0,
                float* __restrict out1, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        float a = w0[j], b = w1[j];
        if constexpr (midSide)
        {
            a -= (s0[j] + s1[j]) * sqrtHalf;
            b -= (s0[j] - s1[j]) * sqrtHalf;
        }
        else
        {
            a -= s0[j];
            b -= s1[j];
        }
        const float d0 = dry0[j];
        const float d1 = dry1[j];
        dry0[j] = x0[j];
        dry1[j] = x1[j];
        out0[j] = d0 + (a - d0) * g[j];
        if constexpr (stereo)
            out1[j] = d1 + (b - d1) * g[j];
    }
}

template <bool midSide, bool stereo>
void mixSpan (const MixSpan& m) noexcept
{
    mixArrays<midSide, stereo> (m.x0, m.x1, m.w0, m.w1, m.s0, m.s1, m.g, m.dry0, m.dry1, m.out0,
                                stereo ? m.out1 : nullptr, m.count);
}

// The held key level of the block: rises at once, holds for 0.35 s, then falls 24 dB per second.
void measureKeyLevel (HushwardenEngine& e, int n)
{
    const float* key = e.keyChannels[0];
    if (key == nullptr)
    {
        e.keyLevelDb = -300.0f;
        e.heldKeyLevelDb = -300.0f;
        e.keyHoldSeconds = 0.0;
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double k = guardedSample (key[i]);
        sum += k * k;
    }
    const auto level = (float) (10.0 * std::log10 (sum / n + 1e-30));
    const double fs = e.sampleRate > 0.0 ? e.sampleRate : 48000.0;
    if (level >= e.keyLevelDb)
    {
        e.keyLevelDb = level;
        e.keyHoldSeconds = 0.0;
    }
    else
    {
        e.keyHoldSeconds += n / fs;
        if (e.keyHoldSeconds > 0.35)
            e.keyLevelDb -= (float) (24.0 * n / fs);
    }
    e.keyLevelDb = std::max (e.keyLevelDb, -299.0f);
    e.heldKeyLevelDb = e.keyLevelDb;
}

// The frame rings of both channels: input, overlap-added output and dry delay.
struct Rings
{
    float *in0, *in1, *out0, *out1, *dry0, *dry1;
};

Rings ringsOf (HushwardenEngine& e) noexcept
{
    return { e.channelRings[0].inRing.data(),
             e.channelRings[1].inRing.data(),
             e.channelRings[0].outRing.data(),
             e.channelRings[1].outRing.data(),
             e.dryRing[0].data(),
             e.dryRing[1].data() };
}

// Detector state that a return from the idle path starts afresh; tracks and tables stay.
void restartDetector (EngineDetector& d)
{
    std::fill (d.gainDb.begin(), d.gainDb.end(), 0.0f);
    std::fill (d.gain.begin(), d.gain.end(), 1.0f);
    d.lowTargetDb = {};
    d.lowCoefficients = {};
    d.lowCoefficientsSmoothed = {};
    std::fill (d.heldExcess.begin(), d.heldExcess.end(), 0.0f);
    std::fill (d.excessRun.begin(), d.excessRun.end(), (uint16_t) 0);
    d.sharpMode = 0;
    d.smoothingStarted = 0;
    d.levelTrackValid = 0;
    d.onsetValid = 0;
    d.onsetHoldOff = 0;
    d.onsetArm = 0;
}
}  // namespace

void HushwardenEngine::processBlock (juce::AudioBuffer<float>& buffer)
{
    const int ch = std::min (buffer.getNumChannels(), 2);
    const int n = buffer.getNumSamples();
    if (n < 1 || ch < 1 || (int) channelRings[0].inRing.size() != frameSize || frameSize < 1)
        return;
    buffer.setNotClear();
    float* out[2] = { buffer.getWritePointer (0), buffer.getWritePointer (ch > 1 ? 1 : 0) };
    const bool stereo = ch == 2;
    stereoInput = stereo ? 1 : 0;
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;

    measureKeyLevel (*this, n);

    // Active decision.
    if (mixTarget <= 0.001f)
    {
        processIdle (out, n, ch);
        return;
    }
    if (amount <= 0.001f)
    {
        if (processedSinceIdle == 0)
        {
            processIdle (out, n, ch);
            return;
        }
        if (tailState == running)
        {
            tailState = releasing;
            tailSamples = (int) std::lround (std::max (4.0 * releaseSeconds, 0.2) * fs);
        }
    }
    else if (tailState != running)
    {
        // Abandoning the tail: the fade-in continues from the weight the fade-out reached.
        const float p = tailState == fadingOut ? (float) tailFadeCount / (float) fadeLength : 1.0f;
        tailState = running;
        tailFadeCount = 0;
        if (p < 1.0f && resumeFadeCount <= resumeFadeLen)
        {
            const float q = resumeFadeCount <= 0 ? 1.0f : 1.0f - (float) resumeFadeCount / (float) resumeFadeLen;
            resumeFadeLen = fadeLength;
            resumeFadeCount = limit ((int) std::lround ((1.0f - q * p) * (float) fadeLength), 0, fadeLength);
        }
    }

    // Resume from the idle path.
    if (idle != 0)
    {
        idle = 0;
        resumeFadeLen = fadeLength;
        resumeFadeCount = fadeLength + frameSize;
        for (auto& d : detectors)
            restartDetector (d);
        clearLowBinStereoState();
        if (switches.isOn (EngineSwitches::rebuild) && rebuildOverlap (ch))
            resumeFadeLen = resumeFadeCount = warmupLength;
        idleSamples = 0;
    }

    if (mixRampStarted == 0)
    {
        mixRamp = mixTarget;
        mixRampStarted = 1;
    }
    processedSinceIdle = 1;
    const float step = (mixTarget - mixRamp) / (float) n;

    const bool hasKeyRing = (int) keyRing.size() == frameSize;
    const bool unmaskRing = switches.isOn (EngineSwitches::unmask) && (int) keySideRing.size() == frameSize;
    const bool midSide = stereoMode == 2 && stereo;

    const auto [in0, in1, out0, out1, dry0, dry1] = ringsOf (*this);

    lowBinRest = 1;
    for (int i = 0; i < n;)
    {
        // A span of samples without a hop or a ring wrap inside: each stage runs over the whole
        // span in a loop of its own (the stages of one sample do not read each other's results
        // but through the span's arrays), and a hop may only follow its last sample.
        int len = std::min ({ n - i, hopSize - hopCounter, frameSize - ringPos, spanLimit });
        const auto pos = (size_t) ringPos;
        const bool fading = tailState == fadingOut;
        std::array<float, spanLimit> g;
        const bool fadedNow = mixWeights (*this, step, len, g.data());

        std::array<float, spanLimit> x0, x1, w0, w1, s0 {}, s1 {};
        float* o0 = out[0] + i;
        float* o1 = out[1] + i;
        guardSpan (o0, o1, stereo, len, x0.data(), x1.data());

        std::copy_n (x0.begin(), len, in0 + pos);
        if (stereo)
            std::copy_n (x1.begin(), len, in1 + pos);
        writeSideRings (*this, x0.data(), x1.data(), len, stereo);
        writeKeyRings (*this, i, len, hasKeyRing, unmaskRing);

        std::copy_n (out0 + pos, len, w0.begin());
        std::fill_n (out0 + pos, len, 0.0f);
        if (stereo)
        {
            std::copy_n (out1 + pos, len, w1.begin());
            std::fill_n (out1 + pos, len, 0.0f);
        }
        else
        {
            std::fill_n (w1.begin(), len, 0.0f);
        }

        // Low-bin cut signals; two samples at once where no hop falls between them.
        slidingSpan (x0.data(), x1.data(), len, ch, ! fading, s0.data(), s1.data());

        const MixSpan span { x0.data(), x1.data(), w0.data(), w1.data(), s0.data(), s1.data(), g.data(),
                             dry0 + pos,  dry1 + pos,  o0,        o1,        len };
        if (midSide)
            mixSpan<true, true> (span);
        else if (stereo)
            mixSpan<false, true> (span);
        else
            mixSpan<false, false> (span);

        i += len;
        ringPos = ringPos + len < frameSize ? ringPos + len : 0;
        hopCounter += len;
        if (hopCounter >= hopSize)
        {
            hopCounter = 0;
            processFrame (ch);
            lowBinRest = 1;
            analysisHopCount = (int32_t) (((uint32_t) analysisHopCount.load() + 1u) & 0x7fffffffu);
            if (tailState == releasing)
            {
                tailSamples -= hopSize;
                if (deepestCutDb >= -0.5f || tailSamples <= 0)
                {
                    tailState = fadingOut;
                    tailFadeCount = fadeLength;
                }
            }
        }

        if (fadedNow)
        {
            lowBinRest = 0;
            // The fade-out ended inside the block: the rest goes idle.
            if (i < n)
            {
                float* rest[2] = { out[0] + i, out[1] + i };
                processIdle (rest, n - i, ch);
            }
            return;
        }
    }
    lowBinRest = 0;
    // The waiting sliding steps of this block are applied now rather than in the next hop's
    // block, which would otherwise carry a whole hop of them.
    settleSlidingSteps();
}

void HushwardenEngine::processIdle (float* const* channels, int numSamples, int numChannels)
{
    const int ch = std::min (numChannels, 2);
    if (channels == nullptr || numSamples < 1 || ch < 1 || (int) channelRings[0].inRing.size() != frameSize
        || frameSize < 1)
        return;
    idle = 1;
    tailState = running;
    tailFadeCount = 0;
    processedSinceIdle = 0;

    const bool stereo = ch == 2;
    float* left = channels[0];
    float* right = stereo ? channels[1] : channels[0];
    const auto [in0, in1, out0, out1, dry0, dry1] = ringsOf (*this);

    for (int i = 0; i < numSamples;)
    {
        const int len = std::min ({ numSamples - i, frameSize - ringPos, spanLimit });
        const auto pos = (size_t) ringPos;
        std::array<float, spanLimit> x0, x1;
        guardSpan (left + i, right + i, stereo, len, x0.data(), x1.data());
        for (int j = 0; j < len; ++j)
        {
            float unused0 = 0.0f, unused1 = 0.0f;
            slidingStep (x0[(size_t) j], x1[(size_t) j], ch, unused0, unused1, false);
        }
        std::fill_n (out0 + pos, len, 0.0f);
        std::fill_n (out1 + pos, len, 0.0f);
        std::copy_n (x0.begin(), len, in0 + pos);
        if (stereo)
            std::copy_n (x1.begin(), len, in1 + pos);
        writeSideRings (*this, x0.data(), x1.data(), len, stereo);
        idleSamples = std::max (idleSamples, std::min (idleSamples + len, idleSaturation));

        // The output is the dry ring's delayed input; the ring takes the new input.
        std::copy_n (dry0 + pos, len, left + i);
        if (stereo)
            std::copy_n (dry1 + pos, len, right + i);
        std::copy_n (x0.begin(), len, dry0 + pos);
        std::copy_n (x1.begin(), len, dry1 + pos);

        i += len;
        ringPos = ringPos + len < frameSize ? ringPos + len : 0;
        hopCounter = (hopCounter + len) % hopSize;
    }
}

bool HushwardenEngine::rebuildOverlap (int numChannels)
{
    const int ch = std::min (std::max (numChannels, 1), 2);
    const auto n = (size_t) frameSize;
    for (int c = 0; c < ch; ++c)
        if ((int) rebuildRing[(size_t) c].size() != rebuildLength || rebuildSave[(size_t) c].size() != n
            || rebuildTemp[(size_t) c].size() != n)
            return false;

    rebuildPass = 1;
    for (int c = 0; c < ch; ++c)
        std::copy (channelRings[(size_t) c].inRing.begin(), channelRings[(size_t) c].inRing.end(),
                   rebuildSave[(size_t) c].begin());

    const int length = rebuildLength;
    for (int k = 3; k >= 0; --k)
    {
        const int a = k * hopSize + hopCounter;
        if (a >= idleSamples || frameSize + a > length)
            continue;
        for (int c = 0; c < ch; ++c)
        {
            auto& ring = channelRings[(size_t) c];
            const auto& source = rebuildRing[(size_t) c];
            for (int j = 0; j < frameSize; ++j)
                ring.inRing[(size_t) ((j + ringPos) % frameSize)] =
                    source[(size_t) ((2 * length + rebuildPos + j - frameSize - a) % length)];
            std::fill (rebuildTemp[(size_t) c].begin(), rebuildTemp[(size_t) c].end(), 0.0f);
            ring.outRing.swap (rebuildTemp[(size_t) c]);
        }
        processFrame (ch);
        for (int c = 0; c < ch; ++c)
        {
            auto& ring = channelRings[(size_t) c];
            ring.outRing.swap (rebuildTemp[(size_t) c]);
            const auto& frame = rebuildTemp[(size_t) c];
            for (int j = a; j < frameSize; ++j)
                ring.outRing[(size_t) ((ringPos + j - a) % frameSize)] += frame[(size_t) ((j + ringPos) % frameSize)];
        }
    }

    for (int c = 0; c < ch; ++c)
        std::copy (rebuildSave[(size_t) c].begin(), rebuildSave[(size_t) c].end(),
                   channelRings[(size_t) c].inRing.begin());
    rebuildPass = 0;
    return true;
}
}  // namespace Wembrix::DSP
