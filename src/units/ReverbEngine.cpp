// REVERB: block flow, pre-delay, tilt, mode dispatch and mix.
#include "units/ReverbEngine.h"

#include "engine/EngineMath.h"
#include "units/ReverbFunctions.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
// The value is truncated after scaling by 7.99. Example: 0.5 gives 3 (ROOM) and 1 gives 7. A value
// of zero or below, or one that is not a number, gives 0.
int ReverbEngine::modeOf (float x) noexcept
{
    const float scaled = x * 7.99f;
    return scaled > 0.0f ? std::min ((int) scaled, modeCount - 1) : 0;
}

void ReverbEngine::prepare (double fs, int maxBlockSize)
{
    sampleRate = fs > 0.0 ? fs : 48000.0;
    // Blocks of fewer than 64 samples are still prepared for 64.
    maxBlock = std::max (64, maxBlockSize);
    tank.prepareBanks (sampleRate);
    springEngine.prepare (sampleRate);
    etherealEngine.prepare (sampleRate, maxBlock);
    network.prepareDelays (sampleRate);
    taps.buildTapNetwork (sampleRate);
    // The longest pre-delay is 0.25 s (PRE = 1). The 8 extra samples keep the Hermite read within
    // the ring.
    for (auto& ring : preDelayRings)
        ring.assign ((size_t) (8 + (int) (0.25 * sampleRate)), 0.0f);
    preDelayWrite = 0;
    preDelaySamples = 0.0;
    preDelayStarted = false;
    // The wet buffer is reallocated only when its shape changes.
    if (wet.getNumChannels() != 2 || wet.getNumSamples() != maxBlock)
        wet.setSize (2, maxBlock);
    // A fixed seed makes the network's random modulation repeat the same way after every prepare.
    network.random.setSeed (20260821);
    reset();
}

void ReverbEngine::reset() noexcept
{
    network.reset();
    taps.reset();
    for (auto& ring : preDelayRings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    tiltLowPass = {};
    preDelayStarted = false;
    tank.resetSubFilters();
    springEngine.clearBuffers();
    etherealEngine.reset();
    // Clearing modeSeen makes the next block restart the network's delays, whichever mode it
    // selects.
    mode = hall;
    modeSeen = false;
}

void ReverbEngine::process (UnitChunk& chunk) noexcept
{
    // Macros are clamped to 0..1 before they are stored.
    for (size_t m = 0; m < values.size(); ++m)
        values[m] = clamp01 (chunk.macro ((int) m));
    if (chunk.lane != nullptr)
        process (*chunk.lane);
}

void ReverbEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // These guards keep every later pointer and view within the prepared wet storage.
    if (n < 1 || channels < 1 || n > maxBlock || n > wet.getNumSamples() || ! network.prepared())
        return;

    const int selected = modeOf (value (modeMacro));
    // Only the delay network restarts on a mode change. The other modes keep their states.
    if (! modeSeen || selected != mode)
    {
        network.restartDelays();
        mode = selected;
        modeSeen = true;
    }

    float* left = buffer.getWritePointer (0);
    // With one channel, right aliases left, so both wet channels start as channel 0.
    float* right = channels > 1 ? buffer.getWritePointer (1) : left;
    // The view wraps the preallocated wet storage, trimmed to n samples.
    juce::AudioBuffer<float> wetView (wet.getArrayOfWritePointers(), 2, 0, n);  // no allocation
    float* wetLeft = wetView.getWritePointer (0);
    float* wetRight = wetView.getWritePointer (1);
    std::copy (left, left + n, wetLeft);
    std::copy (right, right + n, wetRight);

    // The order is pre-delay, then tilt, then the mode's reverb, all on the wet copy. The dry
    // samples stay untouched until the mix.
    preDelay (wetLeft, wetRight, n);
    applyTilt (wetLeft, wetRight, n);
    runMode (wetView);

    // The mix is linear, with wet samples that are not finite counted as silence. Example: MIX
    // 0.25 keeps 75 % of the dry signal.
    const float mix = value (mixMacro);
    const float dryShare = 1.0f - mix;
    for (int i = 0; i < n; ++i)
        left[i] = dryShare * left[i] + mix * finiteOr (wetLeft[i], 0.0f);
    if (channels > 1)
        for (int i = 0; i < n; ++i)
            right[i] = dryShare * right[i] + mix * finiteOr (wetRight[i], 0.0f);
}

void ReverbEngine::runMode (juce::AudioBuffer<float>& wetView) noexcept
{
    const int n = wetView.getNumSamples();
    float* wetLeft = wetView.getWritePointer (0);
    float* wetRight = wetView.getWritePointer (1);
    const float size = value (sizeMacro), decay = value (decayMacro), high = value (highMacro);
    const float width = value (widthMacro), modulation = value (modMacro), low = value (lowMacro);
    const float diffusion = value (diffMacro);
    switch (mode)
    {
        case plate:
        case cloud:
        {
            // PLATE scales MOD by 0.8 and CLOUD by 1.0. CLOUD also confines DECAY to 0.75..1.
            const float k = mode == plate ? 0.4f : 0.5f;
            tank.values.size = limit (0.15f + 0.85f * size, 0.15f, 1.0f);
            tank.values.decay = mode == plate ? decay : limit (0.75f + 0.25f * decay, 0.0f, 1.0f);
            tank.values.high = high;
            tank.values.modulation = limit (2.0f * modulation * k, 0.0f, 1.0f);
            tank.values.width = width;
            // LOW maps to 0.5..2 (1 at 0.5) as the tank's low-band time factor.
            tank.values.low = limit (0.5f * std::pow (4.0f, low), 0.25f, 3.0f);
            // DIFF rescales to the tank's 0..1.2 range.
            tank.values.diffusion = limit (diffusion * 0.75f / 0.625f, 0.0f, 1.2f);
            tank.processTank (wetView);
            break;
        }
        case nonlin: taps.processTaps (wetLeft, wetRight, n, decay, size, high, width); break;
        case spring:
            springEngine.configure (size, decay, diffusion, high, width);
            springEngine.process (wetView);
            break;
        case ethereal:
            // dirty is set only when one of the five settings differs from what the engine holds.
            if (etherealEngine.size != size || etherealEngine.decay != decay || etherealEngine.air != high
                || etherealEngine.nearness != low || etherealEngine.width != width)
            {
                etherealEngine.size = size;
                etherealEngine.decay = decay;
                etherealEngine.air = high;
                etherealEngine.nearness = low;
                etherealEngine.width = width;
                etherealEngine.dirty = true;
            }
            etherealEngine.modulationDepth = limit (2.0f * modulation * 0.35f, 0.0f, 1.0f);
            etherealEngine.process (wetView);
            break;
        default:
            // HALL, CHAMBER and ROOM land here. The network's mode values 0, 2 and 3 match this
            // enum.
            network.processFdn (mode, wetLeft, wetRight, n, { size, decay, high, modulation, low, diffusion, width });
            break;
    }
}

void ReverbEngine::preDelay (float* left, float* right, int n) noexcept
{
    // The delay is quadratic in PRE: 0.5 gives 0.0625 of a second (3000 samples at 48000), and 1
    // gives 0.25 s.
    const double target = (double) value (preMacro) * (double) value (preMacro) * 0.25 * sampleRate;
    // The first block after a reset starts at the target instead of gliding to it.
    if (! preDelayStarted)
    {
        preDelaySamples = target;
        preDelayStarted = true;
    }
    // While both the target and the current delay are under half a sample, the stage passes the
    // signal through.
    if (target < 0.5 && preDelaySamples < 0.5)
    {
        preDelaySamples = 0.0;
        return;
    }
    const int length = (int) preDelayRings[0].size();
    if (length < 8)
        return;
    float* ringLeft = preDelayRings[0].data();
    float* ringRight = preDelayRings[1].data();
    for (int i = 0; i < n; ++i)
    {
        auto& d = preDelaySamples;
        // The delay glides by 0.02 samples per sample, the same rate the network uses.
        d = std::abs (target - d) <= 0.02 ? target : d + (target > d ? 0.02 : -0.02);
        // Writing before reading lets a zero delay return the current sample.
        ringLeft[preDelayWrite] = left[i];
        ringRight[preDelayWrite] = right[i];
        double position = (double) preDelayWrite - d;
        while (position < 0.0)
            position += (double) length;
        left[i] = hermite4 (ringLeft, length, position);
        right[i] = hermite4 (ringRight, length, position);
        if (++preDelayWrite == length)
            preDelayWrite = 0;
    }
}

void ReverbEngine::applyTilt (float* left, float* right, int n) noexcept
{
    // TONE 0..1 maps to -12..+12. Near the centre the stage is skipped and the filter state is
    // left as it was.
    const float tilt = (value (toneMacro) - 0.5f) * 24.0f;
    if (std::abs (tilt) < 0.01f)
        return;
    // A non-finite filter state would keep the wet signal silent for good.
    if (! allFinite (tiltLowPass[0], tiltLowPass[1]))
        tiltLowPass = {};
    // The highs gain tilt/2 dB and the lows lose as much, split at 800 Hz. Example: TONE 1 gives
    // highs x1.995 (+6 dB) and lows x0.501 (-6 dB).
    const float highGain = std::pow (10.0f, tilt / 40.0f);
    const float lowGain = std::pow (10.0f, -tilt / 40.0f);
    const auto c = (float) (1.0 - std::exp (-twoPi * 800.0 / sampleRate));
    float* channels[2] = { left, right };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        float* x = channels[ch];
        float& lp = tiltLowPass[ch];
        for (int i = 0; i < n; ++i)
        {
            lp += (x[i] - lp) * c;
            x[i] = (x[i] - lp) * highGain + lp * lowGain;
        }
    }
}
}  // namespace Wembrix::DSP
