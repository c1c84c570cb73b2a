// Rack construction, slot kinds and engine reuse.
#include "shell/FxRack.h"
#include "engine/HushwardenEngine.h"
#include "units/UnitEngines.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;

// Before prepare, every slot is EMPTY with macros at 0.5 and no engine, and its 4096-sample dry
// ring uses mask 4095 so an index can wrap with &. Every lane starts enabled, serial (mode 0) and
// at unity, and the rack starts at 120 bpm, 48 kHz and a 2048-sample block.
TEST (FxRack, NewRackIsEmptyWithNeutralLanes)
{
    FxRack rack;
    for (const auto& slot : rack.slots)
    {
        EXPECT_EQ (slot.kind.load(), FxRack::EMPTY);
        EXPECT_FALSE (slot.bypass.load());
        for (const auto& m : slot.macroTarget)
            EXPECT_FLOAT_EQ (m.load(), 0.5f);
        EXPECT_EQ (slot.dryLeft.size(), 4096u);
        EXPECT_EQ (slot.dryMask, 4095);
        EXPECT_EQ (slot.hushwarden, nullptr);
    }
    for (const auto& lane : rack.lanes)
    {
        EXPECT_TRUE (lane.enabled.load());
        EXPECT_EQ (lane.mode.load(), 0);
        EXPECT_FLOAT_EQ (lane.level.load(), 1.0f);
    }
    EXPECT_DOUBLE_EQ (rack.tempoBpm, 120.0);
    EXPECT_DOUBLE_EQ (rack.sampleRate, 48000.0);
    EXPECT_EQ (rack.maxBlockSize, 2048);
}

TEST (FxRack, SetSlotKindTakesDefaultsAndEngine)
{
    FxRack rack;
    rack.slots[3].outputGainDb = 6.0f;
    rack.slots[3].bandHz[2] = 500.0f;
    // Setting a kind loads that kind's macro defaults, resets the output gain to 0 dB and creates
    // the engine, whose frame size is 1024, while work bands keep their values.
    setSlotKind (rack, 3, FxRack::HUSHWARDEN);
    const auto& slot = rack.slots[3];
    EXPECT_EQ (slot.kind.load(), FxRack::HUSHWARDEN);
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), 0.45f);
    EXPECT_FLOAT_EQ (slot.macroTarget[10].load(), 0.25f);
    EXPECT_FLOAT_EQ (slot.outputGainDb, 0.0f);
    ASSERT_NE (slot.hushwarden, nullptr);
    EXPECT_EQ (slot.hushwarden->frameSize, 1024);
    EXPECT_FLOAT_EQ (slot.bandHz[2], 500.0f);  // work bands are not the kind's business
    // The audio thread's next block snaps the smoothed macros and, for a new kind, the ramps.
    EXPECT_TRUE (slot.snapMacros.load());
    EXPECT_TRUE (slot.snapRamps.load());
}

TEST (FxRack, EqKindGetsItsSevenDefaultBands)
{
    FxRack rack;
    rack.slots[5].outputGainDb = -3.0f;
    setSlotKind (rack, 5, FxRack::EQ);
    // EQ fills bands 0 to 6 with these types and frequencies, leaves band 7 default-built, and
    // resets the output gain.
    const int types[] = { 4, 1, 1, 1, 5, 0, 0 };
    const float hz[] = { 100.0f, 250.0f, 1000.0f, 4000.0f, 8000.0f, 30.0f, 18000.0f };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (rack.slots[5].eqBands[(size_t) i].type, types[i]) << i;
        EXPECT_FLOAT_EQ (rack.slots[5].eqBands[(size_t) i].hz, hz[i]) << i;
    }
    EXPECT_EQ (rack.slots[5].eqBands[7], CorvaneEQ::Band {});
    EXPECT_FLOAT_EQ (rack.slots[5].outputGainDb, 0.0f);
}

TEST (FxRack, EnginesStayWithTheirSlotAcrossKindChanges)
{
    FxRack rack;
    setSlotKind (rack, 1, FxRack::REVERB);
    auto* reverb = rack.slots[1].reverb.get();
    ASSERT_NE (reverb, nullptr);
    setSlotKind (rack, 1, FxRack::DELAY);
    ASSERT_NE (rack.slots[1].delay, nullptr);
    setSlotKind (rack, 1, FxRack::REVERB);
    // Switching away and back reuses the same reverb engine, and the delay engine stays allocated
    // while the slot is not DELAY.
    EXPECT_EQ (rack.slots[1].reverb.get(), reverb);
    EXPECT_NE (rack.slots[1].delay, nullptr);
}

TEST (FxRack, OutOfRangeSlotsAndMacrosAreIgnored)
{
    FxRack rack;
    // Slot indices 24 and -1 fall outside the slots, as do macro indices 12 and -1 below, and each
    // such call changes nothing.
    setSlotKind (rack, 24, FxRack::DRIVE);
    setSlotKind (rack, -1, FxRack::DRIVE);
    for (const auto& slot : rack.slots)
        EXPECT_EQ (slot.kind.load(), FxRack::EMPTY);

    setSlotParam (rack, 24, 0, 0.1f);
    setSlotParam (rack, 0, 12, 0.1f);
    setSlotParam (rack, 0, -1, 0.1f);
    for (const auto& slot : rack.slots)
        for (const auto& m : slot.macroTarget)
            EXPECT_FLOAT_EQ (m.load(), 0.5f);

    // 7 is clamped to 1, and a NaN then leaves the stored 1 in place.
    setSlotParam (rack, 2, 3, 7.0f);
    EXPECT_FLOAT_EQ (rack.slots[2].macroTarget[3].load(), 1.0f);
    setSlotParam (rack, 2, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (rack.slots[2].macroTarget[3].load(), 1.0f);
}

TEST (FxRack, UnknownKindIsStoredAndProcessedAsEmpty)
{
    for (const int unknown : { 77, 26, -3 })
    {
        FxRack rack;
        rack.prepare (48000.0, 512);
        // Any kind outside the known set is stored as EMPTY, with no engine built and macros left
        // at 0.5.
        setSlotKind (rack, 0, unknown);
        EXPECT_EQ (rack.slots[0].kind.load(), FxRack::EMPTY) << unknown;
        EXPECT_EQ (rack.slots[0].hushwarden, nullptr);
        EXPECT_EQ (rack.slots[0].reverb, nullptr);
        for (const auto& m : rack.slots[0].macroTarget)
            EXPECT_FLOAT_EQ (m.load(), 0.5f);

        // An occupied slot would delay the signal by its dry ring and log it in its history.
        rack.slots[0].outputGainDb = -12.0f;
        juce::AudioBuffer<float> b (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.25f, 256);
        rack.processSubBlocks (b);
        // Even with -12 dB set, the empty slot leaves 0.25 unchanged and writes nothing to
        // history.
        EXPECT_EQ (b.getSample (0, 200), 0.25f) << unknown;
        EXPECT_EQ (rack.slots[0].historyCount.load(), 0) << unknown;
    }
}
