// Where the band menu lies, through the real editor's pointer handlers: beside its band at every
// width, through resizes while it is open, and beside the band's card rather than over its words;
// a menu clear of the card stays where it opened.
#include "BandTestSupport.h"
#include "editor/BandCard.h"
#include "editor/BandMenu.h"
#include "look/LookMode.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
void resize (BandEditorRig& rig, int width) { rig.editor->setSize (width, width * 786 / 1200); }

float unitOf (BandEditorRig& rig) { return (float) rig.editor->getWidth() / 1200.0f; }

// The open menu's rectangle in editor pixels.
juce::Rectangle<float> menuBounds (BandEditorRig& rig)
{
    return BandMenuGeometry::bounds ((float) rig.editor->getWidth(), rig.state().input.bandMenuAnchor);
}

juce::Point<float> itemCentre (BandEditorRig& rig, int item)
{
    return BandMenuGeometry::itemBounds ((float) rig.editor->getWidth(), rig.state().input.bandMenuAnchor, item)
        .getCentre();
}

void rightPress (BandEditorRig& rig, int band)
{
    const auto h = rig.handle (band);
    rig.press (h.x, h.y, InputRig::mods (false, false, true));
    rig.release (h.x, h.y);
}
}  // namespace

TEST (BandMenuPlace, AnOpenMenuKeepsItsPlaceBesideItsBandThroughResizes)
{
    for (const int mode : { UI::pictureModeDome, UI::pictureModeNeedle })
    {
        const ScopedPictureMode look (mode);
        BandEditorRig rig;
        resize (rig, 1000);
        rig.setBand (2, 1000.0f, 1.0f);
        rightPress (rig, 2);
        ASSERT_EQ (rig.state().input.bandMenuBand, 2);
        const auto placed = menuBounds (rig) / unitOf (rig);  // design units
        if (mode == UI::pictureModeDome)  // no card: 10.8 units right of the handle, 6 inside the plot
        {
            EXPECT_NEAR (placed.getX(), rig.handle (2).x / unitOf (rig) + 10.8f, 1e-3f);
            EXPECT_NEAR (placed.getBottom(), BandGeometry::pictureBounds (1200.0f).getBottom() - 6.0f, 1e-3f);
        }

        for (const int width : { 2000, 1000, 2400, 1200 })
        {
            resize (rig, width);
            const auto menu = menuBounds (rig);
            EXPECT_NEAR (menu.getX() / unitOf (rig), placed.getX(), 1e-3f) << width << " " << mode;
            EXPECT_NEAR (menu.getY() / unitOf (rig), placed.getY(), 1e-3f) << width << " " << mode;
            // What shows there is what a pointer finds there.
            const auto remove = itemCentre (rig, menuRemove);
            rig.move (remove.x, remove.y);
            EXPECT_EQ (rig.state().input.bandMenuHoverItem, menuRemove) << width << " " << mode;
        }
        rig.clickAt (itemCentre (rig, menuLowShelf));
        EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::lowShelf) << mode;
    }
}

TEST (BandMenuPlace, TheMenuLiesBesideTheBandCardNotOverIt)
{
    const ScopedPictureMode needle (UI::pictureModeNeedle);
    struct Band
    {
        float hz, weight;
        int shape;
    };
    // Left, middle and right of the plot; high, at zero and low enough for the card to go above.
    const Band bands[] = { { 45.0f, 0.0f, DSP::WorkBand::lowCut },
                           { 300.0f, 6.0f, DSP::WorkBand::bell },
                           { 1000.0f, 0.0f, DSP::WorkBand::bell },
                           { 2500.0f, -1.0f, DSP::WorkBand::bell },
                           { 15000.0f, 0.0f, DSP::WorkBand::highCut } };
    for (const int width : { 1000, 1200, 2400 })
        for (const auto& band : bands)
        {
            BandEditorRig rig;
            resize (rig, width);
            rig.setBand (0, band.hz, band.weight, band.shape);
            const auto plot = BandGeometry::pictureBounds ((float) width);
            const auto check = [&] (const char* how)
            {
                ASSERT_EQ (rig.state().input.bandMenuBand, 0) << how;
                const auto card = rig.bands().card.bandCardAtHandle();
                const auto menu = menuBounds (rig);
                ASSERT_FALSE (card.isEmpty()) << how;
                EXPECT_FALSE (menu.intersects (card)) << how << " " << width << " " << band.hz;
                EXPECT_TRUE (plot.contains (menu)) << how << " " << width << " " << band.hz;
            };
            rightPress (rig, 0);
            check ("right press");
            EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
            ASSERT_EQ (rig.state().input.bandMenuBand, -1);
            rig.clock.now += 1000.0;
            rig.clickAt (rig.cardField (cardFieldShape));
            check ("shape word");
        }
}

TEST (BandMenuPlace, AMenuClearOfTheCardStaysAtItsPressPointThroughResizes)
{
    // Only a menu that would cover its band's card moves aside: one that is clear of the card, or
    // only touches it, opens 10.8 units right of its press point (the handle) and keeps that place,
    // scaled, through resizes.
    for (const int mode : { UI::pictureModeDome, UI::pictureModeNeedle })
    {
        const ScopedPictureMode look (mode);
        BandEditorRig rig;
        resize (rig, 1000);
        rig.setBand (2, 1000.0f, 1.0f);
        const auto pressPoint = rig.handle (2);
        const auto pressed = pressPoint / unitOf (rig);  // design units
        if (mode == UI::pictureModeDome)
        {
            // No card in DOME: the press opens the menu where it is, with nothing to keep clear of.
            rightPress (rig, 2);
        }
        else
        {
            // In NEEDLE no press opens the menu clear of the card, on the handle or on the card's
            // shape word: handles lie 270 to 506 units below the plot's top, the menu's 326.4 units
            // start at most 200 below it, and the card, 256 wide about the handle's x, sits 22 units
            // below or above the handle. So the cards here are set around the menu by hand; the
            // menu opens as a right press opens it.
            rig.bands().editing.openBandMenu (2);
        }
        ASSERT_EQ (rig.state().input.bandMenuBand, 2) << mode;
        const auto opened = BandMenuGeometry::bounds (1200.0f, pressed);  // design units
        EXPECT_NEAR (opened.getX(), pressed.x + 10.8f, 1e-3f) << mode;  // not held back by the plot
        EXPECT_EQ (rig.state().input.bandMenuAnchor, pressPoint) << mode;
        EXPECT_NEAR (menuBounds (rig).getX() / unitOf (rig), opened.getX(), 1e-3f) << mode;
        EXPECT_NEAR (menuBounds (rig).getY() / unitOf (rig), opened.getY(), 1e-3f) << mode;

        // Cards of the card's size clear of the menu or touching it, on every side and at a corner:
        // none moves it.
        const float u = unitOf (rig);
        const auto menu = menuBounds (rig);
        const float w = BandCardGeometry::cardWidth * u, h = BandCardGeometry::cardHeight * u;
        for (const float apart : { 0.0f, 1.0f * u })
        {
            const juce::Rectangle<float> cards[] = {
                juce::Rectangle<float>::leftTopRightBottom (menu.getRight() + apart, menu.getY(),
                                                            menu.getRight() + apart + w, menu.getY() + h),
                juce::Rectangle<float>::leftTopRightBottom (menu.getX() - apart - w, menu.getY(), menu.getX() - apart,
                                                            menu.getY() + h),
                juce::Rectangle<float>::leftTopRightBottom (menu.getX(), menu.getY() - apart - h, menu.getX() + w,
                                                            menu.getY() - apart),
                juce::Rectangle<float>::leftTopRightBottom (menu.getX(), menu.getBottom() + apart, menu.getX() + w,
                                                            menu.getBottom() + apart + h),
                juce::Rectangle<float>::leftTopRightBottom (menu.getRight() + apart, menu.getBottom() + apart,
                                                            menu.getRight() + apart + w, menu.getBottom() + apart + h),
            };
            for (const auto& card : cards)
            {
                ASSERT_FALSE (menu.intersects (card)) << card.toString();
                if (apart == 0.0f)
                {
                    ASSERT_TRUE (menu.expanded (0.01f).intersects (card)) << card.toString();  // touching
                }
                rig.bands().menu.keepClearOf (card);
                EXPECT_EQ (rig.state().input.bandMenuAnchor, pressPoint) << mode << " " << card.toString();
            }
        }

        for (const int width : { 2000, 1000, 2400, 1200 })
        {
            resize (rig, width);
            const float unit = unitOf (rig);
            const auto anchor = rig.state().input.bandMenuAnchor / unit;
            EXPECT_NEAR (anchor.x, pressed.x, 1e-3f) << width << " " << mode;
            EXPECT_NEAR (anchor.y, pressed.y, 1e-3f) << width << " " << mode;
            const auto placed = menuBounds (rig) / unit;
            EXPECT_NEAR (placed.getX(), opened.getX(), 1e-3f) << width << " " << mode;
            EXPECT_NEAR (placed.getY(), opened.getY(), 1e-3f) << width << " " << mode;
            // What shows there is what a pointer finds there.
            const auto remove = itemCentre (rig, menuRemove);
            rig.move (remove.x, remove.y);
            EXPECT_EQ (rig.state().input.bandMenuHoverItem, menuRemove) << width << " " << mode;
        }

        // A card that the menu covers by one unit does move it, 6 units right of the card (at 1200
        // wide a unit is a pixel).
        const auto last = menuBounds (rig);
        const auto covered = juce::Rectangle<float> (last.getX() - BandCardGeometry::cardWidth + 1.0f, last.getY(),
                                                     BandCardGeometry::cardWidth, BandCardGeometry::cardHeight);
        rig.bands().menu.keepClearOf (covered);
        EXPECT_NEAR (menuBounds (rig).getX(), covered.getRight() + 6.0f, 1e-3f) << mode;
    }
}
