// Band edits of the editor through the processor's band writer: adding by position with the
// shape table, the band limit, removing one or several bands, the setters and the menu's opening,
// and the selection queries and help validation.
#include "BandTestSupport.h"
#include "look/LookMode.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The x (design units) of the first point whose frequency is at least hz.
float firstXAtOrAbove (BandRig& rig, float hz)
{
    float lo = 70.0f, hi = 1040.0f;
    for (int i = 0; i < 60; ++i)
    {
        const float mid = (lo + hi) / 2.0f;
        (BandGeometry::frequencyAtX (1200.0f, mid) >= hz ? hi : lo) = mid;
    }
    return hi * rig.unit();
}
}  // namespace

TEST (BandEditing, AddingPicksTheShapeByPosition)
{
    BandRig rig;
    auto& e = rig.editing();
    const float y = rig.at (0, 400).y;

    // The plot's left edge: band 0 at 40 Hz, a LOW CUT of weight 0, selected and marked placed.
    rig.processor.bandListenMask = 0xff;
    EXPECT_EQ (e.addBandAt (rig.at (70, 300)), 0);
    EXPECT_FLOAT_EQ (rig.band (0).hz, 40.0f);
    EXPECT_EQ (rig.band (0).shape, DSP::WorkBand::lowCut);
    EXPECT_FLOAT_EQ (rig.band (0).weight, 0.0f);
    EXPECT_NEAR (DSP::workBandHzFromNormalized (parameter (rig.processor, "wb1hz")->getValue()), 40.0f, 1e-3f);
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0xfe);
    EXPECT_EQ (rig.undo.size(), 1u);
    EXPECT_EQ (rig.state().selectedBand, 0);
    EXPECT_EQ (rig.state().placedBand, 0);
    EXPECT_DOUBLE_EQ (rig.state().placedTime, rig.clock.now);
    EXPECT_EQ (rig.focusGrabs, 1);
    EXPECT_LT (rig.clock.now, rig.state().viewChangeDeadline);

    // A second one there is a LOW SHELF whose weight follows the height.
    EXPECT_EQ (e.addBandAt ({ rig.at (70, 0).x, y }), 1);
    EXPECT_EQ (rig.band (1).shape, DSP::WorkBand::lowShelf);
    EXPECT_NEAR (rig.band (1).weight, BandGeometry::weightForHeight (DSP::WorkBand::lowShelf, e.yToBandDb (y)), 1e-6f);
    EXPECT_NE (rig.band (1).weight, 0.0f);

    struct Case
    {
        float hz;
        int shape;
    };
    const Case cases[] = { { 100.0f, DSP::WorkBand::bell },
                           { 99.0f, DSP::WorkBand::lowShelf },  // a STEREO LOW CUT exists
                           { 14000.0f, DSP::WorkBand::highCut },
                           { 15000.0f, DSP::WorkBand::highShelf },
                           { 13990.0f, DSP::WorkBand::bell } };
    int next = 2;
    for (const auto& c : cases)
    {
        const float x = firstXAtOrAbove (rig, c.hz);
        ASSERT_EQ (e.addBandAt ({ x, y }), next) << c.hz;
        EXPECT_GE (rig.band (next).hz, c.hz);
        EXPECT_EQ (rig.band (next).shape, c.shape) << c.hz;
        ++next;
    }
    // A bell takes the amount of the height.
    EXPECT_NEAR (rig.band (2).weight, DSP::amountDbToWeight (e.yToBandDb (y)), 1e-6f);
}

TEST (BandEditing, ACutOnAnotherTargetLeavesTheNewBandACut)
{
    BandRig rig;
    rig.setBand (4, 60.0f, 0.0f, DSP::WorkBand::lowCut, DSP::WorkBand::mid);
    EXPECT_EQ (rig.editing().addBandAt (rig.at (75, 400)), 0);
    EXPECT_EQ (rig.band (0).shape, DSP::WorkBand::lowCut);
}

TEST (BandEditing, TheNinthBandIsRefusedWithTheHintAndNothingWritten)
{
    BandRig rig;
    for (int i = 0; i < 8; ++i)
        rig.setBand (i, 100.0f * (float) (i + 1));
    rig.processor.bandListenMask = 0x81;
    juce::MemoryBlock before;
    rig.processor.getStateInformation (before);
    rig.state().placedBand = 0;
    rig.state().placedTime = rig.clock.now;
    {
        HostRecorder recorder (rig.processor);
        EXPECT_EQ (rig.editing().addBandAt (rig.at (500, 400)), -1);
        EXPECT_TRUE (recorder.valueIds().empty());
    }
    EXPECT_TRUE (rig.undo.empty());
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0x81);
    juce::MemoryBlock after;
    rig.processor.getStateInformation (after);
    EXPECT_EQ (before, after);

    EXPECT_LT (rig.state().placedTime, 0.0);  // the placed marker ends
}

TEST (BandEditing, RemovingOneOrSeveralSelectedBands)
{
    BandRig rig;
    auto& e = rig.editing();
    for (int i = 0; i < 5; ++i)
        rig.setBand (i, 200.0f * (float) (i + 1), 1.0f);
    rig.processor.bandListenMask = 0b11111;

    // One selected band: only it goes.
    rig.state().selectedBand = 3;
    e.removeSelectedBands();
    EXPECT_FALSE (e.isActive (3));
    EXPECT_EQ (rig.band (3), DSP::WorkBand {});
    EXPECT_EQ (rig.undo.size(), 1u);
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0b10111);
    EXPECT_EQ (rig.state().selectedBand, -1);

    // Three: one undo step, their solo bits cleared, the selection emptied.
    rig.state().selectedBand = 1;
    rig.state().selectedBandsMask = 0b10101;
    rig.undo.clear();
    {
        HostRecorder recorder (rig.processor);
        e.removeSelectedBands();
        // Each removal writes only its shape lane, in band order.
        const std::vector<juce::String> expected { "wb1shape", "wb2shape", "wb3shape", "wb5shape" };
        EXPECT_EQ (recorder.valueIds(), expected);
    }
    EXPECT_EQ (rig.undo.size(), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (e.isActive (i)) << i;
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0);
    EXPECT_EQ (rig.state().selectedBand, -1);
    EXPECT_EQ (rig.state().selectedBandsMask, 0);

    // Nothing selected: nothing happens.
    e.removeSelectedBands();
    EXPECT_EQ (rig.undo.size(), 1u);
}

TEST (BandEditing, RemovingTheMenusBandClosesTheMenuAndEndsItsWheel)
{
    BandRig rig;
    auto& e = rig.editing();
    rig.setBand (2, 1000.0f);
    e.openBandMenu (2);
    ASSERT_EQ (rig.state().input.bandMenuBand, 2);
    EXPECT_TRUE (e.wheelBandWidth (rig.handle (2), 1.0f, false));
    EXPECT_EQ (rig.editor->getGestures().widthWheel.band, 2);
    e.removeBand (2);
    EXPECT_EQ (rig.state().input.bandMenuBand, -1);
    EXPECT_EQ (rig.editor->getGestures().widthWheel.band, -1);
    EXPECT_EQ (rig.processor.bandGrips[2].count, 0);
    EXPECT_FALSE (e.isActive (2));
    // A removed or unknown band is left alone.
    const auto pushes = rig.undo.size();
    e.removeBand (2);
    e.removeBand (8);
    e.openBandMenu (2);
    EXPECT_EQ (rig.undo.size(), pushes);
    EXPECT_EQ (rig.state().input.bandMenuBand, -1);
}

TEST (BandEditing, SettersWriteTheOneValueWithAnUndoStepEachCall)
{
    BandRig rig;
    auto& e = rig.editing();
    rig.setBand (1, 440.0f, 2.0f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 0.8f);

    e.setBandShape (1, DSP::WorkBand::highShelf);
    e.setBandTarget (1, DSP::WorkBand::side);
    e.setBandOn (1, false);
    const auto b = rig.band (1);
    EXPECT_EQ (b.shape, DSP::WorkBand::highShelf);
    EXPECT_EQ (b.target, DSP::WorkBand::side);
    EXPECT_EQ (b.on, 0);
    EXPECT_FLOAT_EQ (b.hz, 440.0f);
    EXPECT_FLOAT_EQ (b.width, 0.8f);
    EXPECT_EQ (rig.undo.size(), 3u);
    EXPECT_EQ (parameter (rig.processor, "wb2shape")->getCurrentValueAsText(), "HIGH SHELF");

    // The value the band already has is still an edit: one undo step each.
    e.setBandShape (1, DSP::WorkBand::highShelf);
    e.setBandTarget (1, DSP::WorkBand::side);
    e.setBandOn (1, false);
    EXPECT_EQ (rig.undo.size(), 6u);
    EXPECT_EQ (rig.band (1), b);

    // An empty slot is written as any other, with its undo step, and stays empty; an unknown band
    // changes nothing and leaves no undo step, but the view-change window still opens.
    e.setBandShape (5, DSP::WorkBand::lowCut);
    EXPECT_EQ (rig.undo.size(), 7u);
    EXPECT_FALSE (e.isActive (5));
    rig.state().viewChangeDeadline = -1.0;
    e.setBandShape (9, 1);
    e.setBandTarget (-1, 1);
    e.setBandOn (8, false);
    EXPECT_EQ (rig.undo.size(), 7u);
    EXPECT_GT (rig.state().viewChangeDeadline, rig.clock.now);
}

TEST (BandEditing, EachSetterReachesTheFirstAndTheLastBandAndNoneBeyond)
{
    // Every setter, on the first and the last of the eight slots (0 and 7 in code) and on the
    // indices just outside them. A slot 0..7 gets its one value written after one undo step of its
    // own, with every other value and band left as they were; -1 and 8 get no write and no undo
    // step. All of them open the view-change window, which the setters do before the range test.
    struct Setter
    {
        const char* name;
        const char* lane;  // the host parameter's lane, "wb" + band number + lane
        std::function<void (BandEditing&, int)> set;
        std::function<void (DSP::WorkBand&)> expect;  // the one value the setter replaces
    };
    const Setter setters[] = {
        { "shape", "shape", [] (BandEditing& e, int i) { e.setBandShape (i, DSP::WorkBand::highShelf); },
          [] (DSP::WorkBand& b) { b.shape = DSP::WorkBand::highShelf; } },
        { "target", "tgt", [] (BandEditing& e, int i) { e.setBandTarget (i, DSP::WorkBand::side); },
          [] (DSP::WorkBand& b) { b.target = DSP::WorkBand::side; } },
        { "on", "byp", [] (BandEditing& e, int i) { e.setBandOn (i, false); }, [] (DSP::WorkBand& b) { b.on = 0; } },
    };
    for (const auto& setter : setters)
        for (const int i : { -1, 0, 7, 8 })
        {
            SCOPED_TRACE (juce::String (setter.name) + " on band index " + juce::String (i));
            BandRig rig;
            // Eight active bands of distinct values: a bell on STEREO, switched on.
            for (int b = 0; b < DSP::workBandCount; ++b)
                rig.setBand (b, 100.0f * (float) (b + 1), 0.25f * (float) b, DSP::WorkBand::bell, DSP::WorkBand::stereo,
                             0.5f + 0.1f * (float) b);
            std::vector<DSP::WorkBand> before;
            for (int b = 0; b < DSP::workBandCount; ++b)
                before.push_back (rig.band (b));
            juce::MemoryBlock stateBefore;
            rig.processor.getStateInformation (stateBefore);
            rig.state().viewChangeDeadline = -1.0;

            std::vector<juce::String> written;
            {
                HostRecorder recorder (rig.processor);
                setter.set (rig.editing(), i);
                written = recorder.valueIds();
            }
            EXPECT_GT (rig.state().viewChangeDeadline, rig.clock.now);

            const bool inRange = i >= 0 && i < DSP::workBandCount;
            if (! inRange)
            {
                EXPECT_TRUE (rig.undo.empty());
                EXPECT_TRUE (written.empty());
                juce::MemoryBlock stateAfter;
                rig.processor.getStateInformation (stateAfter);
                EXPECT_EQ (stateBefore, stateAfter);
                continue;
            }
            ASSERT_EQ (rig.undo.size(), 1u);
            EXPECT_EQ (rig.undo.front(), stateBefore);  // the snapshot is taken before the write
            auto expected = before[(size_t) i];
            setter.expect (expected);
            for (int b = 0; b < DSP::workBandCount; ++b)
                EXPECT_EQ (rig.band (b), b == i ? expected : before[(size_t) b]) << "band " << b;
            // Only that band's parameter of that value reaches the host.
            const auto id = "wb" + juce::String (i + 1) + setter.lane;
            EXPECT_EQ (written, std::vector<juce::String> { id });
        }
}

TEST (BandEditing, SelectionQueriesFollowThePresentBands)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& s = rig.state();
    EXPECT_EQ (e.currentBand(), -1);
    rig.setBand (2, 300.0f);
    rig.setBand (6, 3000.0f);
    EXPECT_EQ (e.currentBand(), 2);
    EXPECT_EQ (e.cardBand(), -1);
    s.selectedBand = 6;
    s.selectedBandsMask = 0b1000'0101;  // band 0 and 7 are empty
    EXPECT_EQ (e.selectionMask(), 0b0100'0100);
    EXPECT_EQ (e.currentBand(), 6);
    EXPECT_EQ (e.cardBand(), 6);
    UI::pictureMode = UI::pictureModeDome;
    EXPECT_EQ (e.cardBand(), -1);  // no card in DOME
    UI::pictureMode = UI::pictureModeNeedle;

    // A band that goes by another route drops out of every query.
    rig.processor.editWorkBand (6, {});
    EXPECT_EQ (e.selectionMask(), 0b0000'0100);
    EXPECT_EQ (e.currentBand(), 2);
    EXPECT_EQ (e.cardBand(), -1);

    // The wheel's band counts as active for 250 ms of the high-resolution clock.
    EXPECT_EQ (e.activeBandIndex(), -1);
    ASSERT_TRUE (e.wheelBandWidth (rig.handle (2), -1.0f, false));
    EXPECT_EQ (e.activeBandIndex(), 2);
    rig.clock.now += 249.0;
    EXPECT_EQ (e.activeBandIndex(), 2);
    rig.clock.now += 1.0;
    EXPECT_EQ (e.activeBandIndex(), -1);
}

TEST (BandEditing, AStaleBandHoverIsValidatedBeforeUse)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& help = rig.state().help;
    rig.setBand (3, 1000.0f);
    rig.state().pointer.position = rig.handle (3);
    const auto hover = [&] (const char* key)
    {
        help.key = key;
        help.text = "a band";
        e.validateBandSelection();
        return help.key.isNotEmpty();
    };
    EXPECT_TRUE (hover ("b3"));  // active and under the pointer
    EXPECT_FALSE (hover ("b4"));  // not under the pointer
    EXPECT_TRUE (help.text.isEmpty());
    EXPECT_FALSE (hover ("b9"));
    EXPECT_FALSE (hover ("b99999999999999999999"));
    EXPECT_TRUE (hover ("b3c"));  // not a band key
    EXPECT_TRUE (hover ("br"));
    EXPECT_TRUE (hover ("nb"));
    rig.processor.editWorkBand (3, {});
    EXPECT_FALSE (hover ("b3"));  // gone
}
