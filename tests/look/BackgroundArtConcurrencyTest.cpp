// The background art's worker against the message thread, with the real renderer: first art from
// the worker while frames are painted, the idle worker rendering the other layout while the
// current image is painted and sampled, and a render cancelled part-way by closing (followed pass
// by pass, not timed).
#include "look/EditorBackground.h"
#include "look/SheetFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Wembrix::UI;

namespace
{
using Clock = std::chrono::steady_clock;

BackgroundView viewOf (int width, int height, bool tall)
{
    BackgroundView view;
    view.width = width;
    view.height = height;
    view.tall = tall;
    return view;
}

void paintFrame (EditorBackground& background, const BackgroundView& view, double now)
{
    juce::Image frame (juce::Image::ARGB, view.width, view.height, false, juce::SoftwareImageType());
    juce::Graphics g (frame);
    background.paint (g, view, now);
}

// Ticks and paints 60 frames a second on a synthetic clock until done() or a timeout.
template <typename Done>
bool runFrames (EditorBackground& background, const BackgroundView& view, double& now, Done done)
{
    const auto until = Clock::now() + std::chrono::seconds (120);
    while (! done() && Clock::now() < until)
    {
        now += 16.7;
        background.frameTick (now, view);
        paintFrame (background, view, now);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return done();
}
}  // namespace

TEST (BackgroundArtConcurrency, WorkerRendersWhileFramesArePainted)
{
    EditorBackground background;
    SheetFrames frames;
    const auto tall = viewOf (480, 314, true);
    double now = 0.0;

    // First art: painted frames show the ground until the worker's image is swapped in.
    paintFrame (background, tall, now);
    ASSERT_TRUE (runFrames (background, tall, now, [&] { return background.current().image.isValid(); }));
    EXPECT_EQ (background.paintRenders(), 0);
    EXPECT_EQ (background.current().key, backgroundCacheKey (480, 314, 1.0f, true));

    // After a second of quiet the worker renders the short layout; frames keep sampling the
    // current image for a sheet's glass meanwhile.
    const auto shortKey = backgroundCacheKey (480, 288, 1.0f, false);
    ASSERT_TRUE (
        runFrames (background, tall, now,
                   [&]
                   {
                       juce::Image page (juce::Image::ARGB, 480, 314, true);
                       juce::Graphics g (page);
                       const SheetContext context { 480, {}, &background.current() };
                       frames.paintSheetShadow (g, context, { 100.0f, 30.0f, 240.0f, 200.0f }, 16.0f, true, true);
                       return background.spareKey() == shortKey;
                   }));
    EXPECT_EQ (background.jobsStarted(), 2);

    paintFrame (background, viewOf (480, 288, false), now + 16.7);
    EXPECT_EQ (background.current().key, shortKey);
    EXPECT_EQ (background.paintRenders(), 0);
}

TEST (BackgroundArtConcurrency, ClosingCancelsARenderPartWay)
{
    // The real render of a large first image (2000 wide at scale 2), watched through its passes:
    // when the texture pass is done the render waits until closing raises the cancel flag, then
    // runs on. Cancelled part-way, it must end without another pass and deliver no image.
    std::atomic<int> passes { 0 }, imagesDelivered { 0 };
    std::promise<void> firstPass;
    const auto watched = [&] (const BackgroundArtJob& job, const std::atomic<bool>& cancel)
    {
        RenderControl control { &cancel, 8 };
        control.passDone = [&] (int pass)
        {
            passes = pass;
            if (pass == 1)
            {
                firstPass.set_value();
                while (! cancel.load())
                    std::this_thread::yield();
            }
        };
        auto image = renderBackgroundArt (job.width, job.height, job.scale, job.panels, job.skin, job.wordmark,
                                          job.wordmarkRect, control);
        imagesDelivered += image.isValid() ? 1 : 0;
        return image;
    };
    const auto view = viewOf (2000, 1310, true);
    {
        EditorBackground background (watched);
        juce::Image frame (juce::Image::ARGB, 64, 64, false, juce::SoftwareImageType());
        {
            juce::Graphics g (frame);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            background.paint (g, view, 0.0);
        }
        EXPECT_TRUE (background.jobRunning());
        firstPass.get_future().wait();
        background.stopWork();
        EXPECT_FALSE (background.jobRunning());
        EXPECT_FALSE (background.current().image.isValid());
    }
    EXPECT_EQ (passes.load(), 1) << "a pass ran after the cancel";
    EXPECT_EQ (imagesDelivered.load(), 0);

    // For comparison: the same render uncancelled runs all four passes and delivers its image.
    RenderControl whole;
    whole.passDone = [&] (int pass) { passes = pass; };
    const auto image = renderBackgroundArt (2000, 1310, 2.0f, backgroundPanels (2000, true), {}, {}, {}, whole);
    EXPECT_TRUE (image.isValid());
    EXPECT_EQ (passes.load(), 4);
}
