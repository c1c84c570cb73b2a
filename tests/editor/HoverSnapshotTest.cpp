// The header, a tooltip over the strip, a two-line tooltip over the picture and the about box
// drawn by the whole editor over its background art at two widths, written as PNGs under the
// build folder to be looked at, with a few measures of what they must show.
#include "EditorPictureChecks.h"
#include "editor/EditorSize.h"
#include "editor/HushwardenEditor.h"
#include "editor/Tooltip.h"
#include "look/LookTestSupport.h"
#include "look/StripLayout.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// An editor on its own clock with the real background art, run until the art is in place.
struct LiveEditor
{
    explicit LiveEditor (int width)
    {
        processor.uiWidth = width;
        processor.uiHeight = EditorSize::heightFor (width, true);
        HushwardenEditor::Environment environment;
        environment.clock = [this] { return now; };
        environment.windowShowing = [] { return true; };
        environment.services = {};
        environment.followDisplay = false;
        editor = std::make_unique<HushwardenEditor> (processor, environment);
        frames (10);
        const double deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        while (! editor->getLayers().background->settled() && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            juce::Thread::sleep (5);
            frames (1);
        }
    }

    void frames (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            now += 1000.0 / 60.0;
            editor->markDirty();
            editor->onVBlank (now / 1000.0);
            draw();
        }
    }

    juce::MouseEvent event (juce::Point<float> p, int clicks)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto time = juce::Time::getCurrentTime();
        const auto mods =
            clicks > 0 ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        return juce::MouseEvent (source, p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 editor.get(), editor.get(), time, p, time, clicks, false);
    }

    juce::Point<float> pixels (juce::Point<float> units) const
    {
        return units * ((float) editor->getWidth() / 1200.0f);
    }

    // Moves the pointer to p (design units) and rests it there long enough for its hint to show.
    void hoverAt (juce::Point<float> units)
    {
        editor->mouseMove (event (pixels (units), 0));
        frames (45);
    }

    // A double-click at p (design units), as JUCE sends it.
    void doubleClickAt (juce::Point<float> units)
    {
        const auto p = pixels (units);
        for (const int clicks : { 1, 2 })
        {
            editor->mouseDown (event (p, clicks));
            editor->mouseUp (event (p, clicks).withNewPosition (p));
        }
        editor->mouseDoubleClick (event (p, 2));
    }

    void draw()
    {
        image =
            juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }

    double now = 1000.0;
    HushwardenProcessor processor;
    std::unique_ptr<HushwardenEditor> editor;
    juce::Image image;
};
}  // namespace

TEST (HoverSnapshot, HeaderTooltipsAndAboutBoxAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        LiveEditor live (width);
        const auto strip = Wembrix::UI::StripPanelLayout::build (1200, true);

        // The pointer on AMOUNT.
        live.hoverAt (strip.control (5).getCentre());
        EXPECT_TRUE (
            writeSnapshot (live.image, "hover-strip-" + juce::String (width), "editor-snapshots").existsAsFile());
        auto& tooltip = dynamic_cast<HoverTooltip&> (*live.editor->getLayers().tooltip);
        EXPECT_EQ (tooltip.fade().alpha, 1.0f);
        // The bubble sits above the strip: lighter text pixels just above the strip's top, none in
        // the 7.2-unit gap.
        const float stripTop = strip.bounds.getY();
        const auto bubble =
            tooltip.tooltipBounds (tooltip.fade().text, tooltip.fade().anchor) / ((float) width / 1200.0f);
        EXPECT_NEAR (bubble.getBottom(), stripTop - 7.2f, 1e-3f);
        EXPECT_GT (maxBrightness (live.image, bubble.reduced (4.0f)), 0.55f) << width;

        // A long text over the picture, in two lines, with the about box under the wordmark.
        live.doubleClickAt ({ 50.0f, 30.0f });
        live.hoverAt ({ 300.0f, 200.0f });
        EXPECT_TRUE (
            writeSnapshot (live.image, "hover-picture-" + juce::String (width), "editor-snapshots").existsAsFile());
        const auto twoLines =
            tooltip.tooltipBounds (tooltip.fade().text, tooltip.fade().anchor) / ((float) width / 1200.0f);
        EXPECT_NEAR (twoLines.getHeight(), 42.0f, 1e-3f);
        EXPECT_GT (maxBrightness (live.image, { 40, 78, 300, 20 }), 0.6f) << "the about box's text";

        // The ">" arrow hovered: bright, with its hint below it; the "<" arrow stays dim.
        live.hoverAt ({ 780.0f, 30.0f });
        EXPECT_TRUE (
            writeSnapshot (live.image, "hover-header-" + juce::String (width), "editor-snapshots").existsAsFile());
        EXPECT_EQ (tooltip.fade().text, "next preset.");
        EXPECT_GT (maxBrightness (live.image, { 772, 20, 16, 20 }), 0.85f) << width;
        EXPECT_LT (maxBrightness (live.image, { 412, 20, 16, 20 }), 0.8f) << width;

        // The name bar shows the preset's name.
        EXPECT_GT (maxBrightness (live.image, { 460, 20, 280, 20 }), 0.8f) << width;
    }
}
