// The EQ instance registry: ids, what a tick publishes (bands and response, loudness, spectrum),
// the mailbox and the callbacks, and that a HUSHWARDEN processor stays out of it.
#include "shell/InstanceRegistry.h"
#include "engine/Relaxed.h"
#include "shell/EqBandParameters.h"
#include "shell/FxUnitProcessor.h"
#include "shell/HushwardenProcessor.h"
#include "units/EqValueLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Wembrix;
using DSP::FxRack;
using Standalone::FxUnitProcessor;
using Standalone::InstanceRegistry;

namespace
{
std::unique_ptr<FxUnitProcessor> makeEq() { return std::make_unique<FxUnitProcessor> (FxRack::EQ, true); }

// Sets one lane of a band through its host parameter, as a host would.
void setLane (FxUnitProcessor& p, int band, int lane, float plain)
{
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            static const char* suffixes[] = { "shape", "hz",  "db",  "q",   "tgt",  "range", "thr",  "ratio", "att",
                                              "rel",   "byp", "scx", "adp", "msrc", "mtgt",  "mdep", "mph" };
            if (ranged->getParameterID() == "eq" + juce::String (band + 1) + suffixes[lane])
            {
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (plain));
                return;
            }
        }
    FAIL() << "no parameter for band " << band << " lane " << lane;
}

// Fills slot 0's history with a sine of the given peak level.
void fillHistory (FxUnitProcessor& p, double hz, double level)
{
    auto& slot = p.getRack().slots[0];
    for (int i = 0; i < DSP::historyLength; ++i)
        slot.history[(size_t) i] = (float) (level * std::sin (2.0 * std::numbers::pi * hz * i / 48000.0));
}

int nearestPoint (double hz)
{
    int best = 0;
    for (int i = 0; i < InstanceRegistry::pointCount; ++i)
        if (std::abs (std::log (InstanceRegistry::pointFrequency (i) / hz))
            < std::abs (std::log (InstanceRegistry::pointFrequency (best) / hz)))
            best = i;
    return best;
}
}  // namespace

TEST (InstanceRegistry, IdsCountUpAndAreNeverReused)
{
    auto first = makeEq();
    auto second = makeEq();
    const int a = first->getRegistryId(), b = second->getRegistryId();
    EXPECT_GT (a, 0);
    EXPECT_EQ (b, a + 1);
    EXPECT_EQ (InstanceRegistry::entry (a)->name, "EQ " + juce::String (a));
    const auto size = InstanceRegistry::size();
    first.reset();
    EXPECT_FALSE (InstanceRegistry::entry (a).has_value());
    EXPECT_EQ (InstanceRegistry::size(), size - 1);
    auto third = makeEq();
    EXPECT_EQ (third->getRegistryId(), b + 1);
    EXPECT_TRUE (third->isPublishingToRegistry());

    juce::AudioProcessor::TrackProperties track;
    track.name = "Vocals";
    third->updateTrackProperties (track);
    EXPECT_EQ (InstanceRegistry::entry (b + 1)->name, "Vocals");
    track.name = "";
    third->updateTrackProperties (track);
    EXPECT_EQ (InstanceRegistry::entry (b + 1)->name, "Vocals");
}

TEST (InstanceRegistry, HushwardenProcessorStaysOut)
{
    const auto size = InstanceRegistry::size();
    const auto version = InstanceRegistry::version();
    {
        Hushwarden::HushwardenProcessor p;
        EXPECT_EQ (p.getRegistryId(), 0);
        EXPECT_FALSE (p.isPublishingToRegistry());
        p.publishToRegistry();
        EXPECT_EQ (InstanceRegistry::size(), size);
    }
    EXPECT_EQ (InstanceRegistry::version(), version);
}

TEST (InstanceRegistry, TicksPublishBandsResponseAndLoudness)
{
    auto p = makeEq();
    const int id = p->getRegistryId();
    EXPECT_FALSE (InstanceRegistry::entry (id)->valid);

    // The default bands are flat: 0 dB at every point (the default mode PRECISE adds the half-band's
    // ripple of a few thousandths of a dB).
    p->publishToRegistry();
    auto e = *InstanceRegistry::entry (id);
    EXPECT_TRUE (e.valid);
    EXPECT_EQ (e.responseVersion, 1);
    EXPECT_EQ (e.bands[0].type, 4);
    EXPECT_EQ (e.phaseMode, 1);
    for (float db : e.response)
        EXPECT_NEAR (db, 0.0f, 0.01f);

    // An unchanged tick updates only the loudness.
    const auto version = InstanceRegistry::version();
    p->meter.shortTermLufs = -17.5f;
    p->publishToRegistry();
    e = *InstanceRegistry::entry (id);
    EXPECT_EQ (e.loudness, -17.5f);
    EXPECT_EQ (e.responseVersion, 1);
    EXPECT_EQ (InstanceRegistry::version(), version);

    // A band changed through its host parameters: a new response.
    setLane (*p, 2, DSP::eqLaneGain, DSP::eqGainToNormalized (-12.0f));
    p->publishToRegistry();
    e = *InstanceRegistry::entry (id);
    EXPECT_EQ (e.responseVersion, 2);
    EXPECT_GT (InstanceRegistry::version(), version);
    EXPECT_NEAR (e.bands[2].gainDb, -12.0f, 1e-4f);
    const int at = nearestPoint (1000.0);
    EXPECT_NEAR (e.response[(size_t) at], -12.0f, 0.5f);
    EXPECT_NEAR (e.response[0], 0.0f, 0.1f);

    // All bands off in NATURAL: exactly flat.
    for (int band = 0; band < 24; ++band)
        setLane (*p, band, DSP::eqLaneType, 0.0f);
    p->getRack().slots[0].macroTarget[11] = 0.9f;
    p->publishToRegistry();
    e = *InstanceRegistry::entry (id);
    EXPECT_EQ (e.phaseMode, 3);
    for (float db : e.response)
        EXPECT_EQ (db, 0.0f);
}

TEST (InstanceRegistry, SpectrumStartsUnsmoothedAndIgnoresSilence)
{
    auto p = makeEq();
    const int id = p->getRegistryId();
    p->publishToRegistry();  // silent history: no spectrum
    EXPECT_EQ (InstanceRegistry::entry (id)->spectrumVersion, 0);

    const double hz = 40.0 * 48000.0 / 2048.0;  // on a bin of the 2048-point transform
    fillHistory (*p, hz, 1.0);
    p->publishToRegistry();
    auto e = *InstanceRegistry::entry (id);
    EXPECT_EQ (e.spectrumVersion, 1);
    const auto at = (size_t) nearestPoint (hz);
    EXPECT_NEAR (e.spectrum[at], 0.0f, 0.2f);  // a full-scale sine reads 0 dB
    EXPECT_LT (e.spectrum[0], -60.0f);
    const float first = e.spectrum[at];

    fillHistory (*p, hz, 0.1);  // 20 dB down: the published value moves an eighth of the way
    p->publishToRegistry();
    e = *InstanceRegistry::entry (id);
    EXPECT_EQ (e.spectrumVersion, 2);
    const float target = first - 20.0f;
    EXPECT_NEAR (e.spectrum[at], first + (target - first) * (1.0f - std::exp (-0.125f)), 0.05f);
}

TEST (InstanceRegistry, MailboxRequestsTakeTheFirstFreeBand)
{
    auto p = makeEq();
    const int id = p->getRegistryId();
    InstanceRegistry::post (id, { 3000.0, 2.0, -4.5 });
    p->publishToRegistry();  // takes the request into the host parameters
    EXPECT_TRUE (InstanceRegistry::takeMessages (id).empty());
    p->publishToRegistry();
    const auto band = InstanceRegistry::entry (id)->bands[5];  // bands 1..5 are in use
    EXPECT_EQ (band.type, 1);
    EXPECT_NEAR (band.hz, 3000.0f, 1.0f);
    EXPECT_NEAR (band.gainDb, -4.5f, 1e-3f);
    EXPECT_NEAR (band.q, 2.0f, 1e-3f);
}

TEST (InstanceRegistry, CallbacksReachTheHostParametersUntilTheProcessorIsGone)
{
    auto p = makeEq();
    const int id = p->getRegistryId();
    DSP::CorvaneEQ::Band band;
    band.type = 5;
    band.hz = 7000.0f;
    band.gainDb = 3.0f;
    EXPECT_TRUE (InstanceRegistry::callBandChanged (id, 8, band));
    EXPECT_EQ (DSP::bandFromParameters (p->slotParameterSnapshot (8)).type, 5);
    EXPECT_NEAR (InstanceRegistry::entry (id)->bands[8].hz, 7000.0f, 1.0f);  // published at once
    EXPECT_TRUE (InstanceRegistry::callBandChanged (id, 24, band));  // out of range: ignored
    EXPECT_TRUE (InstanceRegistry::callBandGesture (id, 8, true));
    EXPECT_TRUE (InstanceRegistry::callBandGesture (id, 8, false));

    p.reset();
    EXPECT_FALSE (InstanceRegistry::callBandChanged (id, 8, band));
    EXPECT_FALSE (InstanceRegistry::callBandGesture (id, 8, true));

    // Registering callbacks twice keeps one record, the newer.
    const int other = InstanceRegistry::registerInstance();
    int calls = 0;
    InstanceRegistry::add (other, [&calls] (int, const DSP::CorvaneEQ::Band&) { calls += 1; }, {});
    InstanceRegistry::add (other, [&calls] (int, const DSP::CorvaneEQ::Band&) { calls += 10; }, {});
    EXPECT_TRUE (InstanceRegistry::callBandChanged (other, 0, band));
    EXPECT_EQ (calls, 10);
    InstanceRegistry::remove (other);
    EXPECT_FALSE (InstanceRegistry::callBandChanged (other, 0, band));
}
