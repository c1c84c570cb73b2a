// The work bands through the real editor's pointer and key handlers on a 1200-wide editor: bands
// placed with a double-click, dragged alone and in a group, selected with a rectangle and deleted,
// edited on the band card and in the band menu, the width wheel; and the editor drawn with three
// bands and a card.
#include "BandTestSupport.h"
#include "EditorPictureChecks.h"
#include "look/LookMode.h"
#include "look/LookTestSupport.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
float fx (float x) { return 40.0f * std::pow (400.0f, std::clamp ((x - 70.0f) / 970.0f, 0.0f, 1.0f)); }
}  // namespace

TEST (BandInput, ADoubleClickPlacesABandAndANinthShowsTheLimit)
{
    BandEditorRig rig;
    // At the plot's left edge: band 0, a LOW CUT at 40 Hz whatever the height.
    rig.doubleClick (70.0f, 400.0f);
    auto b = rig.band (0);
    EXPECT_FLOAT_EQ (b.hz, 40.0f);
    EXPECT_EQ (b.shape, DSP::WorkBand::lowCut);
    EXPECT_FLOAT_EQ (b.weight, 0.0f);
    EXPECT_EQ (rig.state().selectedBand, 0);
    EXPECT_EQ (rig.undos(), 1u);

    // Again there, away from the first handle: a LOW SHELF whose weight follows the height.
    ASSERT_LT (rig.bands().editing.bandHandleAt ({ 70.0f, 400.0f }), 0);
    rig.doubleClick (70.0f, 400.0f);
    b = rig.band (1);
    EXPECT_EQ (b.shape, DSP::WorkBand::lowShelf);
    EXPECT_FLOAT_EQ (b.weight, BandGeometry::weightForHeight (b.shape, BandGeometry::yToBandDb (1200.0f, 400.0f)));
    EXPECT_GT (b.weight, 0.0f);

    // A double-click on a handle puts its amount back to 0 dB.
    rig.doubleClick (rig.handle (1).x, rig.handle (1).y);
    EXPECT_FLOAT_EQ (rig.band (1).weight, 0.0f);
    EXPECT_EQ (rig.band (1).shape, DSP::WorkBand::lowShelf);

    for (int i = 2; i < 8; ++i)
        rig.setBand (i, 150.0f * (float) i);
    const auto before = rig.undos();
    std::array<DSP::WorkBand, 8> bands;
    for (int i = 0; i < 8; ++i)
        bands[(size_t) i] = rig.band (i);
    rig.doubleClick (500.0f, 200.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (rig.band (i) == bands[(size_t) i]) << i;
    EXPECT_EQ (rig.undos(), before);
    EXPECT_EQ (rig.state().help.key, "nb");
    EXPECT_EQ (rig.state().help.text, "8 bands -- remove one to add another.");
}

TEST (BandInput, ADragMovesTheBandAndTheHostHearsIt)
{
    BandEditorRig rig;
    rig.setBand (0, 1000.0f, 1.0f);
    const auto start = rig.handle (0);

    // A click on a handle changes nothing and leaves no undo entry.
    rig.clickAt (start);
    EXPECT_FLOAT_EQ (rig.band (0).hz, 1000.0f);
    EXPECT_EQ (rig.undos(), 0u);

    rig.press (start.x, start.y);
    EXPECT_EQ (rig.processor.bandGripCount (0), 1);
    for (const float x : { 250.0f, 612.5f, 905.0f })
    {
        rig.drag (x, start.y);
        EXPECT_NEAR (rig.band (0).hz / fx (x), 1.0f, 0.001f) << x;
        rig.editor->onFrame();  // the frame tick writes the band's pending lanes to the host
    }
    rig.release (905.0f, start.y);
    EXPECT_EQ (rig.processor.bandGripCount (0), 0);
    EXPECT_EQ (rig.undos(), 1u);
    rig.editor->onFrame();
    const float hostHz = DSP::workBandHzFromNormalized (parameter (rig.processor, "wb1hz")->getValue());
    EXPECT_NEAR (hostHz / fx (905.0f), 1.0f, 0.001f);
    EXPECT_FLOAT_EQ (rig.band (0).weight, 1.0f);  // a horizontal drag keeps the amount
}

TEST (BandInput, AGroupDragsTogetherAndARectangleSelectsBandsForDelete)
{
    BandEditorRig rig;
    rig.setBand (1, 200.0f, 1.0f);
    rig.setBand (2, 300.0f, 0.5f);
    rig.setBand (4, 1000.0f, 0.0f, DSP::WorkBand::lowShelf);
    rig.setBand (6, 5000.0f, 0.0f, DSP::WorkBand::highCut);
    rig.processor.bandListenMask = 0b0101'0110;

    // Bands 1, 4 and 6 selected with Shift-clicks, then dragged by one of them.
    rig.clickAt (rig.handle (1));
    rig.clickAt (rig.handle (4), InputRig::mods (true));
    rig.clickAt (rig.handle (6), InputRig::mods (true));
    EXPECT_EQ (rig.bands().editing.selectionMask(), 0b0101'0010);
    const auto start = rig.handle (4);
    rig.dragFrom (start, start.translated (97.0f, 0.0f));
    const float factor = std::pow (400.0f, 0.1f);  // 97 of 970 units
    EXPECT_NEAR (rig.band (1).hz / (200.0f * factor), 1.0f, 0.001f);
    EXPECT_NEAR (rig.band (4).hz / (1000.0f * factor), 1.0f, 0.001f);
    EXPECT_NEAR (rig.band (6).hz / (5000.0f * factor), 1.0f, 0.001f);
    EXPECT_FLOAT_EQ (rig.band (2).hz, 300.0f);
    for (const int i : { 1, 4, 6 })
        EXPECT_EQ (rig.processor.bandGripCount (i), 0) << i;

    // Escape clears the selection; a Shift-drag over the whole plot selects every band, a
    // Shift-click takes band 2 out, and Delete removes the other three in one undo step.
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (rig.bands().editing.selectionMask(), 0);
    rig.dragFrom ({ 72.0f, 64.0f }, { 1038.0f, 592.0f }, InputRig::mods (true));
    EXPECT_EQ (rig.bands().editing.selectionMask(), 0b0101'0110);
    EXPECT_TRUE (rig.state().input.rubberRect.isEmpty());
    rig.clickAt (rig.handle (2), InputRig::mods (true));
    const auto before = rig.undos();
    EXPECT_TRUE (rig.key (juce::KeyPress::deleteKey));
    EXPECT_EQ (rig.undos(), before + 1);
    for (const int i : { 1, 4, 6 })
        EXPECT_FALSE (rig.band (i).hz > 0.0f) << i;
    EXPECT_FLOAT_EQ (rig.band (2).hz, 300.0f);
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0b0000'0100);
}

TEST (BandInput, TheCardEditsItsBand)
{
    const ScopedPictureMode needle (UI::pictureModeNeedle);
    BandEditorRig rig;
    rig.setBand (3, 1000.0f);
    rig.setBand (5, 4000.0f);
    rig.clickAt (rig.handle (3));
    ASSERT_EQ (rig.bands().editing.cardBand(), 3);

    // 72 units up double the frequency, 288 with Ctrl.
    const auto before = rig.undos();
    auto p = rig.cardField (cardFieldFrequency);
    rig.dragFrom (p, p.translated (0.0f, -72.0f));
    EXPECT_NEAR (rig.band (3).hz / 2000.0f, 1.0f, 0.001f);
    p = rig.cardField (cardFieldFrequency);
    rig.dragFrom (p, p.translated (0.0f, -288.0f), InputRig::mods (false, true));
    EXPECT_NEAR (rig.band (3).hz / 4000.0f, 1.0f, 0.001f);
    EXPECT_EQ (rig.undos(), before + 2);
    EXPECT_EQ (rig.processor.bandGripCount (3), 0);
    // A click on a value is no edit.
    rig.clickAt (rig.cardField (cardFieldAmount));
    EXPECT_EQ (rig.undos(), before + 2);

    // The words: target, solo (twice restores the mask), then the next band.
    rig.clickAt (rig.cardField (cardFieldTarget));
    EXPECT_EQ (rig.band (3).target, DSP::WorkBand::mid);
    rig.clickAt (rig.cardField (cardFieldSolo));
    EXPECT_EQ (rig.processor.bandListenMask.load(), 1 << 3);
    rig.clickAt (rig.cardField (cardFieldSolo));
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0);
    rig.clickAt (rig.cardField (cardFieldBand));
    EXPECT_EQ (rig.state().selectedBand, 5);
    // A double-click on the card is no double-click on the picture behind it.
    const auto onCard = rig.cardField (cardFieldRemove).translated (0.0f, 40.0f);
    rig.doubleClick (onCard.x, onCard.y);
    EXPECT_FALSE (rig.band (0).hz > 0.0f);
    // The remove word removes the band.
    rig.clickAt (rig.cardField (cardFieldRemove));
    EXPECT_FALSE (rig.band (5).hz > 0.0f);
    EXPECT_EQ (rig.bands().editing.cardBand(), -1);
}

TEST (BandInput, TheMenuOpensOnARightPressAndItsItemsApply)
{
    BandEditorRig rig;
    rig.setBand (2, 1000.0f);
    const auto item = [&] (int i)
    { return BandMenuGeometry::itemBounds (1200.0f, rig.state().input.bandMenuAnchor, i).getCentre(); };
    const auto rightPress = [&]
    { rig.press (rig.handle (2).x, rig.handle (2).y, InputRig::mods (false, false, true)); };

    rightPress();
    EXPECT_EQ (rig.state().input.bandMenuBand, 2);
    rig.release (rig.handle (2).x, rig.handle (2).y);
    rig.move (item (menuLowShelf).x, item (menuLowShelf).y);
    EXPECT_EQ (rig.state().input.bandMenuHoverItem, menuLowShelf);
    const auto before = rig.undos();
    rig.clickAt (item (menuLowShelf));
    EXPECT_EQ (rig.state().input.bandMenuBand, -1);
    EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::lowShelf);
    EXPECT_EQ (rig.undos(), before + 1);

    // The shape the band has already is one more undo step; the TARGET heading changes nothing.
    rightPress();
    rig.clickAt (item (menuLowShelf));
    EXPECT_EQ (rig.undos(), before + 2);
    rightPress();
    rig.clickAt (item (menuHeadingTarget));
    EXPECT_EQ (rig.undos(), before + 2);
    EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::lowShelf);

    rightPress();
    rig.clickAt (item (menuStereo + (int) DSP::WorkBand::right));
    EXPECT_EQ (rig.band (2).target, DSP::WorkBand::right);
    rightPress();
    rig.clickAt (item (menuOnOff));
    EXPECT_EQ (rig.band (2).on, 0);
    rightPress();
    rig.clickAt (item (menuRemove));
    EXPECT_FALSE (rig.band (2).hz > 0.0f);
}

TEST (BandInput, TheWheelNarrowsTheBandUnderThePointer)
{
    BandEditorRig rig;
    rig.setBand (1, 1000.0f);
    const auto h = rig.handle (1);
    rig.wheel (h.x, h.y, 0.25f);
    EXPECT_EQ (rig.state().selectedBand, 1);
    EXPECT_EQ (rig.processor.bandGripCount (1), 1);
    rig.clock.now += 300.0;
    rig.editor->onFrame();  // applies the burst and closes it 250 ms after the last step
    EXPECT_NEAR (rig.band (1).width, 1.6f * std::exp (-0.5f), 1e-4f);
    EXPECT_EQ (rig.processor.bandGripCount (1), 0);
    EXPECT_EQ (rig.undos(), 1u);
}

TEST (BandInput, TheEditorDrawsThreeBandsAndTheCard)
{
    BandEditorRig rig;
    rig.setBand (0, 80.0f, DSP::amountDbToWeight (4.0f), DSP::WorkBand::lowShelf);
    rig.setBand (1, 1200.0f, DSP::amountDbToWeight (9.0f), DSP::WorkBand::bell, DSP::WorkBand::mid);
    rig.setBand (2, 9000.0f, 0.0f, DSP::WorkBand::highCut, DSP::WorkBand::side);
    const auto draw = [&]
    {
        for (int i = 0; i < 40; ++i)
            rig.frame (rig.clock.now + 16.0);
        juce::Image image (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff121411));
        rig.editor->paint (g);
        return image;
    };

    {
        const ScopedPictureMode needle (UI::pictureModeNeedle);
        rig.clickAt (rig.handle (1));
        const auto image = draw();
        writeSnapshot (image, "editor-bands-needle", "band-snapshots");
        const auto card = rig.bands().card.bandCardAtHandle();
        EXPECT_GT (maxBrightness (image, card.reduced (4.0f)), 0.7f);  // its words
    }
    {
        const ScopedPictureMode dome (UI::pictureModeDome);
        rig.editor->resetAnimations();
        const auto image = draw();
        writeSnapshot (image, "editor-bands-dome", "band-snapshots");
        for (int i = 0; i < 3; ++i)
            EXPECT_GT (maxBrightness (image, juce::Rectangle<float> (8.0f, 8.0f).withCentre (rig.handle (i))), 0.35f)
                << i;
    }
}
