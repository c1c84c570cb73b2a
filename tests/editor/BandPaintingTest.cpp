// Drawing the work bands: the card overlay with its cached pieces, reveal, fold and finishes,
// the selection rectangle, the band menu's cached image and icons, and the DOME dots; plus
// snapshots of three bands with their card and menu to look at.
#include "BandTestSupport.h"
#include "EditorPictureChecks.h"
#include "look/LookTestSupport.h"
#include "look/SkinPanel.h"
#include "picture/BandDots.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The editor's card channels stepped to t, as the animation registry does once per paint.
void stepCardChannels (BandRig& rig, double t)
{
    // The fake clock is set first so that every channel sampled here sees the same now. Each
    // channel uses its own profile, and later checks read the resulting value fields.
    auto& a = rig.editor->getAnimations();
    rig.clock.now = t;
    a.cardReveal.valueAt (t, Profiles::card);
    a.cardFold.valueAt (t, Profiles::card);
    a.cardSolid.valueAt (t, Profiles::cardSolid);
    a.cardFlip.valueAt (t, Profiles::cardFlip);
}

// One frame of the overlay at t on a dark picture.
juce::Image overlayFrame (BandRig& rig, double t)
{
    // Display bands are synced before the card channels are updated from them, and the channels
    // are stepped to t only after that update, so the paint sees the state at t.
    rig.bands->syncDisplayBands();
    rig.bands->updateCardChannels (t, true);
    stepCardChannels (rig, t);
    // The height keeps the 1200 by 786 proportion, so a width of 2400 gives 1572.
    const int w = rig.editor->getWidth();
    // The dark background keeps unlit pixels below the brightness limits the tests check against.
    return drawnImage (
        w, w * 786 / 1200, [&] (juce::Graphics& g) { rig.bands->paintPictureOverlay (g); }, 1.0f,
        juce::Colour (0xff101210));
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    // Coordinates are truncated to whole pixels.
    return image.getPixelAt ((int) p.x, (int) p.y);
}

// Three bands, band 1 selected: a shelf, a mid bell and a side cut.
void threeBands (BandRig& rig)
{
    // Band 0 is a shelf at 80 Hz raised 4 dB. Band 1 is a bell at 1200 Hz raised 9 dB on mid,
    // width 1.2. Band 2 is a high cut at 9 kHz on side with zero weight.
    rig.setBand (0, 80.0f, DSP::amountDbToWeight (4.0f), DSP::WorkBand::lowShelf);
    rig.setBand (1, 1200.0f, DSP::amountDbToWeight (9.0f), DSP::WorkBand::bell, DSP::WorkBand::mid, 1.2f);
    rig.setBand (2, 9000.0f, 0.0f, DSP::WorkBand::highCut, DSP::WorkBand::side);
    rig.state().selectedBand = 1;
}
}  // namespace

TEST (BandPainting, ACardUnrollsFromItsDotAndAHiddenWindowShowsItAtOnce)
{
    BandRig rig;
    threeBands (rig);
    auto& overlay = rig.bands->getOverlay();
    const auto card = rig.bands->card.bandCardAtHandle();
    ASSERT_FALSE (card.isEmpty());
    ASSERT_GT (card.getY(), rig.handle (1).y);  // below its dot

    // On the first frame the card's area is still dark, yet the card has already been drawn into
    // its image once.
    auto image = overlayFrame (rig, 1000.0);  // reveal starts at 0
    EXPECT_EQ (overlay.cardRenders, 1);
    // Dividing by unit() turns editor pixels into the design units maxBrightness takes; at width
    // 1200 the unit is 1.
    EXPECT_LT (maxBrightness (image, card / rig.unit()), 0.1f);
    // The time 180 × (1 − ∛0.5) ≈ 37.1 after the start is taken as half unrolled. At that point
    // the upper 40% of the card is lit and the lower 40% is still dark.
    const auto half = overlayFrame (rig, 1000.0 + 180.0 * (1.0 - std::cbrt (0.5)));  // half unrolled
    const auto top = card.withHeight (card.getHeight() * 0.4f) / rig.unit();
    const auto bottom = card.withTrimmedTop (card.getHeight() * 0.6f) / rig.unit();
    EXPECT_GT (maxBrightness (half, top), 0.3f);  // at half the opacity too
    EXPECT_LT (maxBrightness (half, bottom), 0.1f);
    // At 300 after the start the bottom is lit as well, with no second render of the card.
    image = overlayFrame (rig, 1300.0);
    EXPECT_GT (maxBrightness (image, bottom), 0.5f);
    EXPECT_EQ (overlay.cardRenders, 1);  // the same card: drawn from its image

    BandRig hidden;
    threeBands (hidden);
    // A second rig gets its own hooks, with the middle one answering false. With those hooks the
    // first frame already sets the reveal to 1 and shows the whole card.
    hidden.bands = std::make_unique<EditorBands> (hidden.editor->getContext(), hidden.editor->getGestures(),
                                                  EditorBands::Hooks { {}, [] { return false; }, {} });
    const auto shown = overlayFrame (hidden, 1000.0);
    EXPECT_FLOAT_EQ (hidden.editor->getAnimations().cardReveal.value, 1.0f);
    EXPECT_GT (maxBrightness (shown, hidden.bands->card.bandCardAtHandle() / hidden.unit()), 0.5f);
}

TEST (BandPainting, AnotherBandFoldsTheOldCardWhileTheNewOneUnrolls)
{
    BandRig rig;
    threeBands (rig);
    auto& overlay = rig.bands->getOverlay();
    // Two frames 400 apart leave band 1's card fully shown before the selection moves.
    overlayFrame (rig, 1000.0);
    overlayFrame (rig, 1400.0);
    const auto oldCard = rig.bands->card.bandCardAtHandle();
    rig.state().selectedBand = 0;
    // At 100 after the switch, the fold channel reads 1 and the old card still shows.
    auto image = overlayFrame (rig, 1500.0);
    EXPECT_TRUE (overlay.isFolding());
    EXPECT_FLOAT_EQ (rig.editor->getAnimations().cardFold.value, 1.0f);
    EXPECT_GT (maxBrightness (image, oldCard / rig.unit()), 0.5f);  // still there, folding
    // By 1720 the fold has ended and the new card has been drawn, which is the second render.
    image = overlayFrame (rig, 1720.0);
    EXPECT_FALSE (overlay.isFolding());
    EXPECT_EQ (overlay.cardRenders, 2);
    // The old card's place holds only what the new card covers of it.
    const auto newCard = rig.bands->card.bandCardAtHandle();
    // The two cards do not overlap, so the darkness in the old place is not the new card covering
    // it.
    EXPECT_FALSE (oldCard.intersects (newCard));
    EXPECT_LT (maxBrightness (image, oldCard / rig.unit()), 0.1f);
    EXPECT_GT (maxBrightness (image, newCard / rig.unit()), 0.5f);

    // Without a card band the card folds away.
    rig.state().selectedBand = -1;
    // With no selected band, the overlay starts folding the card that was shown.
    overlayFrame (rig, 1800.0);
    EXPECT_TRUE (overlay.isFolding());
}

TEST (BandPainting, ResettingAnimationsShowsTheCardAtRest)
{
    BandRig rig;
    threeBands (rig);
    overlayFrame (rig, 1000.0);
    // Resetting clears each display band's initialised flag and the card placement, and sets the
    // reveal channel straight to 1.
    rig.bands->resetAnimations();
    EXPECT_FALSE (rig.state().displayBands[1].initialised);
    EXPECT_FALSE (rig.state().bands.cardPlacement.valid);
    EXPECT_FLOAT_EQ (rig.editor->getAnimations().cardReveal.value, 1.0f);
    const auto image = overlayFrame (rig, 1010.0);  // no reveal runs: the whole card shows
    // The top 60 is trimmed so that only the lower part is measured, the part a running reveal
    // would still keep dark.
    EXPECT_GT (maxBrightness (image, rig.bands->card.bandCardAtHandle().withTrimmedTop (60.0f) / rig.unit()), 0.5f);
    EXPECT_FALSE (rig.bands->getOverlay().isFolding());
    EXPECT_EQ (rig.bands->getOverlay().cardRenders, 2);  // its caches were dropped
}

TEST (BandPainting, CachedPiecesAreRebuiltOnlyWhenTheirKeyChanges)
{
    BandRig rig;
    threeBands (rig);
    auto& overlay = rig.bands->getOverlay();
    overlayFrame (rig, 1000.0);
    overlayFrame (rig, 1400.0);
    ASSERT_EQ (overlay.cardRenders, 1);
    // This is the key after the first render. It is compared again once the hover ends.
    const auto key = overlay.cardKey();

    // Hovering a word rebuilds the card once.
    rig.state().bands.hoveredCardField = 6;
    overlayFrame (rig, 1420.0);
    overlayFrame (rig, 1440.0);
    EXPECT_EQ (overlay.cardRenders, 2);
    rig.state().bands.hoveredCardField = -1;
    overlayFrame (rig, 1460.0);
    EXPECT_EQ (overlay.cardKey(), key);
    // The key matches the first one again, yet the card renders a third time, so the image for the
    // earlier key was not kept.
    EXPECT_EQ (overlay.cardRenders, 3);

    // A drag of the amount value rebuilds only the amount's image; the card keeps its key.
    auto& card = rig.bands->card;
    const auto press = card.bandCardFieldBounds (3).getCentre();
    // Pressing the centre of field 3 starts a drag of that field.
    card.clickBandCardField (3, press, false);
    overlayFrame (rig, 1480.0);  // the card marks the dragged field once
    const int cardRenders = overlay.cardRenders;
    const auto dragKey = overlay.cardKey();
    // The per-value render counts are copied before the drag and compared slot by slot afterwards.
    const auto values = overlay.valueRenders;
    for (int step = 1; step <= 3; ++step)
    {
        // Each step moves 12 further up from the press point, with one frame drawn per step.
        card.dragField (press.translated (0.0f, -12.0f * (float) step), false);
        overlayFrame (rig, 1480.0 + 20.0 * step);
    }
    EXPECT_EQ (overlay.cardRenders, cardRenders);
    EXPECT_EQ (overlay.cardKey(), dragKey);
    EXPECT_EQ (overlay.valueRenders[0], values[0]);
    EXPECT_EQ (overlay.valueRenders[2], values[2]);
    // Only the second value image renders again, once for each of the three steps. The other two
    // slots and the card stay unchanged.
    EXPECT_EQ (overlay.valueRenders[1], values[1] + 3);
    // This ends the drag the click began.
    card.releaseField();
}

TEST (BandPainting, TheCardIsGlassUntilThePointerComesOnIt)
{
    BandRig rig;
    threeBands (rig);
    auto& overlay = rig.bands->getOverlay();
    const auto card = rig.bands->card.bandCardAtHandle();
    // A point inside the card away from its words: the plate shows there, the glass does not.
    const auto inside = juce::Point<float> (card.getCentreX(), card.getY() + 38.0f * rig.unit());
    overlayFrame (rig, 1000.0);
    // Frames at 1000 and 1400 reveal the card fully while the pointer is elsewhere, and the glass
    // image is drawn once.
    auto glass = overlayFrame (rig, 1400.0);
    EXPECT_EQ (overlay.glassRenders, 1);
    // Putting the pointer on the card's centre starts cardSolid, which reads 1 by 1700.
    rig.state().pointer.position = card.getCentre();
    overlayFrame (rig, 1420.0);
    const auto solid = overlayFrame (rig, 1700.0);
    EXPECT_FLOAT_EQ (rig.editor->getAnimations().cardSolid.value, 1.0f);
    const auto plate = UI::skinPlateColour (rig.editor->getLook().skin);
    // When solid, the pixel is exactly the skin's plate colour; as glass it is not.
    EXPECT_EQ (pixelAt (solid, inside), plate);
    EXPECT_NE (pixelAt (glass, inside), plate);
    // Moving the pointer off the card takes it back to glass by 2000.
    rig.state().pointer.position = { -1.0f, -1.0f };
    overlayFrame (rig, 1720.0);
    glass = overlayFrame (rig, 2000.0);
    EXPECT_NE (pixelAt (glass, inside), plate);
}

TEST (BandPainting, TheRubberBandIsClippedToThePicturePanel)
{
    const auto skin = UI::SkinColours {};
    const auto image = drawnImage (1200, 786,
                                   [&] (juce::Graphics& g) {
                                       UI::paintRubberBand (g, skin, { 900.0f, 500.0f, 300.0f, 200.0f }, 1200.0f);
                                   });
    // The 300 by 200 rectangle at (900, 500) is cut to 168 by 106, so at width 1200 the clip ends
    // at x 1068 and y 606.
    EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (900, 500, 168, 106));
    // At the frame, alpha 0.85 over the 0.08 fill composes to 0.85 + 0.08 × 0.15 = 0.862, about
    // 220 of 255.
    EXPECT_NEAR (image.getPixelAt (900, 550).getAlpha(), (0.85 + 0.08 * 0.15) * 255, 2.0);  // frame over fill
    // Inside the frame there is only the fill: 0.08 × 255 ≈ 20.
    EXPECT_NEAR (image.getPixelAt (950, 550).getAlpha(), 0.08 * 255, 1.0);
    // A rectangle starting at x 1100 lies wholly past the clip, so it leaves no ink.
    EXPECT_EQ (inkCount (drawnImage (1200, 786,
                                     [&] (juce::Graphics& g) {
                                         UI::paintRubberBand (g, skin, { 1100.0f, 500.0f, 50.0f, 50.0f }, 1200.0f);
                                     })),
               0);
}

TEST (BandPainting, TheMenuImageIsBuiltOncePerChange)
{
    BandRig rig;
    threeBands (rig);
    rig.editing().openBandMenu (1);
    auto& painter = rig.bands->getMenuPainter();
    const auto paint = [&]
    { return drawnImage (1200, 786, [&] (juce::Graphics& g) { rig.bands->paintBandMenu (g); }); };
    // Two paints with nothing changed between them build the menu image once.
    const auto first = paint();
    paint();
    EXPECT_EQ (painter.renders, 1);
    const auto menu = BandMenuGeometry::bounds (1200.0f, rig.state().input.bandMenuAnchor);
    // At 60 below the menu's top, on its centre line, the image is fully opaque.
    EXPECT_EQ (first.getPixelAt ((int) menu.getCentreX(), (int) menu.getY() + 60).getAlpha(), 255);
    // The ink within 40 of the menu equals all the ink in the image, so nothing is drawn
    // elsewhere.
    EXPECT_EQ (inkCount (first, 0, menu.expanded (40.0f).toNearestInt()), inkCount (first));  // nothing elsewhere

    // A hover change and a shape change each force one rebuild. The second paint after the hover
    // reuses the image.
    rig.bands->menu.hover (
        BandMenuGeometry::itemBounds (1200.0f, rig.state().input.bandMenuAnchor, menuRemove).getCentre());
    paint();
    paint();
    EXPECT_EQ (painter.renders, 2);
    rig.editing().setBandShape (1, DSP::WorkBand::lowShelf);
    paint();
    EXPECT_EQ (painter.renders, 3);

    // The menu of a band that has gone closes and draws nothing.
    rig.processor.editWorkBand (1, {});
    // Once its band is cleared, painting the menu closes it and leaves no ink.
    EXPECT_EQ (inkCount (paint()), 0);
    EXPECT_EQ (rig.state().input.bandMenuBand, -1);
}

TEST (BandPainting, ShapeIconsFollowTheirResponse)
{
    const juce::Rectangle<float> box (0.0f, 0.0f, 63.0f, 28.0f);
    const auto yAt = [&] (const juce::Path& path, float x)
    {
        // The loop walks the flattened path and keeps the end y of the last segment that starts at
        // or left of x. With no such segment it answers 0.
        juce::PathFlatteningIterator it (path);
        float y = 0.0f;
        while (it.next())
            if (it.x1 <= x)
                y = it.y2;
        return y;
    };
    // Y grows downwards in the 63 by 28 box, so 14 is the middle and smaller values lie higher.
    const auto bell = shapeIconPath (DSP::WorkBand::bell, box, 48000.0);
    EXPECT_LT (yAt (bell, 34.0f), 14.0f - 7.0f);  // 9 dB up at 1 kHz
    EXPECT_NEAR (yAt (bell, 0.0f), 14.0f, 1.0f);
    const auto lowCut = shapeIconPath (DSP::WorkBand::lowCut, box, 0.0);
    EXPECT_NEAR (yAt (lowCut, 0.0f), 28.0f, 0.01f);  // far below the cut: the box's bottom
    // At the right edge the low cut has come back to the box's middle.
    EXPECT_NEAR (yAt (lowCut, 63.0f), 14.0f, 0.5f);
    const auto highShelf = shapeIconPath (DSP::WorkBand::highShelf, box, 44100.0);
    // The high shelf's right end sits more than 5 above its left end.
    EXPECT_LT (yAt (highShelf, 63.0f), yAt (highShelf, 0.0f) - 5.0f);
}

TEST (BandPainting, EveryShapeIconLightsItsBoxInBothLooksAndAtTwoScales)
{
    // Two looks at two scales give four menus, each drawn from its own rig.
    for (const auto mode : { UI::pictureModeNeedle, UI::pictureModeDome })
        for (const float scale : { 1.0f, 2.0f })
        {
            const ScopedPictureMode look (mode);
            BandRig rig;
            threeBands (rig);
            rig.editing().openBandMenu (1);
            const auto image = drawnImage ((int) (1200.0f * scale), (int) (786.0f * scale),
                                           [&] (juce::Graphics& g) { rig.bands->paintBandMenu (g); }, scale,
                                           juce::Colour (0xff121411));
            const juce::String name =
                juce::String (mode == UI::pictureModeDome ? "dome" : "needle") + " x" + juce::String ((int) scale);
            // Only the scale-1 images are saved. The name up to its first space gives the look's
            // word alone.
            if (scale == 1.0f)
                writeSnapshot (image, "bands-menu-icons-" + name.upToFirstOccurrenceOf (" ", false, false),
                               "band-snapshots");

            // The icon box of each shape row holds the stroke: bright ink, where the faint baseline
            // across its middle has none (a cut's floor runs along the box's bottom edge, half out).
            const auto anchor = rig.state().input.bandMenuAnchor;
            for (int shape = 0; shape < 5; ++shape)
            {
                const auto row = BandMenuGeometry::itemBounds (1200.0f, anchor, BandMenuGeometry::itemOfShape (shape));
                // The icon box is inset 8.4 left and right and 4.2 top and bottom of its row. For
                // a 168 by 22.8 row at width 1200, that gives 62.4 wide (the cap) by 14.4 tall.
                const juce::Rectangle<float> box (row.getX() + 8.4f, row.getY() + 4.2f,
                                                  std::min (row.getWidth() - 16.8f, 62.4f), row.getHeight() - 8.4f);
                int lit = 0;
                forDesignArea (image, box, [&] (juce::Colour p) { lit += p.getBrightness() > 0.6f ? 1 : 0; });
                // The lit count must exceed 12 at scale 1 and 48 at scale 2, since the pixels
                // covering the box grow with the square of the scale.
                EXPECT_GT (lit, (int) (12.0f * scale * scale)) << name << ", shape " << shape;
            }
        }
}

TEST (BandPainting, DomeDotsShowSelectionAndTarget)
{
    UI::BandDotLook look;
    look.accent = juce::Colour (0xff40c0ff);
    look.highlighted = true;
    const auto selected = drawnImage (40, 40,
                                      [&] (juce::Graphics& g) {
                                          UI::paintBandDot (g, { 20.0f, 20.0f }, 1200.0f, look);
                                      });
    // A highlighted dot fills its centre pixel with exactly the accent colour.
    EXPECT_EQ (selected.getPixelAt (20, 20), look.accent);
    look.highlighted = false;
    look.target = 1;  // MID: a ring in d86f2e
    const auto ring = drawnImage (40, 40,
                                  [&] (juce::Graphics& g) {
                                      UI::paintBandDot (g, { 20.0f, 20.0f }, 1200.0f, look);
                                  });
    EXPECT_EQ (ring.getPixelAt (20, 20), juce::Colours::black.withAlpha (0.55f));  // only the shadow inside
    const auto edge = ring.getPixelAt (20 + 4, 20);  // radius 0.36 x 12 = 4.32
    // The ring's pixel 4 right of centre is far redder than it is blue.
    EXPECT_GT (edge.getRed(), edge.getBlue() + 60);
    // With presence 0, only a narrow shadow stays, at most 3 pixels wide.
    look.presence = 0.0f;
    const auto gone = drawnImage (40, 40,
                                  [&] (juce::Graphics& g) {
                                      UI::paintBandDot (g, { 20.0f, 20.0f }, 1200.0f, look);
                                  });
    EXPECT_LE (inkBounds (gone, 0).getWidth(), 3);  // only the one-pixel shadow
}

TEST (BandPainting, SnapshotsOfThreeBandsWithTheirCardAndMenu)
{
    for (const int width : { 1200, 2400 })
    {
        BandRig rig (width);
        threeBands (rig);
        // Bit 1 of the listen mask marks band 1.
        rig.processor.bandListenMask = 1 << 1;
        // Two frames leave the card fully revealed before any snapshot is taken.
        overlayFrame (rig, 1000.0);
        overlayFrame (rig, 1400.0);
        const int h = width * 786 / 1200;
        const float u = rig.unit();
        // Each draw builds the scene in order: panel fill, picture outline, the three dots in the
        // dome look, the overlay, and then the menu on top when asked.
        const auto draw = [&] (bool menuOpen)
        {
            return drawnImage (
                width, h,
                [&] (juce::Graphics& g)
                {
                    g.setColour (juce::Colour (0xff1c1f1b));
                    g.fillRect (BandGeometry::picturePanel ((float) width));
                    g.setColour (juce::Colour (0xff505449));
                    g.drawRect (BandGeometry::pictureBounds ((float) width));
                    {
                        // The dome look holds only for the dots, because its scope ends before the
                        // overlay and menu are drawn.
                        const ScopedPictureMode dome (UI::pictureModeDome);
                        for (int i = 0; i < 3; ++i)
                            rig.bands->paintBandDot (g, i, rig.bands->displayBand (i));
                    }
                    rig.bands->paintPictureOverlay (g);
                    if (menuOpen)
                        rig.bands->paintBandMenu (g);
                },
                1.0f, juce::Colour (0xff121411));
        };
        const auto card = draw (false);
        // After the snapshot, a 6 by 6 design-unit square around each dot must hold a lit pixel,
        // and the card's area must be brighter still.
        writeSnapshot (card, "bands-card-" + juce::String (width), "band-snapshots");
        // The dots and the card are where they belong.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT (maxBrightness (card, juce::Rectangle<float> (6.0f, 6.0f).withCentre (rig.handle (i) / u)), 0.3f)
                << i;
        EXPECT_GT (maxBrightness (card, rig.bands->card.bandCardAtHandle() / u), 0.7f);

        // Field 3 is hovered with the pointer on the card, and frames at 1420 and 1700 bring the
        // card to solid before the second snapshot.
        rig.state().bands.hoveredCardField = 3;
        rig.state().pointer.position = rig.bands->card.bandCardAtHandle().getCentre();
        overlayFrame (rig, 1420.0);
        overlayFrame (rig, 1700.0);
        writeSnapshot (draw (false), "bands-card-solid-" + juce::String (width), "band-snapshots");

        rig.state().bands.hoveredCardField = -1;
        // The menu opens on band 2 with the low-shelf row hovered, and two frames let the card
        // settle before the menu snapshot.
        rig.editing().openBandMenu (2);
        rig.bands->menu.hover (
            BandMenuGeometry::itemBounds ((float) width, rig.state().input.bandMenuAnchor, menuLowShelf).getCentre());
        overlayFrame (rig, 1800.0);
        overlayFrame (rig, 2200.0);
        const auto menu = draw (true);
        writeSnapshot (menu, "bands-menu-" + juce::String (width), "band-snapshots");
        // The menu's area, turned into design units, must average above 0.1 in brightness.
        EXPECT_GT (meanBrightness (menu, BandMenuGeometry::bounds ((float) width, rig.state().input.bandMenuAnchor) / u),
                   0.1f);
    }
}
