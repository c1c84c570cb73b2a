// Pictures of the control strip: five states stacked (at rest; ATTACK hovered with DELTA and MODE
// hard and tilt on; SHARPNESS grabbed and BYPASS pressed; MODE halfway, a tilt slope dragged and
// the row half revealed; RELEASE dragged behind an open overlay), at 1200 and 2400 wide and at
// display scale 2, written under build/tests/look-snapshots for the eye and checked: where each
// control's ink of its colour lies in each state.
#include "InkChecks.h"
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

namespace
{
const juce::Colour ink { 0xffe4e5e1 }, inkMid { 0xffc0c4b9 }, inkDim { 0xff737c69 }, amber { 0xffd8b94a };

// An ink check in editor design units (the strip lies at y 600..770); the area is the ink grown by
// four units (or the area given, where no ink is expected).
InkCheck inkAt (const char* what, juce::Colour colour, juce::Rectangle<float> ink, int edges = InkCheck::all)
{
    return { what, ink.expanded (4.0f), colour, ink, edges };
}

InkCheck noInkAt (const char* what, juce::Colour colour, juce::Rectangle<float> area)
{
    return { what, area, colour, {} };
}

// Slope icons are thin lines: their right ends differ by a few units with the pixel size.
constexpr int slopeEdges = InkCheck::left | InkCheck::top | InkCheck::bottom;

// What each state of the gallery shows: the state at rest, with the changes of the other states.
std::vector<InkCheck> galleryChecks (int state)
{
    std::vector<InkCheck> checks {
        inkAt ("soft lit", amber, { 38.5f, 631, 78.5f, 22 }),   inkAt ("sharpness knob", ink, { 253, 632, 40, 42 }),
        inkAt ("sharpness value", ink, { 315, 645, 39, 26 }),   inkAt ("amount knob", amber, { 451, 629, 48, 48 }),
        inkAt ("amount value", amber, { 520, 646, 40, 25 }),    inkAt ("sensitivity knob", ink, { 649, 632, 40, 42 }),
        inkAt ("sensitivity value", ink, { 711, 645, 39, 26 }), inkAt ("time & limits", ink, { 855, 629, 109, 10 }),
        inkAt ("attack caption", inkDim, { 855, 652, 40, 8 }),  inkAt ("attack value", ink, { 856, 666, 66, 13 }),
        inkAt ("release value", ink, { 1006, 666, 54, 13 }),    inkAt ("transients value", ink, { 55, 732, 42, 12 }),
        inkAt ("tilt value", ink, { 338, 731, 30, 13 }),        inkAt ("level slopes", inkDim, { 415, 718, 57, 30 }),
        inkAt ("detail slopes", inkDim, { 484, 718, 57, 30 }),  inkAt ("release slopes", inkDim, { 622, 718, 57, 30 }),
        inkAt ("stereo value", ink, { 735, 731, 63, 13 }),      inkAt ("mix value", ink, { 899, 732, 52, 12 }),
        inkAt ("out value", ink, { 1006, 731, 64, 13 }),
    };
    std::vector<InkCheck> changes;
    switch (state)
    {
        case 1:
            changes = { inkAt ("soft lit", amber, { 118.5f, 631, 78.5f, 22 }),  // hard lit instead
                        inkAt ("delta lit", amber, { 38, 662, 75, 21 }),
                        inkAt ("attack caption", inkMid, { 855, 651, 40, 9 }),
                        inkAt ("tilt lamp", amber, { 369, 721, 4, 4 }),
                        inkAt ("tilt value", ink, { 338, 732, 53, 12 }),
                        inkAt ("level slopes", ink, { 416, 717, 48, 23 }, slopeEdges),
                        inkAt ("detail slopes", ink, { 485, 717, 47, 25 }, slopeEdges),
                        inkAt ("release slopes", ink, { 624, 717, 50, 28 }, slopeEdges) };
            break;
        case 2:
            changes = { inkAt ("bypass pressed", ink, { 122, 662, 75, 21 }),
                        inkAt ("sharpness knob", amber, { 253, 632, 50, 42 }),
                        inkAt ("sharpness value", amber, { 314, 645, 40, 26 }) };
            break;
        case 3:
            changes = { inkAt ("soft lit", amber, { 78.5f, 631, 78.5f, 22 }),  // halfway: the middle lit
                        inkAt ("time & limits", inkMid, { 856, 630, 108, 9 }),
                        inkAt ("tilt lamp", amber, { 369, 721, 4, 4 }),
                        inkAt ("tilt value", amber, { 338, 732, 53, 12 }),
                        inkAt ("level slopes", ink, { 416, 717, 52, 24 }, slopeEdges),
                        inkAt ("detail slopes", amber, { 485, 717, 56, 31 }, slopeEdges),
                        inkAt ("stereo value", inkDim, { 735, 733, 63, 13 }),  // frosted
                        noInkAt ("mix value", ink, { 895, 728, 60, 20 }),
                        noInkAt ("out value", ink, { 1002, 727, 72, 21 }) };
            break;
        case 4: changes = { inkAt ("release value", amber, { 1005, 666, 67, 13 }) }; break;
        default: break;
    }
    for (const auto& change : changes)
    {
        const auto same =
            std::find_if (checks.begin(), checks.end(), [&] (const InkCheck& c) { return c.what == change.what; });
        if (same != checks.end())
            *same = change;
        else
            checks.push_back (change);
    }
    return checks;
}
}  // namespace

TEST (StripSnapshots, Gallery)
{
    for (const auto& [width, scale, name] :
         { std::tuple { 1200, 1.0f, "strip-1200" }, { 2400, 1.0f, "strip-2400" }, { 1200, 2.0f, "strip-1200-x2" } })
    {
        const auto image = gallery (width, scale);
        EXPECT_TRUE (writeSnapshot (image, name).existsAsFile());
        // The gallery's band i shows the editor's y 600..770 from y 170 i.
        for (int state = 0; state < 5; ++state)
        {
            auto checks = galleryChecks (state);
            for (auto& check : checks)
            {
                check.area.translate (0.0f, 170.0f * (float) state - 600.0f);
                check.ink.translate (0.0f, 170.0f * (float) state - 600.0f);
            }
            expectInk (image, (float) width / 1200.0f * scale, checks, 1.5f,
                       std::string (name) + " state " + std::to_string (state));
        }
    }
}
