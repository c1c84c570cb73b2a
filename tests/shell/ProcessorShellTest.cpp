// The processor shell: identity, buses, the shared update service and the start-up state.
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using Hushwarden::HushwardenProcessor;

// A default-built processor must show one program at index 0 named FRESH START, take and make no
// MIDI, report no tail and carry a BYPASS parameter, with law 2 in force and not offered.
TEST (ProcessorShell, FreshInstanceIdentity)
{
    HushwardenProcessor p;
    EXPECT_EQ (p.getName(), "HUSHWARDEN");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "FRESH START");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    // ASSERT rather than EXPECT, so the test stops before the next line reads through a null
    // pointer.
    ASSERT_NE (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getBypassParameter()->getName (32), "BYPASS");
    EXPECT_EQ (p.getLaw(), 2);
    EXPECT_FALSE (p.isLawOffered());
    // Passing true asks for input buses: the main input and the sidechain.
    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (p.getBus (true, 1)->isEnabledByDefault());
}

// Each case is main input, sidechain, main output. The table accepts matching mono or stereo mains
// with a sidechain that is disabled, mono or stereo, and refuses mismatched mains, 5.1 mains and a
// 5.1 sidechain.
TEST (ProcessorShell, BusLayouts)
{
    HushwardenProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out, key;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), Set::disabled(), true },
        { Set::mono(), Set::mono(), Set::mono(), true },
        { Set::mono(), Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // The sidechain goes in as the second input bus, where FreshInstanceIdentity finds it
        // named Sidechain.
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.key);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " / " << c.out.getDescription() << " / " << c.key.getDescription();
    }
}

TEST (ProcessorShell, InstancesShareOneUpdateServiceAndCheckCrashReportsOnce)
{
    // The counters are process-wide, so every check is a difference from these readings, not an
    // absolute count.
    const int servicesBefore = Standalone::UnitUpdate::createdCount();
    const int checksBefore = Standalone::UnitTelemetry::checkCount();
    {
        auto first = std::make_unique<HushwardenProcessor>();
        auto second = std::make_unique<HushwardenProcessor>();
        // Two live instances made one service and one crash-report check between them.
        EXPECT_EQ (Standalone::UnitUpdate::createdCount(), servicesBefore + 1);
        EXPECT_EQ (Standalone::UnitTelemetry::checkCount(), checksBefore + 1);
        // Dropping the first while the second lives keeps the service, so the third reuses it and
        // the count stays one above the start.
        first.reset();
        auto third = std::make_unique<HushwardenProcessor>();
        EXPECT_EQ (Standalone::UnitUpdate::createdCount(), servicesBefore + 1);
    }
    // After the last instance has gone, the next one starts a fresh service and checks again.
    HushwardenProcessor later;
    EXPECT_EQ (Standalone::UnitUpdate::createdCount(), servicesBefore + 2);
    EXPECT_EQ (Standalone::UnitTelemetry::checkCount(), checksBefore + 2);
}

// Each host parameter must be ranged; those whose ID starts with p carry a macro number, and right
// after construction their plain value must equal slot 0's macro target.
TEST (ProcessorShell, HostParametersReadBackSlotZeroAfterConstruction)
{
    HushwardenProcessor p;
    const auto& slot = p.getRack().slots[0];
    EXPECT_EQ (slot.kind.load(), DSP::FxRack::HUSHWARDEN);
    ASSERT_NE (slot.hushwarden, nullptr);
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        if (id.startsWith ("p"))
        {
            // An ID of p4, for example, gives macro 4 and is compared with macroTarget[4].
            const int macro = id.substring (1).getIntValue();
            EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), slot.macroTarget[(size_t) macro].load(), 1e-6f)
                << id;
        }
    }
}

TEST (ProcessorShell, TheSingleProgramIsNamedAfterThePreset)
{
    HushwardenProcessor p;
    p.setPresetName ("DE-ESS BRIGHT VOX");
    EXPECT_EQ (p.getProgramName (0), "DE-ESS BRIGHT VOX");

    // A host state without a preset name leaves the product's name.
    const juce::String state = R"({"unit": "HUSHWARDEN", "rack": {"slots": [{"t": 14}]}, "preset": ""})";
    // The length is the UTF-8 byte count, so no terminating zero is passed.
    p.setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    EXPECT_EQ (p.getProgramName (0), "HUSHWARDEN");
}
