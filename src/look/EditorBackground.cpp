// Background swap, stretch and idle worker.
#include "look/EditorBackground.h"

#include "look/ImageEffects.h"
#include "look/Wordmark.h"
#include "shell/ValueMappings.h"

#include <cmath>

namespace Wembrix::UI
{
// The returned lambda captures nothing and reads every input from the job, so a worker running it
// touches no editor state; the cancel flag goes to the render by address, with a limit of 8.
EditorBackground::Renderer EditorBackground::standardRenderer()
{
    return [] (const BackgroundArtJob& job, const std::atomic<bool>& cancel)
    {
        return renderBackgroundArt (job.width, job.height, job.scale, job.panels, job.skin, job.wordmark,
                                    job.wordmarkRect, RenderControl { &cancel, 8 });
    };
}

EditorBackground::EditorBackground (Renderer r, ThreadStart start)
    : renderer (std::move (r)), startThread (std::move (start))
{
}

EditorBackground::~EditorBackground() { stopWork(); }

// The wordmark image and its bounds for this width are taken here, on the calling thread, so the
// job carries its own copies.
BackgroundArtJob EditorBackground::makeJob (int width, int height, float scale, std::vector<BackgroundPanel> panels,
                                            const SkinColours& skin) const
{
    return { width, height, scale, std::move (panels), wordmarkImage(), wordmarkBounds (width), skin };
}

bool EditorBackground::paint (juce::Graphics& g, const BackgroundView& view, double now,
                              const juce::RectangleList<int>& leaveOut)
{
    const float s = physicalScale (g);
    const int w = view.width, h = view.height;
    std::vector<BackgroundPanel> panels;
    const auto key = backgroundCacheKey (w, h, s, view.tall, &panels);
    stretching = false;

    // The case order matters. A spare made for this key is swapped in first. Next comes a stretch
    // of the old image during a live resize. With no art at all, the worker is asked for it. Only
    // otherwise is the art rendered here.
    if (! (art.image.isValid() && key == art.key))
    {
        // Stretch only when the size changed at an unchanged scale within 150 ms of a window
        // resize: art at 1200x786, scale 2, then a paint at 1210x792 80 ms after noteResize
        // stretches; the same paint at 200 ms renders. A layout change at the same size never
        // stretches, since width and height match.
        const bool stretchable = art.image.isValid() && lastResizeTime >= 0.0 && (w != art.width || h != art.height)
            && std::abs (s - art.scale) < 0.001f && now - lastResizeTime < 150.0;
        if (spare.isValid() && key == spareArtKey)
        {
            // Swapping keeps the displaced image as the spare, so switching back to the earlier
            // layout swaps again without a render.
            std::swap (art.image, spare);
            std::swap (art.key, spareArtKey);
            art.width = w;
            art.height = h;
            art.scale = s;
        }
        else if (stretchable)
        {
            stretching = true;
        }
        else if (! art.image.isValid())
        {
            // No art yet: a full render here (at scale 4 a large one) would hold up the first
            // frame, so the worker makes it and this paint shows the plain ground.
            art.width = w;
            art.height = h;
            art.scale = s;
            // A job already running is left alone; once it is done and adopted as the spare, a
            // later paint finds its key and swaps it in.
            if (artState.load (std::memory_order_acquire) == stateIdle)
                startJob (key, makeJob (w, h, s, std::move (panels), view.skin));
        }
        else
        {
            // The old current image becomes the spare before the synchronous render, whose cancel
            // flag is never raised.
            spare = art.image;
            spareArtKey = art.key;
            const std::atomic<bool> never { false };
            art = { renderer (makeJob (w, h, s, std::move (panels), view.skin), never), key, w, h, s };
            // Both this render and an adopted worker image get the meter well painted in, so every
            // image in art or spare carries it.
            paintMeterWellArt (art.image, s, w, view.skin);
            ++renders;
        }
    }

    // Restores the clip, opacity and resampling quality changed below once paint returns.
    juce::Graphics::ScopedSaveState state (g);
    if (! art.image.isValid())
    {
        g.setColour (colourFromFloats (view.skin.skinGround, 1.0f));
        g.fillRect (0, 0, w, h);
        return false;
    }
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    if (stretching)
    {
        // Maps image pixels to logical pixels: an image 2400 wide (scale 2) drawn at w = 1210 gets
        // an x factor of 1210 / 2400.
        g.drawImageTransformed (art.image,
                                juce::AffineTransform::scale ((float) w / (float) art.image.getWidth(),
                                                              (float) h / (float) art.image.getHeight()),
                                false);
        // A stretched frame ignores leaveOut, so it reports false and later layers draw their own
        // backgrounds.
        return false;
    }
    for (const auto& area : leaveOut)
        g.excludeClipRegion (area);
    // The art is opaque: copied straight into the frame where it can be, else its RGB copy draws
    // the same pixels, copied instead of blended.
    if (! (opaque.isOpaque (art.image) && copyOpaqueStraight (g, art.image, art.image.getBounds(), {}, s)))
        g.drawImageTransformed (opaqueArt(), juce::AffineTransform::scale (1.0f / s), false);
    // With an empty leaveOut this returns false even though the art was drawn as it is.
    return ! leaveOut.isEmpty();
}

const juce::Image& EditorBackground::opaqueArt() { return opaque.of (art.image); }

void EditorBackground::adoptFinishedJob (const BackgroundView& view)
{
    // The worker has already stored stateDone, but its thread may still be finishing. Joining it
    // frees the thread object for the next job.
    if (artWorker.joinable())
        artWorker.join();
    // A delivered image is kept only if the scale and width are still those the job was started
    // for. Its height is not compared, since the job rendered the other layout's height.
    if (artPending.isValid() && std::abs (artJobScale - art.scale) < 0.001f && art.width == view.width)
    {
        paintMeterWellArt (artPending, artJobScale, view.width, view.skin);
        spare = artPending;
        spareArtKey = artJobKey;
    }
    artPending = {};
    // The pending image is dropped in either case, and the state goes back to idle so another job
    // can start.
    artState.store (stateIdle, std::memory_order_release);
}

void EditorBackground::frameTick (double now, const BackgroundView& view)
{
    if (artState.load (std::memory_order_acquire) == stateDone)
        adoptFinishedJob (view);
    // No background work is done before the first art exists or while a job is running or waiting
    // to be adopted.
    if (! art.image.isValid() || artState.load (std::memory_order_acquire) != stateIdle)
        return;
    if (view.busy || stretching)
    {
        artBusyTime = now;
        return;
    }
    // The first idle tick only starts the clock; a job starts after 1000 ms with no busy tick and
    // no stretch.
    if (artBusyTime < 0.0)
    {
        artBusyTime = now;
        return;
    }
    if (now - artBusyTime < 1000.0)
        return;

    // The other layout: without the extra row while the tall one shows, and the other way round.
    const int w = art.width;
    const float s = art.scale;
    // The height of the other layout at the current width: w = 1000 while tall gives 1000 / 1200 *
    // 720 = 600, rounded by DSP::nearestEven.
    const int h = DSP::nearestEven ((double) ((float) w / 1200.0f * (view.tall ? 720.0f : 786.0f)));
    std::vector<BackgroundPanel> panels;
    const auto key = backgroundCacheKey (w, h, s, ! view.tall, &panels);
    // Once the spare already holds the other layout, no further jobs start until the layout or
    // size changes.
    if (spare.isValid() && key == spareArtKey)
        return;
    startJob (key, makeJob (w, h, s, std::move (panels), view.skin));
}

void EditorBackground::startJob (juce::uint64 key, BackgroundArtJob job)
{
    // The key, the scale and stateRunning are stored before the thread starts. Otherwise the
    // worker's stateDone could be overwritten by a later stateRunning, and the job would never be
    // adopted.
    artJobKey = key;
    artJobScale = job.scale;
    artState.store (stateRunning, std::memory_order_release);
    ++jobs;
    auto shared = std::make_shared<BackgroundArtJob> (std::move (job));
    const bool started = startThread (artWorker,
                                      [this, shared]() mutable
                                      {
                                          auto image = renderer (*shared, cancel);
                                          // The job's copies are released on the worker as soon as
                                          // the render returns, before the image is published.
                                          shared.reset();
                                          artPending = std::move (image);
                                          artState.store (stateDone, std::memory_order_release);
                                      });
    if (! started)
    {
        // Nothing will ever deliver: go back to idle so that a later frame tries again.
        artJobKey = 0;
        artState.store (stateIdle, std::memory_order_release);
    }
}

void EditorBackground::noteResize (double now)
{
    // Before the first art, resizes are not recorded, so the stretch case cannot be chosen.
    if (art.image.isValid())
        lastResizeTime = now;
}

void EditorBackground::stopWork()
{
    // Raising cancel before the join lets a running render end early. It is lowered afterwards so
    // that later jobs are not cancelled.
    cancel.store (true, std::memory_order_relaxed);
    if (artWorker.joinable())
        artWorker.join();
    cancel.store (false, std::memory_order_relaxed);
    // Anything the worker delivered is dropped rather than adopted.
    artPending = {};
    artState.store (stateIdle, std::memory_order_release);
}

bool EditorBackground::needsRepaint() const
{
    const bool waitingForArt = ! art.image.isValid() && art.width > 0;
    // While the worker is idle or done with no art yet, frames keep coming so that a tick adopts
    // the result or a paint asks again.
    return stretching || (waitingForArt && ! jobRunning());
}
}  // namespace Wembrix::UI
