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
// The ring writes the active and the idle paths share: history, rebuild ring, bass-series ring.
inline void writeSideRings (HushwardenEngine& e, float x0, float x1, bool stereo) noexcept
{
    if (! e.monoHistory.empty())
    {
        e.monoHistory[(size_t) e.monoHistoryPos] = stereo ? (x0 + x1) * 0.5f : x0;
        e.monoHistoryPos = (e.monoHistoryPos + 1) & historyMask;
        e.monoHistoryCount = (int32_t) (((uint32_t) e.monoHistoryCount.load() + 1u) & 0x7fffffffu);
    }
    if (e.switches.isOn (EngineSwitches::rebuild) && (int) e.rebuildRing[0].size() == e.rebuildLength
        && (int) e.rebuildRing[1].size() == e.rebuildLength)
    {
        e.rebuildRing[0][(size_t) e.rebuildPos] = x0;
        e.rebuildRing[1][(size_t) e.rebuildPos] = x1;
        e.rebuildPos = e.rebuildPos + 1 < e.rebuildLength ? e.rebuildPos + 1 : 0;
    }
    if (e.switches.isOn (EngineSwitches::bassSeries) && e.bassRingLength > 0)
    {
        float b0 = x0, b1 = x1;
        if (e.bassDecimation > 1)
        {
            e.bassDecimSum[0] += x0;
            e.bassDecimSum[1] += x1;
            if (++e.bassDecimCount < e.bassDecimation)
                return;
            b0 = e.bassDecimSum[0] / (float) e.bassDecimation;
            b1 = e.bassDecimSum[1] / (float) e.bassDecimation;
            e.bassDecimSum = {};
            e.bassDecimCount = 0;
        }
        const auto pos = (size_t) e.bassRingPos;
        auto& r0 = e.bassRing[0];
        auto& r1 = e.bassRing[1];
        if (r0[pos] != r1[pos])
            --e.bassRingDiffers;
        if (b0 != b1)
            ++e.bassRingDiffers;
        r0[pos] = b0;
        r1[pos] = b1;
        e.bassRingPos = e.bassRingPos + 1 < e.bassRingLength ? e.bassRingPos + 1 : 0;
    }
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

    settleQueuedWorkBands (n);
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
    const float* k0 = keyChannels[0];
    const float* k1 = keyChannels[1];
    const bool midSide = stereoMode == 2 && stereo;

    const auto [in0, in1, out0, out1, dry0, dry1] = ringsOf (*this);

    bool pairKept = false;
    float kept0 = 0.0f, kept1 = 0.0f;

    lowBinRest = 1;
    for (int i = 0; i < n; ++i)
    {
        mixRamp += step;
        const float x0 = guardedSample (out[0][i]);
        const float x1 = stereo ? guardedSample (out[1][i]) : x0;
        const auto pos = (size_t) ringPos;

        in0[pos] = x0;
        if (stereo)
            in1[pos] = x1;
        writeSideRings (*this, x0, x1, stereo);

        if (hasKeyRing)
        {
            float key = 0.0f;
            if (k0 != nullptr)
                key = k1 != nullptr ? (guardedSample (k0[i]) + guardedSample (k1[i])) * 0.5f : guardedSample (k0[i]);
            keyRing[pos] = key;
        }
        if (unmaskRing)
        {
            const float side = (k0 != nullptr && k1 != nullptr && k0 != k1)
                ? (guardedSample (k0[i]) - guardedSample (k1[i])) * 0.5f
                : 0.0f;
            keySideRing[pos] = side;
            keySideZeroRun = side == 0.0f ? std::min (keySideZeroRun + 1, zeroRunSaturation) : 0;
        }

        float w0 = out0[pos];
        out0[pos] = 0.0f;
        float w1 = 0.0f;
        if (stereo)
        {
            w1 = out1[pos];
            out1[pos] = 0.0f;
        }

        // Low-bin cut signals; two samples at once when no hop falls between them.
        float s0 = 0.0f, s1 = 0.0f;
        if (pairKept)
        {
            s0 = kept0;
            s1 = kept1;
            pairKept = false;
        }
        else if (i + 1 < n && hopCounter + 1 < hopSize && tailState != fadingOut)
        {
            const float nx0 = guardedSample (out[0][i + 1]);
            const float nx1 = stereo ? guardedSample (out[1][i + 1]) : nx0;
            kept0 = kept1 = 0.0f;
            slidingStepPair (x0, x1, nx0, nx1, ch, s0, s1, kept0, kept1);
            pairKept = true;
        }
        else
        {
            slidingStep (x0, x1, ch, s0, s1, true);
        }

        if (midSide)
        {
            w0 -= (s0 + s1) * sqrtHalf;
            w1 -= (s0 - s1) * sqrtHalf;
        }
        else
        {
            w0 -= s0;
            w1 -= s1;
        }

        const float d0 = dry0[pos];
        const float d1 = dry1[pos];
        dry0[pos] = x0;
        dry1[pos] = x1;

        float g = mixRamp;
        if (resumeFadeCount > 0)
        {
            g *= resumeFadeCount > resumeFadeLen ? 0.0f : 1.0f - (float) resumeFadeCount / (float) resumeFadeLen;
            --resumeFadeCount;
        }
        bool fadedNow = false;
        if (tailState == fadingOut)
        {
            g *= (float) tailFadeCount / (float) fadeLength;
            if (--tailFadeCount <= 0)
            {
                tailState = fadedOut;
                fadedNow = true;
            }
        }

        out[0][i] = d0 + (w0 - d0) * g;
        if (stereo)
            out[1][i] = d1 + (w1 - d1) * g;

        ringPos = ringPos + 1 < frameSize ? ringPos + 1 : 0;
        if (++hopCounter >= hopSize)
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
            // The fade-out ended inside the block: the rest goes idle. A kept pair value belongs to
            // the sample that the idle path now takes, so the pair is never open here.
            if (i + 1 < n)
            {
                float* rest[2] = { out[0] + i + 1, out[1] + i + 1 };
                processIdle (rest, n - i - 1, ch);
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

    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = guardedSample (left[i]);
        const float x1 = stereo ? guardedSample (right[i]) : x0;
        const auto pos = (size_t) ringPos;

        const float d0 = dry0[pos];
        const float d1 = dry1[pos];
        dry0[pos] = x0;
        dry1[pos] = x1;
        out0[pos] = 0.0f;
        out1[pos] = 0.0f;

        float unused0 = 0.0f, unused1 = 0.0f;
        slidingStep (x0, x1, ch, unused0, unused1, false);

        in0[pos] = x0;
        if (stereo)
            in1[pos] = x1;
        writeSideRings (*this, x0, x1, stereo);
        if (idleSamples < idleSaturation)
            ++idleSamples;

        left[i] = d0;
        if (stereo)
            right[i] = d1;

        ringPos = ringPos + 1 < frameSize ? ringPos + 1 : 0;
        hopCounter = hopCounter + 1 < hopSize ? hopCounter + 1 : 0;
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
