// The control strip inside the real editor (background art, strip painter, strip model) at 1200
// and 2400 wide, before and after edits made with the pointer, the wheel and the keys. Written as
// PNGs to look at, with measures of what the edits must change on screen.
#include "EditorPictureChecks.h"
#include "InputTestSupport.h"
#include "editor/ArtBackground.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
struct StripPictures
{
    explicit StripPictures (int width)
    {
        auto& editor = *rig.editor;
        editor.setSize (width, width * 786 / 1200);
        editor.getLayers().background = std::make_unique<ArtBackground> (editor.getContext());
        const double deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        for (int i = 0; i < 30 || ! editor.getLayers().background->settled(); ++i)
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                break;
            juce::Thread::sleep (i < 30 ? 0 : 5);
            rig.frame (rig.clock.now + 1000.0 / 60.0);
        }
    }

    // Design units to pixels of this editor.
    float k() const { return (float) rig.editor->getWidth() / 1200.0f; }

    juce::Image picture()
    {
        for (int i = 0; i < 40; ++i)
            rig.frame (rig.clock.now + 1000.0 / 60.0);
        juce::Image image (juce::Image::ARGB, rig.editor->getWidth(), rig.editor->getHeight(), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        rig.editor->paintEntireComponent (g, true);
        return image;
    }

    InputRig rig;
};
}  // namespace

TEST (StripInEditorSnapshot, EditsShowOnTheStrip)
{
    for (const int width : { 1200, 2400 })
    {
        StripPictures s (width);
        auto& rig = s.rig;
        const float k = s.k();
        const auto before = s.picture();
        EXPECT_TRUE (writeSnapshot (before, "strip-editor-" + juce::String (width) + "-start", "editor-snapshots")
                         .existsAsFile());
        // The whole strip is drawn: captions and values light up both rows.
        EXPECT_GT (maxBrightness (before, { 240, 630, 580, 60 }), 0.75f) << width;
        EXPECT_GT (maxBrightness (before, { 40, 712, 1120, 44 }), 0.75f) << width;

        // AMOUNT dragged up, MODE to HARD, DELTA on, tilt on with the detail high slope raised,
        // OUT up by the wheel, STEREO to the next mode; then the pointer rests on SHARPNESS.
        rig.press (500 * k, 650 * k);
        rig.drag (500 * k, 600 * k);
        rig.release (500 * k, 600 * k);
        rig.click (150 * k, 640 * k);
        rig.click (70 * k, 670 * k);
        rig.press (525 * k, 740 * k);
        rig.drag (525 * k, 700 * k);
        rig.release (525 * k, 700 * k);
        for (int i = 0; i < 7; ++i)
            rig.wheel (1050 * k, 730 * k, 0.1f);
        rig.click (780 * k, 730 * k);
        rig.move (300 * k, 650 * k);
        const auto after = s.picture();
        EXPECT_TRUE (writeSnapshot (after, "strip-editor-" + juce::String (width) + "-edited", "editor-snapshots")
                         .existsAsFile());

        const auto& strip = rig.editor->getInput().getStrip();
        EXPECT_EQ (strip.controlValueWord (Wembrix::UI::stripOut), "+3.5 DB");
        EXPECT_EQ (strip.controlValueWord (Wembrix::UI::stripMode), "HARD");
        EXPECT_EQ (strip.controlValueWord (Wembrix::UI::stripStereo), "LEFT-RIGHT");
        const struct
        {
            const char* what;
            juce::Rectangle<float> area;
        } changed[] = {
            { "amount dial and number", { 440, 622, 190, 70 } },
            { "mode pill", { 38, 630, 160, 24 } },
            { "delta key", { 38, 662, 76, 22 } },
            { "tilt lamp and slopes", { 329, 712, 377, 44 } },
            { "stereo", { 726, 712, 143, 44 } },
            { "out", { 997, 712, 121, 44 } },
        };
        for (const auto& c : changed)
            EXPECT_GT (changedPixels (before, after, c.area), 20) << c.what << " at " << width;
        // Nothing above the strip moved but the picture's state line, which now names the delta, and
        // the hover help that stands just above the strip.
        EXPECT_GT (changedPixels (before, after, { 70, 72, 970, 20 }), 20) << width;
        EXPECT_EQ (changedPixels (before, after, { 0, 92, 1200, 460 }), 0) << width;

        // Mid-drag of RELEASE: its readout lights amber-warm, the dragged cell too.
        rig.press (1050 * k, 665 * k);
        rig.drag (1050 * k, 640 * k);
        const auto dragging = s.picture();
        rig.release (1050 * k, 640 * k);
        EXPECT_TRUE (writeSnapshot (dragging, "strip-editor-" + juce::String (width) + "-dragging", "editor-snapshots")
                         .existsAsFile());
        EXPECT_GT (changedPixels (after, dragging, { 1000, 648, 138, 40 }), 20) << width;
    }
}
