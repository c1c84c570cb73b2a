// What the frame tick asks the window to repaint, checked against what changes on screen: the
// editor sits in a window whose peer records every repaint asked for; each frame is painted whole,
// and the window's picture takes only the asked parts of it: after every kind of change it must
// equal the whole frame. With audio steady, only the picture and the meters
// are asked for.
#include "InputTestSupport.h"
#include "editor/ArtBackground.h"
#include "editor/RepaintRegions.h"
#include "look/LookMode.h"
#include "support/RecordingPeer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;

namespace
{
struct LookScope
{
    explicit LookScope (int mode) : saved (UI::pictureMode) { UI::pictureMode = mode; }
    ~LookScope() { UI::pictureMode = saved; }
    int saved;
};

// Differing pixels of two frames and the box around them.
struct Difference
{
    int pixels = 0;
    juce::Rectangle<int> box;
};

Difference differ (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (pa.getPixelPointer (x, y), pb.getPixelPointer (x, y), (size_t) pa.pixelStride) != 0)
            {
                ++d.pixels;
                d.box = d.box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : d.box.getUnion (juce::Rectangle<int> (x, y, 1, 1));
            }
    return d;
}

// The editor with its real painters and background in a recording window, audio fed between
// frames; each frame painted whole (whole), and its asked parts copied onto the last (shown).
struct RegionRig : InputRig
{
    RegionRig()
    {
        editor->getLayers().background = std::make_unique<ArtBackground> (editor->getContext());
        processor.enableAllBuses();  // the sidechain too
        processor.prepareToPlay (48000.0, 256);
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        shown =
            juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        whole = shown.createCopy();
    }
    ~RegionRig()
    {
        window.removeFromDesktop();
        window.removeChildComponent (editor.get());
        processor.releaseResources();
    }

    void play (bool key)
    {
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            for (int ch = 0; ch < (key ? 4 : 2); ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (
                        ch, i, 0.3f * std::sin (0.07f * (float) (i + 256 * b)) + noise.nextFloat() * 0.1f - 0.05f);
            processor.processBlock (buffer, midi);
        }
    }

    // One display frame: audio, the tick, the paints. Returns what was asked since the last frame.
    juce::RectangleList<int> step (bool audio = true, bool key = false)
    {
        if (audio)
            play (key);
        clock.now += 1000.0 / 60.0;
        editor->onVBlank (clock.now / 1000.0);
        auto asked = window.peer->asked;
        window.peer->asked.clear();
        // One paint per frame (a paint steps the picture): the window shows its asked part.
        {
            juce::Graphics g (whole);
            editor->paintEntireComponent (g, true);
        }
        const juce::Image::BitmapData from (whole, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (shown, juce::Image::BitmapData::writeOnly);
        for (const auto& area : asked)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y),
                             (size_t) (area.getWidth() * from.pixelStride));
        return asked;
    }

    // Frames until the background art is in place.
    void settle()
    {
        const double deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        for (int i = 0; i < 30 || ! editor->getLayers().background->settled(); ++i)
        {
            ASSERT_LT (juce::Time::getMillisecondCounterHiRes(), deadline);
            juce::Thread::sleep (2);
            step();
        }
        for (int i = 0; i < 10; ++i)
            step();
    }

    // n frames: each time the window shows what a whole paint shows.
    void expectShownEqualsWhole (int n, const char* what, bool key = false)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto asked = step (true, key);
            const auto d = differ (shown, whole);
            ASSERT_EQ (d.pixels, 0) << what << ", frame " << i << ": stale pixels in " << d.box.toString() << ", asked "
                                    << asked.getBounds().toString();
        }
    }

    RecordingWindow window;
    juce::Image shown, whole;
    juce::Random noise { 39 };
};

class RepaintRegion : public ::testing::TestWithParam<int>
{
};
}  // namespace

TEST (RepaintRegions, AudioTicksAddTheHeaderAndStripOnlyWhenTheirSignaturesMove)
{
    RepaintRegions regions;
    const int w = 1200, h = 786;
    const auto audio = pictureArea (w).getUnion (meterArea (w));
    EXPECT_EQ (regions.whole (w, h, { 1, 2 }).getBounds(), juce::Rectangle<int> (0, 0, w, h));
    EXPECT_EQ (regions.audioOnly (w, h, { 1, 2 }).getBounds(), audio);
    EXPECT_TRUE (regions.audioOnly (w, h, { 3, 2 }).containsRectangle (headerArea (w)));
    EXPECT_EQ (regions.audioOnly (w, h, { 3, 2 }).getBounds(), audio);
    const auto strip = regions.audioOnly (w, h, { 3, 4 });
    EXPECT_TRUE (strip.containsRectangle (stripArea (w, h)));
    EXPECT_FALSE (strip.intersectsRectangle (headerArea (w)));
    EXPECT_EQ (stripArea (w, h).getBottom(), h);
    // Never asked before: both parts.
    RepaintRegions fresh;
    EXPECT_TRUE (fresh.audioOnly (w, h, {}).containsRectangle (headerArea (w)));
}

TEST_P (RepaintRegion, TheAskedRegionHoldsEveryChangedPixel)
{
    const LookScope look (GetParam());
    RegionRig rig;
    rig.settle();

    // Audio steady: the picture and the meters only.
    for (int i = 0; i < 30; ++i)
    {
        const auto asked = rig.step();
        EXPECT_FALSE (asked.isEmpty()) << i;
        auto outside = asked;
        outside.subtract (pictureArea (1200));
        outside.subtract (meterArea (1200));
        EXPECT_TRUE (outside.isEmpty()) << i << ": " << outside.getBounds().toString();
        const auto d = differ (rig.shown, rig.whole);
        ASSERT_EQ (d.pixels, 0) << "steady frame " << i << ": " << d.box.toString();
    }

    // A host's automation of a strip control, and the sidechain lamp.
    parameter (rig.processor, "p0")->setValueNotifyingHost (0.2f);
    rig.expectShownEqualsWhole (20, "automation");
    rig.processor.getRack().slots[0].duck = 0.5f;
    rig.expectShownEqualsWhole (20, "duck on");
    rig.expectShownEqualsWhole (20, "sidechain key", true);
    rig.expectShownEqualsWhole (20, "sidechain gone");
    // Hover, a knob drag, the hover help's delay.
    rig.move (StripPoints::amount.x, StripPoints::amount.y);
    rig.expectShownEqualsWhole (50, "hover");
    rig.press (StripPoints::amount.x, StripPoints::amount.y);
    for (int i = 1; i <= 10; ++i)
    {
        rig.drag (StripPoints::amount.x, StripPoints::amount.y - 4.0f * (float) i);
        rig.expectShownEqualsWhole (1, "knob drag");
    }
    rig.release (StripPoints::amount.x, StripPoints::amount.y - 40.0f);
    rig.expectShownEqualsWhole (30, "knob let go");
    rig.move (600.0f, 300.0f);
    rig.expectShownEqualsWhole (60, "hover in the picture");
    rig.editor->mouseExit (rig.event ({ 600.0f, -20.0f }, juce::ModifierKeys(), 0));
    // The header: A/B, the sheet opening and closing.
    rig.click (180.0f, 30.0f);
    rig.expectShownEqualsWhole (60, "letter b");
    rig.editor->openOverlay (1);
    rig.expectShownEqualsWhole (40, "settings sheet");
    rig.editor->closeOverlay();
    rig.expectShownEqualsWhole (40, "sheet closed");

    // Steady again: the picture and the meters once more.
    auto outside = rig.step();
    outside.subtract (pictureArea (1200));
    outside.subtract (meterArea (1200));
    EXPECT_TRUE (outside.isEmpty()) << outside.getBounds().toString();
}

INSTANTIATE_TEST_SUITE_P (Looks, RepaintRegion, ::testing::Values (UI::pictureModeNeedle, UI::pictureModeDome));
