// The host parameter list, its defaults and texts, and the pull and push between host and slot 0.
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Builds the 68 ids in host order: ten macro ids (p0 to p5, then p7 to p10), then 8 bands of six
// lanes each (48 ids), then ten globals, so 10 + 48 + 10 = 68.
juce::StringArray expectedIds()
{
    juce::StringArray ids { "p0", "p1", "p2", "p3", "p4", "p5", "p7", "p8", "p9", "p10" };
    // Lanes are grouped band by band, so a band lane's index is 10 + 6 × (band − 1) + lane. For
    // example, wb3hz sits at 10 + 12 + 1 = 23.
    for (int band = 1; band <= 8; ++band)
        for (auto* suffix : { "shape", "hz", "amt", "w", "tgt", "byp" })
            ids.add ("wb" + juce::String (band) + suffix);
    ids.addArray ({ "trim", "bypass", "delta", "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo", "tilton" });
    return ids;
}
}  // namespace

TEST (HostParameters, SixtyEightInTheirFixedOrderWithDefaultTexts)
{
    Hushwarden::HushwardenProcessor p;
    const auto ids = expectedIds();
    const auto& parameters = p.getParameters();
    // Each index i is compared with ids[i], so inserting or reordering any parameter fails here,
    // not just adding or dropping one.
    ASSERT_EQ (parameters.size(), 68);
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), ids[i]) << i;
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
    }

    // Defaults come from the kind's fresh slot; the start-up preset then moves the current values.
    auto defaultText = [&p] (const char* id)
    {
        auto* q = parameter (p, id);
        // Reads the text of the default, not of the current value, because the start-up preset has
        // already moved current values away from the defaults.
        return q->getText (q->getDefaultValue(), 64);
    };
    // Aligned with the first ten ids: "LINKED" is p4's default text, and p4 is the parameter whose
    // name is STEREO.
    const char* macroTexts[] = { "45%", "60%", "65%", "100%", "LINKED", "50%", "even", "2.0ms", "60ms", "SOFT" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (parameters[i]->getText (parameters[i]->getDefaultValue(), 64), macroTexts[i]) << ids[i];
    EXPECT_EQ (parameter (p, "p4")->getName (64), "STEREO");
    EXPECT_EQ (parameter (p, "wb3hz")->getName (64), "B3 FREQ");
    EXPECT_EQ (defaultText ("trim"), "+0.0 dB");
    EXPECT_EQ (parameter (p, "trim")->getName (64), "OUT");
    for (auto* id : { "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo" })
        EXPECT_EQ (defaultText (id), "OFF");
    EXPECT_EQ (defaultText ("wb1shape"), "OFF");
    EXPECT_EQ (defaultText ("wb1hz"), "1.00 kHz");
    EXPECT_EQ (defaultText ("wb1amt"), "+0.0 dB");
    EXPECT_EQ (defaultText ("wb1w"), "1.60 oct");
    // These wb8 defaults are checked as normalized 0..1 positions rather than texts, to four
    // decimal places.
    EXPECT_NEAR (parameter (p, "wb8hz")->getDefaultValue(), 0.5372f, 1e-4f);
    EXPECT_NEAR (parameter (p, "wb8amt")->getDefaultValue(), 0.3509f, 1e-4f);
    EXPECT_NEAR (parameter (p, "wb8w")->getDefaultValue(), 0.8152f, 1e-4f);
    // The start-up preset's first band is a low cut at 600 Hz.
    EXPECT_EQ (parameter (p, "wb1shape")->getCurrentValueAsText(), "LOW CUT");
    EXPECT_EQ (parameter (p, "wb1hz")->getCurrentValueAsText(), "600 Hz");
    // Parsing the shorthand "2.5k" must land exactly where 2500 Hz lands after two chained
    // mappings: workBandHzToNormalized, then the parameter's own convertTo0to1.
    EXPECT_FLOAT_EQ (parameter (p, "wb1hz")->getValueForText ("2.5k"),
                     parameter (p, "wb1hz")->convertTo0to1 (DSP::workBandHzToNormalized (2500.0f)));
}

TEST (HostParameters, SensitivityRunsInverted)
{
    Hushwarden::HushwardenProcessor p;
    auto* sensitivity = parameter (p, "p2");
    EXPECT_NEAR (sensitivity->getValue(), 0.65f, 1e-6f);
    EXPECT_NEAR (sensitivity->getDefaultValue(), 0.65f, 1e-6f);
    // The slot value is 1 − host value, so 0.65 maps to 0.35 and the two ends swap.
    const std::pair<float, float> cases[] = { { 0.65f, 0.35f }, { 1.0f, 0.0f }, { 0.0f, 1.0f } };
    for (const auto& [host, slot] : cases)
    {
        sensitivity->setValueNotifyingHost (host);
        p.pullHostParameters (64, true);
        // macroTarget index 2 holds p2, the same index as in the parameter id.
        EXPECT_NEAR (p.getRack().slots[0].macroTarget[2].load(), slot, 1e-6f) << host;
    }
}

TEST (HostParameters, PullCopiesOnlyChangesAndNeverNaN)
{
    Hushwarden::HushwardenProcessor p;
    auto& slot = p.getRack().slots[0];
    auto* amount = parameter (p, "p0");
    amount->setValueNotifyingHost (0.3f);
    p.pullHostParameters (64, true);
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), 0.3f);

    // The same host value every block reaches the slot once: an edit made since is kept.
    slot.macroTarget[0] = 0.9f;
    for (int block = 0; block < 5; ++block)
    {
        amount->setValueNotifyingHost (0.3f);
        p.pullHostParameters (64, true);
    }
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), 0.9f);

    // setValue raises no host notification. Each pull must leave the macro at its last value and
    // keep the gain and tilt fields finite.
    amount->setValue (std::numeric_limits<float>::quiet_NaN());
    parameter (p, "trim")->setValue (std::numeric_limits<float>::quiet_NaN());
    parameter (p, "dtilt")->setValue (std::numeric_limits<float>::quiet_NaN());
    p.pullHostParameters (64, true);
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), 0.9f);
    EXPECT_TRUE (std::isfinite (slot.outputGainDb.load()));
    EXPECT_TRUE (std::isfinite (slot.timeTiltHi[0].load()));

    parameter (p, "trim")->setValueNotifyingHost (1.0f);
    parameter (p, "bypass")->setValueNotifyingHost (1.0f);
    parameter (p, "delta")->setValueNotifyingHost (1.0f);
    parameter (p, "rtiltlo")->setValueNotifyingHost (0.0f);
    parameter (p, "tilton")->setValueNotifyingHost (1.0f);
    p.pullHostParameters (64, true);
    // The top of the trim range, normalized 1.0, is +24 dB.
    EXPECT_FLOAT_EQ (slot.outputGainDb, 24.0f);
    EXPECT_TRUE (slot.bypass.load());
    EXPECT_EQ (slot.delta.load(), 1);
    // rtiltlo at normalized 0 reaches timeTiltLo[2] as −1, the bottom of its range.
    EXPECT_FLOAT_EQ (slot.timeTiltLo[2], -1.0f);
    EXPECT_TRUE (slot.tiltOn);
    // The slot's bypass is also reported by the processor itself.
    EXPECT_TRUE (p.isBypassed());
}

TEST (HostParameters, GesturePushOpensOneGesturePerChangedParameter)
{
    ProbedProcessor p;
    auto& rack = p.getRack();
    // Slot parameter 0 is p0. Band index 5 is wb6, and setWorkBand changes its shape, frequency
    // and amount but not its width.
    DSP::setSlotParam (rack, 0, 0, 0.8f);
    rack.slots[0].outputGainDb = -6.0f;
    DSP::setWorkBand (rack, 0, 5, 500.0f, 1.0f);
    DSP::setSlotParam (rack, 0, 5, 0.5f + 1e-8f);  // below the 1e-7 step: no write

    HostRecorder recorder (p);
    // The flag is set only around this one push, so later pushes stay plain.
    p.hostPushGesture = true;
    p.pushStateToHost();
    p.hostPushGesture = false;

    for (auto* id : { "p0", "trim", "wb6shape", "wb6hz", "wb6amt" })
    {
        EXPECT_EQ (recorder.count (id, HostEvent::begin), 1) << id;
        EXPECT_EQ (recorder.count (id, HostEvent::end), 1) << id;
        EXPECT_EQ (recorder.count (id, HostEvent::value), 1) << id;
    }
    // Parameters whose values did not change get neither a value event nor a gesture. This
    // includes wb6w, which setWorkBand left alone, and p5, whose step was too small.
    for (auto* id : { "p5", "p2", "bypass", "wb6w", "wb1shape" })
        EXPECT_EQ (recorder.count (id, HostEvent::value) + recorder.count (id, HostEvent::begin), 0) << id;

    // A band turning on gets its shape last, so the host never sees it on with stale values.
    const auto order = recorder.valueIds();
    const auto shapeAt = std::find (order.begin(), order.end(), "wb6shape");
    const auto hzAt = std::find (order.begin(), order.end(), "wb6hz");
    ASSERT_NE (shapeAt, order.end());
    // Comparing positions in the recorded value order shows that wb6hz was sent before wb6shape.
    EXPECT_LT (hzAt - order.begin(), shapeAt - order.begin());
}

TEST (HostParameters, PlainPushOpensNoGesturesAndRefreshesTheCache)
{
    ProbedProcessor p;
    DSP::setSlotParam (p.getRack(), 0, 3, 0.25f);
    HostRecorder recorder (p);
    p.pushStateToHost();
    // Without hostPushGesture, every recorded event is a plain value event, with no begin or end.
    for (const auto& e : recorder.events)
        EXPECT_EQ (e.kind, HostEvent::value) << e.id;
    EXPECT_EQ (recorder.count ("p3", HostEvent::value), 1);
    // After the push, both the cache and the host parameter hold the plain value 0.25.
    EXPECT_FLOAT_EQ (p.parameterCache.macro[3].load(), 0.25f);
    EXPECT_FLOAT_EQ (plainValue (p, "p3"), 0.25f);
}

TEST (HostParameters, BandDefaultsFollowTheSlot)
{
    // A stored band without frequency shows OFF whatever its shape; a width below the host range
    // clamps to its lowest position.
    Hushwarden::HushwardenProcessor p;
    auto& slot = p.getRack().slots[0];
    // bandShape[4] is band wb5.
    slot.bandShape[4] = 3;
    slot.bandHz[5] = 200.0f;
    // Band index 5 is wb6. Its width of 0.05 lies below the host range, so its normalized position
    // is 0. It keeps its stored shape, which reads BELL now that it has a frequency.
    slot.bandWidth[5] = 0.05f;
    p.pushStateToHost();
    EXPECT_EQ (parameter (p, "wb5shape")->getCurrentValueAsText(), "OFF");
    EXPECT_FLOAT_EQ (parameter (p, "wb6w")->getValue(), 0.0f);
    EXPECT_EQ (parameter (p, "wb6shape")->getCurrentValueAsText(), "BELL");
}
