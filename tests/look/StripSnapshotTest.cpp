// Pictures of the control strip for the eye: five states stacked (at rest; ATTACK hovered with
// DELTA and MODE hard and tilt on; SHARPNESS grabbed and BYPASS pressed; MODE halfway, a tilt
// slope dragged and the row half revealed; RELEASE dragged behind an open overlay), at 1200 and
// 2400 wide and at display scale 2, written under build/tests/look-snapshots.
#include "StripTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
std::vector<StripPaintState> galleryStates (int width)
{
    const float d = (float) width / 1200.0f;
    std::vector<StripPaintState> states;

    states.push_back (makeStripState (width));  // at rest, tilt off

    auto texts = defaultStripTexts();
    (*texts)[13] = "+50 %";
    (*texts)[2] = "HARD";
    auto hover = makeStripState (width, texts);
    hover.hoveredControl = stripAttack;
    hover.pointer = { 900 * d, 660 * d };
    hover.delta = { true, 1.0f, true, -1.0, -1.0 };
    hover.modeValue = 1.0f;
    hover.tiltOn = true;
    hover.slopeValues = hover.slopeSettings = { 0.0f, 0.5f, -0.4f, 0.3f, 0.0f, 0.0f, 1.0f, -1.0f };
    hover.drawerCellHover[2] = 1.0f;
    states.push_back (hover);

    auto grabTexts = defaultStripTexts();
    (*grabTexts)[6] = "82";
    auto grab = makeStripState (width, grabTexts);
    grab.hoveredControl = stripSharpness;
    grab.knobDrag = true;
    grab.dragTarget = 1;
    grab.knobValues[1] = 0.82f;
    grab.knobLetGo[1] = 1.0f;
    grab.knobGrabStart[1] = 900.0;  // 100 ms before the paint
    grab.bypass = { true, 0.7f, true, 940.0, 900.0 };
    states.push_back (grab);

    auto slopeTexts = defaultStripTexts();
    (*slopeTexts)[13] = "+30 %";
    auto slope = makeStripState (width, slopeTexts);
    slope.modeValue = 0.5f;
    slope.knobDrag = true;
    slope.dragTarget = 123;  // slope 3, detail high
    slope.tiltOn = true;
    slope.tiltLampFlash = 0.6f;
    slope.slopeValues = slope.slopeSettings = { 0.2f, -0.2f, 0.0f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f };
    slope.drawerCellHand[2] = 1.0f;
    slope.drawerFrost = 0.5f;
    slope.drawerCell = { 0.9f, 0.7f, 1.0f, 0.5f, 0.2f, 0.3f };
    states.push_back (slope);

    auto dragTexts = defaultStripTexts();
    (*dragTexts)[9] = "480 MS";
    auto drag = makeStripState (width, dragTexts);
    drag.knobDrag = true;
    drag.dragTarget = 9;
    drag.overlayOpen = true;
    drag.hoveredControl = stripRelease;
    states.push_back (drag);
    return states;
}

// The strip band (y 600..770 design units) of each state, stacked.
juce::Image gallery (int width, float scale)
{
    const auto states = galleryStates (width);
    const float d = (float) width / 1200.0f;
    const int top = (int) std::lround (600 * d * scale), band = (int) std::lround (170 * d * scale);
    juce::Image out (juce::Image::ARGB, (int) std::lround (width * scale), band * (int) states.size(), true);
    juce::Graphics g (out);
    for (size_t i = 0; i < states.size(); ++i)
    {
        StripRig rig;
        const auto image = paintStrip (rig.painter, states[i], 1000.0, scale);
        g.drawImage (image, 0, band * (int) i, image.getWidth(), band, 0, top, image.getWidth(), band);
    }
    return out;
}
}  // namespace

TEST (StripSnapshots, Gallery)
{
    for (const auto& [width, scale, name] :
         { std::tuple { 1200, 1.0f, "strip-1200" }, { 2400, 1.0f, "strip-2400" }, { 1200, 2.0f, "strip-1200-x2" } })
        EXPECT_TRUE (writeSnapshot (gallery (width, scale), name).existsAsFile());
}
