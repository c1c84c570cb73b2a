// What the host triggers around and on the audio thread: preparation and latency, reset, the
// block entries with sidechain search and tempo, and the HUSHWARDEN processor's output fade.
#include "engine/HushwardenEngine.h"
#include "shell/EqSlot.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"
#include "units/SampleRate.h"
#include "units/UnitEngines.h"

namespace Wembrix::Standalone
{
void FxUnitProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    meter.prepare (sampleRate);
    // The rack is prepared for at least 512 samples per block, even when the host announces
    // smaller blocks.
    rack.prepare (sampleRate, std::max (512, blockSize));
    DSP::loadLinearKernels (rack);
    // Forgetting the last reported value makes the following call report the freshly prepared
    // rack's latency instead of skipping it as unchanged.
    reportedLatency = -1;
    reportLatencyIfChanged();
}

void FxUnitProcessor::reportLatencyIfChanged()
{
    // The host is told only when the rack's latency differs from the last value reported.
    const int latency = DSP::rackLatencySamples (rack);
    if (latency != reportedLatency)
    {
        reportedLatency = latency;
        setLatencySamples (latency);
    }
}

void FxUnitProcessor::reset()
{
    // A bypassed slot, or one still fading out of bypass, keeps its history and engine state.
    const bool held = bypassParam != nullptr && bypassParam->get();
    for (auto& slot : rack.slots)
    {
        // Skips a slot when the whole processor is bypassed, or when the slot is bypassed by its
        // own switch or by the host. It also skips a slot whose bypass crossfade is still above
        // zero, so its dry history and engine state survive the reset.
        if (held || slot.bypass.load (std::memory_order_relaxed) || slot.hostBypass
            || (slot.bypassMixPrimed && slot.bypassMix > 0.0f))
            continue;
        // Clears the slot's dry history and restarts its write position at the beginning.
        std::fill (slot.dryLeft.begin(), slot.dryLeft.end(), 0.0f);
        std::fill (slot.dryRight.begin(), slot.dryRight.end(), 0.0f);
        slot.dryWrite = 0;
        if (slot.hushwarden != nullptr)
            slot.hushwarden->reset();
        if (slot.boomrig != nullptr)
            slot.boomrig->reset();
    }
}

void FxUnitProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    // processBlockBypassed sets the request before calling in here; the exchange clears it, so
    // host bypass holds only for the block that asked for it.
    hostBypass.store (bypassRequest.exchange (false, std::memory_order_relaxed), std::memory_order_relaxed);

    const int n = buffer.getNumSamples();
    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    // Output channels beyond the inputs may hold leftover data, so they are zeroed unless the
    // buffer is already marked clear.
    if (! buffer.hasBeenCleared())
        for (int ch = totalIn; ch < std::min (totalOut, buffer.getNumChannels()); ++ch)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), n);

    // Only a finite tempo from the host is taken, limited to 20–999 BPM; without one, the rack
    // keeps its previous tempo.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
                rack.tempoBpm = juce::jlimit (20.0, 999.0, *bpm);

    pullHostParameters (n, true);
    rack.offline = isNonRealtime();

    // Without an input bus, every channel of the buffer counts as main input.
    const int mainIn = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : buffer.getNumChannels();
    rack.sidechainLeft = rack.sidechainRight = nullptr;
    if (getBusCount (true) >= 2)
    {
        auto* key = getBus (true, 1);
        const int keyChannels = key != nullptr && key->isEnabled() ? key->getNumberOfChannels() : 0;
        // The key bus's channels follow the main input in the buffer and are used only if the
        // buffer really holds them; a mono key feeds both sidechain sides.
        if (keyChannels >= 1 && buffer.getNumChannels() >= mainIn + keyChannels)
        {
            rack.sidechainLeft = buffer.getReadPointer (mainIn);
            rack.sidechainRight = keyChannels >= 2 ? buffer.getReadPointer (mainIn + 1) : rack.sidechainLeft;
        }
    }

    // With a 2-channel main input and a 2-channel key in a 4-channel buffer, this gives 2, so the
    // key channels are never processed; a main input of 0 channels still processes one.
    int channels = mainIn < 1 ? 1 : std::min (std::max (1, buffer.getNumChannels()), mainIn);
    channels = std::min (channels, buffer.getNumChannels());
    if (channels >= 1 && n >= 1)
    {
        // The view refers to the host buffer's own channel pointers, so the rack processes the
        // audio in place.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0, n);
        rack.processSubBlocks (view);
        meter.process (view.getReadPointer (0), channels > 1 ? view.getReadPointer (1) : nullptr, n);
    }
    // Cleared again so no pointer into this block's buffer is left in the rack after the call.
    rack.sidechainLeft = rack.sidechainRight = nullptr;
}

void FxUnitProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Only HUSHWARDEN handles bypass itself; other kinds use the base class's bypass processing.
    if (kind != Type::HUSHWARDEN)
    {
        juce::AudioProcessor::processBlockBypassed (buffer, midi);
        return;
    }
    // Runs the full path with the request set, so the rack sees host bypass for this block and can
    // crossfade instead of cutting.
    bypassRequest.store (true, std::memory_order_relaxed);
    processBlock (buffer, midi);
}
}  // namespace Wembrix::Standalone

namespace Wembrix::Hushwarden
{
void HushwardenProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    FxUnitProcessor::prepareToPlay (sampleRate, blockSize);
    // A sample rate that is not positive is stored as 0.
    renderSampleRate = sampleRate > 0.0 ? sampleRate : 0.0;
    renderBlockSize = blockSize;
    bandListen.prepare (sampleRate);

    const double rate = DSP::validRate (sampleRate);
    outputFade.gain = 1.0f;
    outputFade.fadeInCountdown = 0;
    outputFade.fadingIn = false;
    outputFade.blockCounter = 0;
    // A 10 ms ramp: at 48 kHz the step is 1/480, so a full fade takes 480 samples.
    outputFade.step = 1.0f / (float) std::max (1.0, rate * 0.01);
    // A delay of -1 means no fade-in is pending; any value of 0 or more is a request waiting for
    // the audio thread.
    outputFade.fadeInDelay = -1;
    outputFade.fadeOutRequested = 0;
    outputFade.fadedOut = 0;
}

void HushwardenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    FxUnitProcessor::processBlock (buffer, midi);

    const int n = buffer.getNumSamples();
    const int outputs = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : buffer.getNumChannels();
    const int c = std::min (std::max (1, outputs), buffer.getNumChannels());

    applyBandSolo (buffer, c, n);

    auto& fade = outputFade;
    fade.blockCounter.fetch_add (1, std::memory_order_relaxed);
    fade.audioThreadId.store (std::this_thread::get_id(), std::memory_order_relaxed);
    // The cheap relaxed read checks first, and the exchange then claims the request so it is taken
    // only once. The gain drops to 0 and stays silent for the given number of samples before it
    // rises.
    if (fade.fadeInDelay.load (std::memory_order_relaxed) >= 0)
    {
        const int delay = fade.fadeInDelay.exchange (-1);
        if (delay >= 0)
        {
            fade.fadeInCountdown = delay;
            fade.gain = 0.0f;
            fade.fadingIn = true;
        }
    }
    // A fade-out request takes precedence over a fade-in for the whole block.
    const bool fadingOut = fade.fadeOutRequested.load (std::memory_order_acquire) != 0;
    // With no fade running, the buffer passes unchanged.
    if ((! fadingOut && ! fade.fadingIn) || c < 1 || n < 1)
        return;

    // Only the first two output channels are faded.
    float* left = buffer.getWritePointer (0);
    float* right = c >= 2 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < n; ++i)
    {
        float factor;
        if (fadingOut)
        {
            // The gain falls by one step per sample and stays at 0; from full gain at 48 kHz it
            // reaches silence after 480 samples.
            fade.gain = std::max (0.0f, fade.gain - fade.step);
            factor = fade.gain;
        }
        else if (fade.fadeInCountdown > 0)
        {
            --fade.fadeInCountdown;
            factor = 0.0f;
        }
        else
        {
            fade.gain = std::min (1.0f, fade.gain + fade.step);
            factor = fade.gain;
            if (fade.gain >= 1.0f)
                fade.fadingIn = false;
        }
        left[i] *= factor;
        if (right != nullptr)
            right[i] *= factor;
    }
    // Once the gain reaches 0, the finished fade-out is published; later blocks keep multiplying
    // by 0 while the request stands.
    if (fadingOut && fade.gain <= 0.0f)
        fade.fadedOut.store (1, std::memory_order_release);
}

void HushwardenProcessor::applyBandSolo (juce::AudioBuffer<float>& buffer, int c, int n)
{
    const int32_t mask = bandListenMask.load();
    // Nothing to do when no band is soloed and the listen mix has fully returned to 0.
    if (c <= 0 || n <= 0 || (mask == 0 && bandListen.mix == 0.0f))
        return;
    DSP::WorkBands bands;
    int32_t present = 0;
    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        // Reads slot 0's work bands; a band counts as present only when its frequency is above 0.
        bands[(size_t) band] = DSP::workBand (rack, 0, band);
        if (bands[(size_t) band].hz > 0.0f)
            present |= 1 << band;
    }
    // Bits of removed bands leave the mask, so a band placed later into that slot is not soloed.
    if ((mask & ~present) != 0)
        bandListenMask.fetch_and (present);
    const auto& slot = rack.slots[0];
    // The solo is active only when slot 0 is bypassed neither by its own switch nor by the host.
    const bool active = ! slot.bypass.load (std::memory_order_relaxed) && ! slot.hostBypass;
    // At most two channels are passed in, the right one as null for mono.
    bandListen.process ({ buffer.getWritePointer (0), c >= 2 ? buffer.getWritePointer (1) : nullptr }, std::min (c, 2),
                        n, bands, mask, active);
}
}  // namespace Wembrix::Hushwarden
