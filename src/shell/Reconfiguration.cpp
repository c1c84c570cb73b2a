// Changes that re-configure slot 0's engine while audio may run: the resolution (a full re-prepare
// behind an output fade and the framework's suspension) and the engine law (a switch block applied
// under the processing lock).
#include "engine/HushwardenEngine.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ResearchSwitches.h"

#include <thread>

namespace Wembrix::Hushwarden
{
bool HushwardenProcessor::onAudioThread() const
{
    return outputFade.blockCounter.load() != 0 && outputFade.audioThreadId.load() == std::this_thread::get_id();
}

// A thread that runs audio blocks and is not the message thread is a real-time thread. The message
// thread's id is read as it stands: JUCE's own question takes a mutex, which the audio thread must
// not, and which mingw's threads library allocates on its first lock.
static bool onRealtimeThread (bool callerRunsAudio)
{
    if (! callerRunsAudio)
        return false;
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages == nullptr || messages->getCurrentMessageThread() != juce::Thread::getCurrentThreadId();
}

void HushwardenProcessor::DeferredResolution::timerCallback() { owner.stepResolutionChange(); }

void HushwardenProcessor::requestResolution (bool high)
{
    deferredResolution.pending = high ? 1 : 0;
    stepResolutionChange();
}

bool HushwardenProcessor::resumeWithoutWaiting()
{
    auto& lock = getCallbackLock();
    if (! lock.tryEnter())
        return false;
    suspendProcessing (false);
    lock.exit();
    return true;
}

DSP::HushwardenEngine* HushwardenProcessor::engineToSwitch (bool high) const
{
    auto& slot = rack.slots[0];
    auto* engine = slot.hushwarden.get();
    if (slot.kind.load() != Type::HUSHWARDEN || engine == nullptr || (engine->highResolution.load() != 0) == high)
        return nullptr;
    return engine;
}

bool HushwardenProcessor::setResolutionUnprepared (DSP::HushwardenEngine& engine, bool high) const
{
    if (renderSampleRate > 0.0 && renderBlockSize > 0)
        return false;
    engine.highResolution = high ? 1 : 0;
    return true;
}

double HushwardenProcessor::fadeIdleLimitMs() const
{
    return std::max (20.0, 3000.0 * renderBlockSize / renderSampleRate);
}

void HushwardenProcessor::rebuildAtResolution (DSP::HushwardenEngine& engine, bool high, bool fadeIn)
{
    engine.highResolution = high ? 1 : 0;
    FxUnitProcessor::prepareToPlay (renderSampleRate, renderBlockSize);
    if (fadeIn)
        outputFade.fadeInDelay = std::max (0, DSP::rackLatencySamples (rack));
    outputFade.fadeOutRequested.store (0, std::memory_order_release);
}

void HushwardenProcessor::stepResolutionChange()
{
    auto& change = deferredResolution;
    auto& fade = outputFade;
    if (change.resumePending)
    {
        if (! resumeWithoutWaiting())
            return;
        change.resumePending = false;
    }
    if (const int requested = change.pending.exchange (-1); requested >= 0)
        change.target = requested;
    if (change.target < 0)
    {
        change.setBusy (false);
        return;
    }

    const bool high = change.target != 0;
    auto* engine = engineToSwitch (high);
    if (engine == nullptr)
    {
        // Nothing (or nothing any more) to change: let the sound back in.
        if (change.fading)
            fade.fadeOutRequested.store (0, std::memory_order_release);
        change.fading = false;
        change.target = -1;
        change.setBusy (false);
        return;
    }
    if (setResolutionUnprepared (*engine, high))
    {
        change.target = -1;
        change.setBusy (false);
        return;
    }

    const double now = juce::Time::getMillisecondCounterHiRes();
    if (! change.fading)
    {
        change.audioRan = fade.blockCounter.load() != 0;
        if (change.audioRan && ! isSuspended())
        {
            fade.fadedOut = 0;
            fade.fadeOutRequested.store (1, std::memory_order_release);
            change.fading = true;
            change.fadeStart = change.lastActivity = now;
            change.lastCount = fade.blockCounter.load();
            change.setBusy (true);
            return;
        }
    }
    else if (fade.fadedOut.load (std::memory_order_acquire) == 0)
    {
        const int count = fade.blockCounter.load();
        if (count != change.lastCount)
        {
            change.lastCount = count;
            change.lastActivity = now;
        }
        // The same bounds as the waiting change: the host may have stopped calling us.
        if (now - change.lastActivity <= fadeIdleLimitMs() && now - change.fadeStart <= 250.0)
            return;
    }

    // Silent, or the host stopped: rebuild once no block holds the processing lock.
    auto& lock = getCallbackLock();
    if (! lock.tryEnter())
    {
        change.setBusy (true);
        return;
    }
    suspendProcessing (true);
    lock.exit();
    rebuildAtResolution (*engine, high, change.audioRan);
    change.fading = false;
    change.target = -1;
    change.resumePending = ! resumeWithoutWaiting();
    change.setBusy (change.resumePending);
}

void HushwardenProcessor::setResolution (bool high)
{
    auto* engine = engineToSwitch (high);
    if (engine == nullptr || setResolutionUnprepared (*engine, high))
        return;

    // Re-preparing allocates, which the audio thread must never do: hand the request over.
    const bool callerRunsAudio = onAudioThread();
    if (onRealtimeThread (callerRunsAudio))
    {
        deferredResolution.pending = high ? 1 : 0;
        return;
    }

    auto& fade = outputFade;
    const bool fadeIn = fade.blockCounter.load() != 0;
    if (fadeIn && ! isSuspended() && ! callerRunsAudio)
    {
        fade.fadedOut = 0;
        fade.fadeOutRequested.store (1, std::memory_order_release);
        const double idleLimit = fadeIdleLimitMs();
        const double start = juce::Time::getMillisecondCounterHiRes();
        double lastActivity = start;
        int lastCount = fade.blockCounter.load();
        while (fade.fadedOut.load (std::memory_order_acquire) == 0)
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            const int count = fade.blockCounter.load();
            if (count != lastCount)
            {
                lastCount = count;
                lastActivity = now;
            }
            // The host may have stopped calling us; never block the message thread for long.
            if (now - lastActivity > idleLimit || now - start > 250.0)
                break;
            juce::Thread::sleep (1);
        }
    }

    suspendProcessing (true);
    rebuildAtResolution (*engine, high, fadeIn);
    suspendProcessing (false);
}

void HushwardenProcessor::setLaw (int requested)
{
    const int b = requested < 1 ? 1 : (requested > 2 ? 2 : requested);
    law = b;
    if (b == 1)
        lawOffered = 1;

    auto& slot = rack.slots[0];
    auto* engine = slot.hushwarden.get();
    if (slot.kind.load() != Type::HUSHWARDEN || engine == nullptr)
        return;

    auto block = engine->switches;
    for (const auto& row : researchSwitchTable())
        block[row.index] = b == 1 ? row.law1 : row.law2;
    for (const auto& o : switchOverrides)
        if (o.index >= 0 && o.index < DSP::EngineSwitches::count)
            block[o.index] = o.on ? 1 : 0;

    bool changed = false;
    for (const auto& row : researchSwitchTable())
        changed = changed || engine->switches[row.index] != block[row.index];
    if (! changed)
        return;

    if (renderSampleRate > 0.0)
    {
        const juce::ScopedLock processing (getCallbackLock());
        engine->applySwitches (block);
    }
    else
        engine->applySwitches (block);
}
}  // namespace Wembrix::Hushwarden
