// Keeping slot 0 and the host parameters in step: the per-block pull of changed host values and
// the push of slot 0's state back to the host after it was rewritten wholesale.
#include "shell/FxUnitProcessor.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
// The host stores a 0..1 value, and this maps it back into the parameter's own range.
float plainValueOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

// JUCE 7's own compare is exact; the push tolerates one float epsilon, relative.
bool approximatelyEqual (float a, float b)
{
    // Exact equality handles the cases the relative test cannot, such as two zeros.
    if (a == b)
        return true;
    // The tolerance grows with the larger size. At 1000 it is about 1.2e-4, and at 1 about 1.2e-7.
    return std::abs (a - b) <= 1.1920929e-7f * std::max (std::abs (a), std::abs (b));
}

// Reads an on/off parameter by its normalised value, so anything at or above 0.5 counts as on.
bool flagOf (const juce::RangedAudioParameter* p) { return p->getValue() >= 0.5f; }
}  // namespace

// Runs once per block. A full pull happens only when the host change counter has moved since the
// last block. Otherwise only the host bypass is copied into slot 0.
void FxUnitProcessor::pullHostParameters (int numSamples, bool withBands)
{
    const uint32_t changes = hostParameterChanges.load (std::memory_order_acquire);
    const bool hostChanged = changes != seenHostParameterChanges;
    seenHostParameterChanges = changes;
    if (hostChanged)
        pullPlainParameters();
    else
        rack.slots[0].hostBypass = hostBypass.load (std::memory_order_relaxed);
    if (isHushwardenKind && withBands)
        applyWorkBandParameters (numSamples, hostChanged);
    if (isEqKind && withBands)
    {
        detectEqBandChanges();
        pullEqScale();
    }
    // Runs on every call, whether the host changed anything or not.
    reportLatencyIfChanged();
}

// Pulls everything for a state change but leaves out the per-block work.
void FxUnitProcessor::pullHostParametersForState()
{
    // The work bands go through their hand-over like the A/B action's pull; their hold times and the
    // latency report belong to the audio thread, which may be running.
    pullPlainParameters();
    if (isHushwardenKind)
        pullWorkBandParameters();
    if (isEqKind)
    {
        takeEqBandChanges();
        pullEqScale();
    }
}

// Each value is compared against its cached copy, and only changed ones are written into slot 0.
// The cache holds the raw host value, so a value that is clamped is not applied again on every
// pull.
void FxUnitProcessor::pullPlainParameters()
{
    auto& slot = rack.slots[0];
    for (size_t i = 0; i < macroParams.size(); ++i)
    {
        auto* p = macroParams[i];
        if (p == nullptr)
            continue;
        const float v = plainValueOf (*p);
        // A NaN from the host keeps the last good value.
        if (std::isnan (v) || v == parameterCache.macro[i].load())
            continue;
        parameterCache.macro[i] = v;
        DSP::setSlotParam (rack, 0, (int) i, v);
    }

    if (trimParam != nullptr)
    {
        const float v = plainValueOf (*trimParam);
        if (! std::isnan (v) && v != parameterCache.trim.load())
        {
            parameterCache.trim = v;
            // The slot takes the trim clamped to ±24 dB.
            slot.outputGainDb = juce::jlimit (-24.0f, 24.0f, v);
        }
    }

    if (bypassParam != nullptr && flagOf (bypassParam) != parameterCache.bypass.load())
    {
        parameterCache.bypass = flagOf (bypassParam);
        slot.bypass.store (parameterCache.bypass.load(), std::memory_order_relaxed);
    }
    // Copied on every pull, whether or not anything changed.
    slot.hostBypass = hostBypass.load (std::memory_order_relaxed);

    if (deltaParam != nullptr && flagOf (deltaParam) != parameterCache.delta.load())
    {
        parameterCache.delta = flagOf (deltaParam);
        slot.delta.store (parameterCache.delta.load() ? 1 : 0, std::memory_order_relaxed);
    }

    if (syncParam != nullptr && flagOf (syncParam) != parameterCache.sync.load())
    {
        parameterCache.sync = flagOf (syncParam);
        slot.sync = parameterCache.sync.load();
    }

    // Parameters 0 to 2 are the high tilts and 3 to 5 are the matching low tilts. Both are clamped
    // to -1..1.
    for (size_t t = 0; t < 3; ++t)
    {
        const std::pair<juce::RangedAudioParameter*, bool> lanes[2] = { { tiltParams[t], true },
                                                                        { tiltParams[t + 3], false } };
        for (const auto& [p, high] : lanes)
        {
            if (p == nullptr)
                continue;
            auto& cached = high ? parameterCache.tiltHigh[t] : parameterCache.tiltLow[t];
            const float v = plainValueOf (*p);
            if (std::isnan (v) || v == cached.load())
                continue;
            cached = v;
            (high ? slot.timeTiltHi[t] : slot.timeTiltLo[t]) = juce::jlimit (-1.0f, 1.0f, v);
        }
    }

    if (tiltOnParam != nullptr && flagOf (tiltOnParam) != parameterCache.tiltOn.load())
    {
        parameterCache.tiltOn = flagOf (tiltOnParam);
        slot.tiltOn = parameterCache.tiltOn.load();
    }
}

void FxUnitProcessor::pullEqScale()
{
    if (eqScaleParam == nullptr)
        return;
    const float v = plainValueOf (*eqScaleParam);
    if (! std::isnan (v) && v != parameterCache.eqScale.load())
    {
        parameterCache.eqScale = v;
        // Maps the plain value onto a scale. A negative value gives -1. From 0 to 0.5 it rises
        // steeply: 0 gives -1, 0.25 gives 0 and 0.5 gives 1. Above 0.5 it rises half as fast: 1.0
        // gives 2.
        const float g = v < 0.0f ? -2.0f : (v >= 0.5f ? (v - 0.5f) * 2.0f : (v - 0.5f) * 4.0f);
        rack.slots[0].eqSettings.scale = juce::jlimit (-1.0f, 2.0f, g + 1.0f);
    }
}

// Loads the cache with the host's current values, so the next pull finds nothing changed. A
// parameter that does not exist is cached as 0 or off.
void FxUnitProcessor::cacheHostParameters()
{
    for (size_t i = 0; i < macroParams.size(); ++i)
        parameterCache.macro[i] = macroParams[i] != nullptr ? plainValueOf (*macroParams[i]) : 0.0f;
    parameterCache.trim = trimParam != nullptr ? plainValueOf (*trimParam) : 0.0f;
    parameterCache.bypass = bypassParam != nullptr && flagOf (bypassParam);
    parameterCache.delta = deltaParam != nullptr && flagOf (deltaParam);
    parameterCache.sync = syncParam != nullptr && flagOf (syncParam);
    for (size_t t = 0; t < 3; ++t)
    {
        parameterCache.tiltHigh[t] = tiltParams[t] != nullptr ? plainValueOf (*tiltParams[t]) : 0.0f;
        parameterCache.tiltLow[t] = tiltParams[t + 3] != nullptr ? plainValueOf (*tiltParams[t + 3]) : 0.0f;
    }
    parameterCache.tiltOn = tiltOnParam != nullptr && flagOf (tiltOnParam);
    parameterCache.eqScale = eqScaleParam != nullptr ? plainValueOf (*eqScaleParam) : 0.0f;
    for (int band = 0; band < DSP::CorvaneEQ::bandCount; ++band)
    {
        eqBandsTaken[(size_t) band] = slotParameterSnapshot (band);
        parameterCache.eqBands[(size_t) band].store (eqBandsTaken[(size_t) band]);
    }
}

// Without gestures, the value is written only when the host's value differs. Booleans are compared
// exactly and the rest within one relative float epsilon. With gestures, a change below 1e-7 in
// normalised terms is skipped, and anything else is written inside a begin/end gesture.
void FxUnitProcessor::pushParameterValue (juce::RangedAudioParameter* p, float plainValue)
{
    if (p == nullptr || std::isnan (plainValue))
        return;
    if (! hostPushGesture)
    {
        // An on/off parameter can hold an in-between value from the host (0.48 reads as off);
        // only its exact value shows the host the loaded state.
        const float normalised = p->convertTo0to1 (plainValue);
        const bool stale =
            p->isBoolean() ? p->getValue() != normalised : ! approximatelyEqual (plainValueOf (*p), plainValue);
        if (stale)
            p->setValueNotifyingHost (normalised);
        return;
    }
    const float normalised = p->convertTo0to1 (plainValue);
    if (std::abs (normalised - p->getValue()) < 1e-7f)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

// A choice parameter without gestures is set by its index. Any other parameter gets the index as a
// plain value.
void FxUnitProcessor::setParameterFromState (juce::RangedAudioParameter* p, int index)
{
    if (p == nullptr)
        return;
    if (! hostPushGesture)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
            *choice = index;
        else
            pushParameterValue (p, (float) index);
        return;
    }
    const float normalised = p->convertTo0to1 ((float) index);
    if (std::abs (normalised - p->getValue()) < 1e-7f)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

// Sends each value from slot 0 to the host. The cache is then reloaded, so the next pull compares
// against what was just pushed.
void FxUnitProcessor::pushStateToHost()
{
    const auto& slot = rack.slots[0];
    for (size_t i = 0; i < macroParams.size(); ++i)
        pushParameterValue (macroParams[i], slot.macroTarget[i].load());
    pushParameterValue (trimParam, slot.outputGainDb);
    pushParameterValue (bypassParam, slot.bypass.load() ? 1.0f : 0.0f);
    pushParameterValue (deltaParam, slot.delta.load() > 0 ? 1.0f : 0.0f);
    pushParameterValue (syncParam, slot.sync ? 1.0f : 0.0f);
    for (size_t t = 0; t < 3; ++t)
    {
        pushParameterValue (tiltParams[t], juce::jlimit (-1.0f, 1.0f, (float) slot.timeTiltHi[t]));
        pushParameterValue (tiltParams[t + 3], juce::jlimit (-1.0f, 1.0f, (float) slot.timeTiltLo[t]));
    }
    pushParameterValue (tiltOnParam, slot.tiltOn ? 1.0f : 0.0f);
    if (isHushwardenKind)
        pushWorkBandsToHost();
    if (isEqKind)
        pushEqBandsToHost();
    cacheHostParameters();
}

// Notifies the host inside a gesture and also stores the flag straight into slot 0, rather than
// waiting for the next pull.
void FxUnitProcessor::setBypass (bool on)
{
    if (bypassParam != nullptr)
    {
        bypassParam->beginChangeGesture();
        bypassParam->setValueNotifyingHost (on ? 1.0f : 0.0f);
        bypassParam->endChangeGesture();
    }
    rack.slots[0].bypass.store (on, std::memory_order_relaxed);
}

// Works the same way as setBypass, with the delta flag stored in slot 0 as 1 or 0.
void FxUnitProcessor::setDelta (bool on)
{
    if (deltaParam != nullptr)
    {
        deltaParam->beginChangeGesture();
        deltaParam->setValueNotifyingHost (on ? 1.0f : 0.0f);
        deltaParam->endChangeGesture();
    }
    rack.slots[0].delta.store (on ? 1 : 0, std::memory_order_relaxed);
}
}  // namespace Wembrix::Standalone
