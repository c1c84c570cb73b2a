// The control strip painter: which frames re-render which layer, the base layer's crossfades,
// the MODE pill's whole-cell steps, the knobs' pointers and lit states.
#include "StripTestSupport.h"
#include "../editor/EditorPictureChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
bool sameCounts (const StripPainter::RenderCounts& a, const StripPainter::RenderCounts& b)
{
    return a.base == b.base && a.title == b.title && a.pill == b.pill && a.switches == b.switches
        && a.modeWords == b.modeWords && a.dials == b.dials && a.numbers == b.numbers;
}

// A lit amber cell (d8b94a, brightened by glow), not text moving toward amber.
bool isAmber (juce::Colour c) { return c.getRed() > 190 && c.getBlue() < 100; }

// Leftmost amber pixel of row y between x0 and x1, or -1.
int leftmostAmber (const juce::Image& image, int y, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        if (isAmber (image.getPixelAt (x, y)))
            return x;
    return -1;
}

// The mean direction (degrees, from +x toward +y) of the pixels of an annulus that are brighter
// in a than in b.
double brighterDirection (const juce::Image& a, const juce::Image& b, juce::Point<float> centre, float r0, float r1)
{
    double sx = 0.0, sy = 0.0;
    for (int y = (int) (centre.y - r1); y <= (int) (centre.y + r1); ++y)
        for (int x = (int) (centre.x - r1); x <= (int) (centre.x + r1); ++x)
        {
            const float dx = (float) x + 0.5f - centre.x, dy = (float) y + 0.5f - centre.y;
            const float d = std::hypot (dx, dy);
            if (d < r0 || d > r1)
                continue;
            const float gain = a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness();
            if (gain > 0.2f)
            {
                sx += gain * dx / d;
                sy += gain * dy / d;
            }
        }
    return juce::radiansToDegrees (std::atan2 (sy, sx));
}
}  // namespace

TEST (StripPainter, BaseCrossfades)
{
    StripRig rig;
    const auto texts = defaultStripTexts();
    auto s = makeStripState (1200, texts);
    const auto background = stripBackground (1200, 786, 1.0f, s.skin);
    s.background = background;
    const auto frame = [&] (double now) { paintStrip (rig.painter, s, now); };
    const auto expectFade = [&] (double start, double ms, uint8_t easing)
    {
        EXPECT_EQ (rig.plateLight.start, start);
        EXPECT_EQ (rig.profile.up, ms);
        EXPECT_EQ (rig.profile.down, ms);
        EXPECT_EQ (rig.profile.easingUp, easing);
        EXPECT_EQ (rig.profile.easingDown, easing);
        EXPECT_TRUE (rig.painter.fadeImage().isValid());
    };
    const auto expectNoFade = [&]
    {
        EXPECT_FALSE (rig.plateLight.isMoving());
        EXPECT_EQ (rig.plateLight.value, 1.0f);
        EXPECT_FALSE (rig.painter.fadeImage().isValid());
    };

    frame (0.0);
    EXPECT_EQ (rig.painter.renderCounts().base, 1);
    EXPECT_LE ((juce::int64) rig.painter.baseImage().getWidth() * rig.painter.baseImage().getHeight(), 200000);

    s.hoveredControl = stripAttack;  // onto ATTACK: 80 ms ease-out
    frame (100.0);
    expectFade (100.0, 80.0, 1);
    frame (140.0);  // the fade runs on; nothing re-renders
    EXPECT_EQ (rig.painter.renderCounts().base, 2);
    EXPECT_GT (rig.plateLight.value, 0.5f);
    frame (200.0);
    EXPECT_FALSE (rig.plateLight.isMoving());

    s.hoveredControl = -1;  // off it: 160 ms smoothstep
    frame (400.0);
    expectFade (400.0, 160.0, 2);

    s.hoveredControl = stripAttack;
    frame (1000.0);
    s.knobDrag = true;  // pressing to drag redraws at once
    s.dragTarget = 8;
    frame (1200.0);
    expectNoFade();
    s.knobDrag = false;  // letting go, still over it: 130 ms smoothstep
    s.dragTarget = -1;
    frame (1400.0);
    expectFade (1400.0, 130.0, 2);

    // A readout change is static: no fade even when the pointer moved too.
    (*texts)[8] = "3.1 MS";
    s.hoveredControl = -1;
    frame (1600.0);
    expectNoFade();

    // A big knob's drag leaves the base as it is.
    const int bases = rig.painter.renderCounts().base;
    s.knobDrag = true;
    s.dragTarget = 0;
    frame (1700.0);
    EXPECT_EQ (rig.painter.renderCounts().base, bases);
    s.knobDrag = false;

    // A second change during a fade freezes what shows into the fade image and starts again.
    s.hoveredControl = stripAttack;
    frame (2000.0);
    const auto unlit = rig.painter.fadeImage().createCopy();
    s.hoveredControl = stripRelease;
    frame (2040.0);
    expectFade (2040.0, 80.0, 1);
    // The ATTACK caption (from 854, 652; the base image starts at 14, 608): dim before, bright in
    // the hover image, so brighter than before in the frozen blend.
    const auto& frozen = rig.painter.fadeImage();
    int brighter = 0;
    for (int y = 44; y < 58; ++y)
        for (int x = 840; x < 886; ++x)
            brighter +=
                frozen.getPixelAt (x, y).getBrightness() > unlit.getPixelAt (x, y).getBrightness() + 0.02f ? 1 : 0;
    EXPECT_GT (brighter, 5);
}

TEST (StripPainter, NoFadeForLargeBaseImages)
{
    for (const auto& [width, scale] : { std::pair { 2400, 1.0f }, { 1200, 2.0f } })
    {
        StripRig rig;
        auto s = makeStripState (width);
        paintStrip (rig.painter, s, 0.0, scale);
        EXPECT_GT ((juce::int64) rig.painter.baseImage().getWidth() * rig.painter.baseImage().getHeight(), 200000);
        s.hoveredControl = stripAttack;
        paintStrip (rig.painter, s, 100.0, scale);
        EXPECT_FALSE (rig.plateLight.isMoving()) << width << " " << scale;
        EXPECT_FALSE (rig.painter.fadeImage().isValid());
    }
}

TEST (StripPainter, OnlyVisibleChangesRender)
{
    StripRig rig;
    const auto texts = defaultStripTexts();
    auto s = makeStripState (1200, texts);
    s.background = stripBackground (1200, 786, 1.0f, s.skin);
    s.tiltOn = true;
    paintStrip (rig.painter, s, 0.0);
    const auto counts = rig.painter.renderCounts();
    const auto rowCounts = rig.painter.extraRow().renderCounts();
    EXPECT_EQ (counts.base, 1);
    EXPECT_EQ (counts.dials[2], 1);

    // The same frame later, and steps below one visible level, render nothing.
    paintStrip (rig.painter, s, 5000.0);
    s.knobValues[0] += 0.0002f;  // under 1/2000
    s.delta.lit = 0.001f;  // under 1/256: the flag still stands in until the channel is initialised
    s.slopeValues[3] = 0.0004f;  // under a thousandth
    s.drawerFrost = 0.995f;  // under 1/64
    paintStrip (rig.painter, s, 6000.0);
    EXPECT_TRUE (sameCounts (rig.painter.renderCounts(), counts));
    EXPECT_EQ (rig.painter.extraRow().renderCounts().cells, rowCounts.cells);
    EXPECT_EQ (rig.painter.extraRow().renderCounts().mixOut, rowCounts.mixOut);

    // Each visible change renders its own layer only.
    s.knobValues[0] += 0.001f;
    s.delta.litInitialised = true;
    s.delta.lit = 0.5f;
    s.slopeValues[3] = 0.01f;
    (*texts)[7] = "66";
    paintStrip (rig.painter, s, 7000.0);
    auto expected = counts;
    expected.dials[0] += 1;
    expected.switches += 1;
    expected.numbers[2] += 1;
    EXPECT_TRUE (sameCounts (rig.painter.renderCounts(), expected));
    auto expectedCells = rowCounts.cells;
    expectedCells[2] += 1;
    EXPECT_EQ (rig.painter.extraRow().renderCounts().cells, expectedCells);

    // A width change renders everything again.
    s.width = 1300;
    s.background = {};
    paintStrip (rig.painter, s, 8000.0);
    EXPECT_EQ (rig.painter.renderCounts().base, counts.base + 1);
    EXPECT_EQ (rig.painter.renderCounts().title, counts.title + 1);
}

TEST (StripPainter, ModePillMovesInWholeCells)
{
    StripRig rig;
    auto s = makeStripState (1200);
    const auto leftEdgeAt = [&] (float mode)
    {
        s.modeValue = mode;
        const auto image = paintStrip (rig.painter, s, 0.0);
        // The words are centred in their halves, so the leftmost amber is the pill's.
        int left = 1000;
        for (int y = 630; y < 654; ++y)
            if (const int x = leftmostAmber (image, y, 30, 200); x >= 0)
                left = std::min (left, x);
        return left;
    };
    const int soft = leftEdgeAt (0.0f);
    ASSERT_LT (soft, 50);
    EXPECT_EQ (rig.painter.pillTravel(), 40);  // half of the 160-unit pill in 2-pixel cells
    EXPECT_EQ (rig.painter.pillCell(), 2.0f);
    EXPECT_EQ (leftEdgeAt (0.5f) - soft, 40);  // round(40 / 2) cells
    EXPECT_EQ (leftEdgeAt (0.51f) - soft, 40);
    EXPECT_EQ (leftEdgeAt (0.52f) - soft, 42);  // round(20.8): one cell on
    EXPECT_EQ (leftEdgeAt (1.0f) - soft, 80);
    EXPECT_EQ (rig.painter.renderCounts().pill, 1);  // moving it re-renders nothing
}

TEST (StripPainter, KnobPointersAndLitStates)
{
    StripRig rig;
    auto s = makeStripState (1200);
    s.knobLetGo = { 0.0f, 0.0f, 0.0f };
    s.knobValues = { 0.0f, 0.0f, 0.0f };
    const auto low = paintStrip (rig.painter, s, 0.0);
    s.knobValues = { 1.0f, 1.0f, 1.0f };
    const auto high = paintStrip (rig.painter, s, 0.0);

    // SHARPNESS's dial: centre (278, 657), radius 22; the pointer runs from 6 to 15 units out.
    const juce::Point<float> centre { 278.0f, 657.0f };
    EXPECT_NEAR (brighterDirection (low, high, centre, 8.0f, 14.0f), 135.0, 6.0);
    EXPECT_NEAR (brighterDirection (high, low, centre, 8.0f, 14.0f), 45.0, 6.0);

    // AMOUNT is lit whatever its let-go; SHARPNESS and SENSITIVITY at let-go 0 show no amber.
    const auto amberIn = [] (const juce::Image& image, juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += isAmber (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT (amberIn (low, { 451, 628, 58, 58 }), 100);
    EXPECT_EQ (amberIn (low, { 253, 632, 50, 50 }), 0);
    EXPECT_EQ (amberIn (low, { 649, 632, 50, 50 }), 0);
    s.knobLetGo[1] = 1.0f;
    EXPECT_GT (amberIn (paintStrip (rig.painter, s, 0.0), { 253, 632, 50, 50 }), 100);
}

// At rest the strip's layers are baked onto the art; a dial that turns without its number changing
// must still show its new pointer.
TEST (StripPainter, BakedStripFollowsADialAlone)
{
    StripRig rig;
    auto s = makeStripState (1200);
    s.knobLetGo = { 0.0f, 0.0f, 0.0f };
    s.background = stripBackground (s.width, s.height, 1.0f, s.skin);
    s.backgroundKey = 1;
    s.backgroundDrawnAsIs = true;
    for (int i = 0; i < 3; ++i)
        paintStrip (rig.painter, s, 0.0);
    s.knobValues = { 1.0f, 1.0f, 1.0f };
    const auto baked = paintStrip (rig.painter, s, 0.0);
    paintStrip (rig.painter, s, 0.0);
    const auto bakedAgain = paintStrip (rig.painter, s, 0.0);

    StripRig fresh;
    const auto blended = paintStrip (fresh.painter, s, 0.0);
    EXPECT_EQ (changedPixels (baked, blended, { 0.0f, 0.0f, 1200.0f, 786.0f }), 0);
    EXPECT_EQ (changedPixels (bakedAgain, blended, { 0.0f, 0.0f, 1200.0f, 786.0f }), 0);
}
