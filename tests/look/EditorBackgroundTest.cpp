// The editor's background state machine on synthetic times, with a stand-in renderer that counts
// its renders: the first art from the worker, the stretch during a resize, swaps without renders,
// the idle worker, dropped jobs, a worker that cannot start, and closing during a render.
#include "look/EditorBackground.h"
#include "LookTestSupport.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
using Clock = std::chrono::steady_clock;

// Renders a flat image of the job's size, one colour per render; renders off the test's thread
// can be held until released (or until the background cancels them).
struct FakeArt
{
    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    bool sawCancel = false;
    std::atomic<int> renders { 0 };
    std::thread::id testThread = std::this_thread::get_id();

    static juce::Colour colourOf (int n) { return juce::Colour ((juce::uint8) (40 + 20 * n), 90, 30); }

    EditorBackground::Renderer renderer()
    {
        return [this] (const BackgroundArtJob& job, const std::atomic<bool>& cancel) -> juce::Image
        {
            if (std::this_thread::get_id() != testThread)
            {
                std::unique_lock<std::mutex> guard (lock);
                const auto until = Clock::now() + std::chrono::seconds (10);
                while (hold && ! cancel.load() && Clock::now() < until)
                    changed.wait_for (guard, std::chrono::milliseconds (2));
                if (cancel.load())
                {
                    sawCancel = true;
                    return {};
                }
            }
            const int n = ++renders;
            const auto size = [&job] (int v)
            { return std::max (1, Wembrix::DSP::nearestEven ((double) ((float) v * job.scale))); };
            juce::Image image (juce::Image::ARGB, size (job.width), size (job.height), false);
            image.clear (image.getBounds(), colourOf (n));
            return image;
        };
    }

    void release()
    {
        std::lock_guard<std::mutex> guard (lock);
        hold = false;
        changed.notify_all();
    }
};

BackgroundView viewOf (int width, int height, bool tall = true, bool busy = false)
{
    BackgroundView view;
    view.width = width;
    view.height = height;
    view.tall = tall;
    view.busy = busy;
    return view;
}

// One paint of the editor at a display scale; returns what it drew in logical pixels' terms.
juce::Image paint (EditorBackground& background, const BackgroundView& view, float scale, double now)
{
    return drawnImage ((int) std::ceil ((float) view.width * scale), (int) std::ceil ((float) view.height * scale),
                       [&] (juce::Graphics& g) { background.paint (g, view, now); }, scale);
}

bool waitForJob (EditorBackground& background)
{
    const auto until = Clock::now() + std::chrono::seconds (20);
    while (! background.jobFinished() && Clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return background.jobFinished();
}

// First paint, the worker's art adopted on the next tick and swapped in by the next paint.
void settle (EditorBackground& background, const BackgroundView& view, float scale)
{
    paint (background, view, scale, 0.0);
    ASSERT_TRUE (waitForJob (background));
    background.frameTick (16.0, view);
    paint (background, view, scale, 33.0);
    ASSERT_TRUE (background.current().image.isValid());
}

const juce::Colour ground = colourFromFloats (SkinColours().skinGround, 1.0f);
}  // namespace

TEST (EditorBackground, FirstPaintShowsTheGroundAndTheArtComesFromTheWorker)
{
    FakeArt art;
    art.hold = true;
    EditorBackground background (art.renderer());
    const auto view = viewOf (300, 197);

    // Scale 4: the paint returns while the worker's render is held.
    const auto first = paint (background, view, 4.0f, 0.0);
    EXPECT_EQ (first.getPixelAt (600, 400), ground);
    EXPECT_EQ (background.paintRenders(), 0);
    EXPECT_EQ (background.jobsStarted(), 1);
    EXPECT_TRUE (background.jobRunning());
    EXPECT_FALSE (background.needsRepaint());
    paint (background, view, 4.0f, 16.0);  // a second paint starts nothing more
    EXPECT_EQ (background.jobsStarted(), 1);

    art.release();
    ASSERT_TRUE (waitForJob (background));
    EXPECT_TRUE (background.needsRepaint());
    background.frameTick (20.0, view);
    const auto key = backgroundCacheKey (300, 197, 4.0f, true);
    EXPECT_EQ (background.spareKey(), key);

    const auto second = paint (background, view, 4.0f, 33.0);
    EXPECT_EQ (second.getPixelAt (600, 400), FakeArt::colourOf (1));
    EXPECT_EQ (background.current().key, key);
    EXPECT_EQ (background.current().image.getWidth(), 1200);
    EXPECT_FALSE (background.spareImage().isValid());  // the first art leaves no spare
    EXPECT_EQ (background.paintRenders(), 0);
    EXPECT_FALSE (background.needsRepaint());
}

TEST (EditorBackground, StretchWithin150MsThenRenderThenSwapBack)
{
    FakeArt art;
    EditorBackground background (art.renderer());
    const auto small = viewOf (300, 197), wide = viewOf (325, 213);
    settle (background, small, 1.0f);
    const auto smallKey = background.current().key;

    background.noteResize (100.0);
    auto frame = paint (background, wide, 1.0f, 150.0);
    EXPECT_TRUE (background.isStretching());
    EXPECT_TRUE (background.needsRepaint());
    EXPECT_EQ (background.paintRenders(), 0);
    EXPECT_EQ (frame.getPixelAt (323, 211), FakeArt::colourOf (1));  // the old image fills the new size
    paint (background, wide, 1.0f, 249.0);
    EXPECT_TRUE (background.isStretching());

    frame = paint (background, wide, 1.0f, 250.0);
    EXPECT_FALSE (background.isStretching());
    EXPECT_EQ (background.paintRenders(), 1);
    EXPECT_EQ (frame.getPixelAt (10, 10), FakeArt::colourOf (2));
    EXPECT_EQ (background.current().width, 325);
    EXPECT_EQ (background.spareKey(), smallKey);

    // Back to the first size: a swap, no render.
    background.noteResize (300.0);
    frame = paint (background, small, 1.0f, 310.0);
    EXPECT_FALSE (background.isStretching());
    EXPECT_EQ (background.paintRenders(), 1);
    EXPECT_EQ (background.current().key, smallKey);
    EXPECT_EQ (frame.getPixelAt (10, 10), FakeArt::colourOf (1));
    EXPECT_EQ (background.spareKey(), backgroundCacheKey (325, 213, 1.0f, true));
}

TEST (EditorBackground, AnotherScaleRendersAtOnce)
{
    FakeArt art;
    EditorBackground background (art.renderer());
    settle (background, viewOf (300, 197), 1.0f);
    background.noteResize (100.0);
    paint (background, viewOf (300, 197), 2.0f, 110.0);
    EXPECT_FALSE (background.isStretching());
    EXPECT_EQ (background.paintRenders(), 1);
    EXPECT_EQ (background.current().image.getWidth(), 600);
    // Scales above 4 are taken as 4.
    paint (background, viewOf (100, 66), 5.0f, 120.0);
    EXPECT_FLOAT_EQ (background.current().scale, 4.0f);
}

// Where the art is not copied straight into the frame, paint draws an RGB copy of it: the copy
// must follow every change of the art (a render after a resize, a swap back, another scale, the
// other look) and be made only once per art.
TEST (EditorBackground, TheDrawnCopyFollowsTheArt)
{
    FakeArt art;
    EditorBackground background (art.renderer());
    const auto small = viewOf (300, 197), wide = viewOf (325, 213);
    settle (background, small, 1.0f);
    EXPECT_FALSE (background.opaqueArt().hasAlphaChannel());
    EXPECT_EQ (background.opaqueArtCopies(), 1);

    struct Step
    {
        const char* what;
        BackgroundView view;
        float scale;
        int pictureMode;
        int colour;  // of the art that must show
        int copies;
    };
    const Step steps[] = {
        { "the same frame again", small, 1.0f, pictureModeNeedle, 1, 1 },
        { "a resize renders", wide, 1.0f, pictureModeNeedle, 2, 2 },
        { "the first size swaps back", small, 1.0f, pictureModeNeedle, 1, 3 },
        { "another scale renders", small, 2.0f, pictureModeNeedle, 3, 4 },
        { "the other look renders", small, 2.0f, pictureModeDome, 4, 5 },
        { "and once more, nothing new", small, 2.0f, pictureModeDome, 4, 5 },
    };
    double now = 1000.0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        ScopedPictureMode mode (step.pictureMode);
        const auto frame = paint (background, step.view, step.scale, now += 500.0);
        EXPECT_FALSE (background.isStretching());
        EXPECT_EQ (frame.getPixelAt (10, 10), FakeArt::colourOf (step.colour));
        // The copy holds the art's pixels, also where the meter wells were drawn into it.
        const auto& current = background.current().image;
        const auto& copy = background.opaqueArt();
        EXPECT_EQ (background.opaqueArtCopies(), step.copies);
        ASSERT_EQ (copy.getBounds(), current.getBounds());
        int differing = 0;
        for (int y = 0; y < current.getHeight(); y += 3)
            for (int x = 0; x < current.getWidth(); x += 3)
                differing += copy.getPixelAt (x, y) != current.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

TEST (EditorBackground, IdleWorkerPreparesTheOtherLayoutForASwap)
{
    FakeArt art;
    EditorBackground background (art.renderer());
    const auto tall = viewOf (300, 197);
    settle (background, tall, 1.0f);
    ASSERT_EQ (background.jobsStarted(), 1);

    background.frameTick (1000.0, viewOf (300, 197, true, true));  // busy
    for (const double now : { 1016.0, 1500.0, 1999.0 })
        background.frameTick (now, tall);
    EXPECT_EQ (background.jobsStarted(), 1);
    background.frameTick (2000.0, tall);
    ASSERT_EQ (background.jobsStarted(), 2);
    const auto shortKey = backgroundCacheKey (300, 180, 1.0f, false);  // 720 units high
    EXPECT_EQ (background.jobKey(), shortKey);

    ASSERT_TRUE (waitForJob (background));
    background.frameTick (2016.0, tall);
    EXPECT_EQ (background.spareKey(), shortKey);
    background.frameTick (4000.0, tall);
    EXPECT_EQ (background.jobsStarted(), 2);  // the spare already matches

    const auto frame = paint (background, viewOf (300, 180, false), 1.0f, 4010.0);
    EXPECT_EQ (background.paintRenders(), 0);
    EXPECT_EQ (background.current().key, shortKey);
    EXPECT_EQ (frame.getPixelAt (10, 10), FakeArt::colourOf (2));

    // Busy frames hold the worker back however long they last.
    for (double now = 4100.0; now < 9000.0; now += 100.0)
        background.frameTick (now, viewOf (300, 180, false, true));
    EXPECT_EQ (background.jobsStarted(), 2);
}

TEST (EditorBackground, AJobFinishedAfterAScaleChangeIsDropped)
{
    FakeArt art;
    EditorBackground background (art.renderer());
    const auto view = viewOf (300, 197);
    settle (background, view, 1.0f);
    const auto firstKey = background.current().key;

    art.hold = true;
    background.frameTick (100.0, view);
    background.frameTick (1100.0, view);
    ASSERT_TRUE (background.jobRunning());

    paint (background, view, 2.0f, 1110.0);  // renders at once on this thread
    EXPECT_EQ (background.paintRenders(), 1);
    EXPECT_EQ (background.spareKey(), firstKey);

    art.release();
    ASSERT_TRUE (waitForJob (background));
    background.frameTick (1120.0, view);
    EXPECT_EQ (background.spareKey(), firstKey);  // dropped
    // Still idle since 100 ms: the same tick starts a job at the new scale.
    EXPECT_EQ (background.jobsStarted(), 3);
    EXPECT_EQ (background.jobKey(), backgroundCacheKey (300, 180, 2.0f, false));
    ASSERT_TRUE (waitForJob (background));
}

TEST (EditorBackground, AWorkerThatCannotStartIsTriedAgain)
{
    FakeArt art;
    int refusals = 1;
    const ThreadStart flaky = [&refusals] (std::thread& thread, std::function<void()> body)
    {
        if (refusals-- > 0)
            return false;
        thread = std::thread (std::move (body));
        return true;
    };
    EditorBackground background (art.renderer(), flaky);
    const auto view = viewOf (300, 197);

    paint (background, view, 1.0f, 0.0);
    EXPECT_EQ (background.jobsStarted(), 1);
    EXPECT_FALSE (background.jobRunning());
    EXPECT_TRUE (background.needsRepaint());  // the next paint asks again
    paint (background, view, 1.0f, 16.0);
    EXPECT_EQ (background.jobsStarted(), 2);
    ASSERT_TRUE (waitForJob (background));
    background.frameTick (20.0, view);
    paint (background, view, 1.0f, 33.0);
    ASSERT_TRUE (background.current().image.isValid());

    // The idle job too: refused once, started on the next tick.
    refusals = 1;
    background.frameTick (100.0, view);
    background.frameTick (1100.0, view);
    EXPECT_EQ (background.jobsStarted(), 3);
    EXPECT_FALSE (background.jobRunning());
    background.frameTick (1116.0, view);
    EXPECT_EQ (background.jobsStarted(), 4);
    EXPECT_TRUE (waitForJob (background));
}

TEST (EditorBackground, ClosingDuringARenderCancelsAndJoins)
{
    FakeArt art;
    art.hold = true;  // only a cancel ends the render, so the destructor returns only through one
    {
        EditorBackground background (art.renderer());
        paint (background, viewOf (300, 197), 1.0f, 0.0);
        ASSERT_TRUE (background.jobRunning());
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }  // the destructor cancels and joins
    EXPECT_TRUE (art.sawCancel);
    EXPECT_EQ (art.renders.load(), 0);

    // stopWork leaves the background usable.
    art.hold = false;
    art.sawCancel = false;
    EditorBackground background (art.renderer());
    paint (background, viewOf (300, 197), 1.0f, 0.0);
    background.stopWork();
    EXPECT_FALSE (background.jobRunning());
    paint (background, viewOf (300, 197), 1.0f, 16.0);
    EXPECT_TRUE (waitForJob (background));
}
