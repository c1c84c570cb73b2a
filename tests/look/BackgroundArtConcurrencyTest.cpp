// The background art's worker against the message thread, with the real renderer: first art from
// the worker while frames are painted, the idle worker rendering the other layout while the
// current image is painted and sampled, and a render cancelled part-way by closing.
#include "look/EditorBackground.h"
#include "look/SheetFrames.h"

#include <gtest/gtest.h>

#include <chrono>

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
    // A large first render (2000 wide at scale 2) that takes far longer than the wait below.
    const auto view = viewOf (2000, 1310, true);
    std::chrono::steady_clock::duration closing {};
    {
        EditorBackground background;
        juce::Image frame (juce::Image::ARGB, 64, 64, false, juce::SoftwareImageType());
        {
            juce::Graphics g (frame);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            background.paint (g, view, 0.0);
        }
        EXPECT_TRUE (background.jobRunning());
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        const auto closeStart = Clock::now();
        background.stopWork();
        closing = Clock::now() - closeStart;
        EXPECT_FALSE (background.jobRunning());
        EXPECT_FALSE (background.current().image.isValid());
    }
    EXPECT_LT (closing, std::chrono::seconds (2));

    // For comparison: the same render uncancelled.
    const auto full = Clock::now();
    const auto image = renderBackgroundArt (2000, 1310, 2.0f, backgroundPanels (2000, true), {}, {}, {});
    const auto fullTime = Clock::now() - full;
    EXPECT_TRUE (image.isValid());
    RecordProperty ("closing_ms", (int) std::chrono::duration_cast<std::chrono::milliseconds> (closing).count());
    RecordProperty ("render_ms", (int) std::chrono::duration_cast<std::chrono::milliseconds> (fullTime).count());
    EXPECT_LT (closing * 3, fullTime) << "closing " << std::chrono::duration<double> (closing).count() << " s, render "
                                      << std::chrono::duration<double> (fullTime).count() << " s";
}
