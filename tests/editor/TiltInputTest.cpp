// The tilt section: its lamp and slope boxes at 1200 and 2400 wide, the texts of slope values,
// the lamp press with its flash, slope drags and wheel steps that switch tilt on, the double-click
// to "off", and the help keys.
#include "InputTestSupport.h"
#include "editor/TiltSection.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;

namespace
{
const juce::Point<float> lamp { 350.0f, 730.0f }, detailHigh { 525.0f, 740.0f };
}

TEST (TiltInput, LampAndSlopeBoxes)
{
    for (const float k : { 1.0f, 2.0f })
    {
        const auto layout = UI::StripPanelLayout::build ((int) (1200 * k), true);
        const auto lampBox = TiltSection::lampBounds (layout);
        EXPECT_NEAR (lampBox.getX(), 329.0f * k, 1e-3f);
        EXPECT_NEAR (lampBox.getY(), 712.0f * k, 1e-3f);
        EXPECT_NEAR (lampBox.getWidth(), 80.0f * k, 1e-3f);
        EXPECT_NEAR (lampBox.getHeight(), 44.0f * k, 1e-3f);
    }
    const auto layout = UI::StripPanelLayout::build (1200, true);
    const struct
    {
        float x, y;
        int slope;
    } probes[] = {
        { 415.0f - 2.51f, 726.0f, 0 },  // the low slope's top left corner is inside
        { 444.5f, 740.0f, 1 },
        { 512.50f, 740.0f, 2 },  // the 0.02 units where the detail pair's boxes overlap: low
        { 512.52f, 740.0f, 3 },
        { 543.51f, 740.0f, -1 },  // right edge of slope 3 is outside
        { 525.0f, 752.0f, -1 },  // bottom edge is outside
        { 525.0f, 725.9f, -1 },
        { 622.0f + 31.0f + 10.0f, 740.0f, 7 },
    };
    for (const auto& p : probes)
        EXPECT_EQ (UI::tiltSlopeHit (layout, { p.x, p.y }), p.slope) << p.x << ", " << p.y;
    EXPECT_TRUE (TiltSection::lampBounds (UI::StripPanelLayout::build (1200, false)).isEmpty());
}

TEST (TiltInput, SlopeTexts)
{
    InputRig rig;
    auto& tilt = rig.editor->getInput().getTilt();
    auto& slot = rig.processor.getRack().slots[0];
    slot.tiltHi.store (3.0f);
    slot.tiltLo.store (-6.0f);
    slot.timeTiltHi[0].store (0.004f);
    slot.timeTiltLo[2].store (-7.0f);
    EXPECT_EQ (percentText (tilt.slopeValue (1)), "+50 %");
    EXPECT_EQ (percentText (tilt.slopeValue (0)), "-100 %");
    EXPECT_EQ (percentText (tilt.slopeValue (3)), "off");
    EXPECT_EQ (tilt.slopeValue (6), -1.0f);
    EXPECT_EQ (tilt.slopeValue (8), 0.0f);
    EXPECT_EQ (percentText (0.125f), "+12 %");  // halves to even
    EXPECT_EQ (percentText (0.135f), "+14 %");

    // The TILT word names the slope under the pointer, else the switch.
    auto& strip = rig.editor->getInput().getStrip();
    EXPECT_EQ (strip.controlValueWord (UI::stripTilt), "OFF");
    rig.move (444.5f, 740.0f);
    EXPECT_EQ (strip.controlValueWord (UI::stripTilt), "+50 %");
    // With a sheet open only a running slope drag counts.
    rig.editor->getLayers().overlay->openOverlay (overlaySettings);
    EXPECT_EQ (tilt.slopeAt (UI::StripPanelLayout::build (1200, true)), -1);
    EXPECT_EQ (tilt.help (detailHigh, UI::StripPanelLayout::build (1200, true)).key, "c5");
}

TEST (TiltInput, TheLampTogglesTiltKeepsTheSlopesAndFlashes)
{
    InputRig rig;
    auto& tilt = rig.editor->getInput().getTilt();
    auto& slot = rig.processor.getRack().slots[0];
    slot.tiltOn.store (true);
    slot.timeTiltHi[0].store (0.3f);
    HostRecorder host (rig.processor);
    const double t0 = rig.clock.now;
    rig.click (lamp.x, lamp.y);
    EXPECT_FALSE (slot.tiltOn.load());
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "tilton"), 0.0f);
    EXPECT_EQ (host.count ("tilton", HostEvent::begin), 1);
    EXPECT_EQ (host.count ("tilton", HostEvent::end), 1);
    EXPECT_FLOAT_EQ (slot.timeTiltHi[0].load(), 0.3f);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    EXPECT_FLOAT_EQ (tilt.lampFlash (t0), 1.0f);
    EXPECT_FLOAT_EQ (tilt.lampFlash (t0 + 40.0), 0.75f);
    EXPECT_FLOAT_EQ (tilt.lampFlash (t0 + 160.0), 0.0f);
    EXPECT_EQ (tilt.help (lamp, UI::StripPanelLayout::build (1200, true)).key, "ts");
}

TEST (TiltInput, MovingASlopeSwitchesTiltOnAndADoubleClickSetsItOff)
{
    InputRig rig;
    auto& slot = rig.processor.getRack().slots[0];
    ASSERT_FALSE (slot.tiltOn.load());
    HostRecorder host (rig.processor);
    // Detail high from 0 (0.5 as dragged) up 26.4 units: +0.1 of 0..1, +0.2 as a slope.
    rig.press (detailHigh.x, detailHigh.y);
    rig.drag (detailHigh.x, detailHigh.y - 26.4f);
    EXPECT_TRUE (slot.tiltOn.load());
    EXPECT_EQ (rig.editor->getInput().getStrip().controlValueWord (UI::stripTilt), "+20 %");
    rig.release (detailHigh.x, detailHigh.y - 26.4f);
    EXPECT_NEAR (slot.timeTiltHi[0].load(), 0.2f, 1e-5f);
    EXPECT_NEAR (plainValue (rig.processor, "dtilt"), 0.2f, 1e-5f);
    EXPECT_EQ (host.count ("dtilt", HostEvent::begin), 1);
    EXPECT_EQ (host.count ("dtilt", HostEvent::end), 1);
    EXPECT_EQ (rig.undo().undos().size(), 1u);

    // The main tilt pair has no parameter: dB per octave in the slot.
    rig.press (444.5f, 740.0f);
    rig.drag (444.5f, 740.0f - 66.0f);
    rig.release (444.5f, 740.0f - 66.0f);
    EXPECT_NEAR (slot.tiltHi.load(), 3.0f, 1e-4f);

    slot.tiltOn.store (false);
    rig.doubleClick (detailHigh.x, detailHigh.y);
    EXPECT_EQ (slot.timeTiltHi[0].load(), 0.0f);
    EXPECT_EQ (plainValue (rig.processor, "dtilt"), 0.0f);
    EXPECT_FALSE (slot.tiltOn.load());

    // A wheel step moves a slope by 0.04 (0.01 with Ctrl) and switches tilt on.
    rig.wheel (detailHigh.x, detailHigh.y, 0.1f);
    EXPECT_NEAR (slot.timeTiltHi[0].load(), 0.04f, 1e-6f);
    rig.wheel (detailHigh.x, detailHigh.y, -0.1f, false, true);
    EXPECT_NEAR (slot.timeTiltHi[0].load(), 0.03f, 1e-6f);
    EXPECT_TRUE (slot.tiltOn.load());
}
