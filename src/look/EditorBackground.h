// The editor's side of the background art: the current and spare images, the old image stretched
// for a moment during a live resize, and the idle worker that renders the other layout so that a
// change of layout swaps images instead of rendering. A plain class the editor owns; time comes in
// as arguments, and the renderer and the way threads start can be replaced in tests.
#pragma once

#include "look/BackgroundArt.h"
#include "look/OpaqueCopy.h"
#include "look/ParallelFor.h"

#include <atomic>
#include <functional>
#include <thread>

namespace Wembrix::UI
{
// What the background reads of the editor at a paint or a frame tick.
struct BackgroundView
{
    int width = 0, height = 0;  // logical pixels
    bool tall = true;  // laid out with the extra row (786 units high)
    bool busy = false;  // an animation or a drag runs
    SkinColours skin;
};

// Everything one render needs, copied so that a worker touches nothing of the editor.
struct BackgroundArtJob
{
    int width = 0, height = 0;
    float scale = 1.0f;
    std::vector<BackgroundPanel> panels;
    juce::Image wordmark;
    juce::Rectangle<float> wordmarkRect;
    SkinColours skin;
};

class EditorBackground
{
public:
    using Renderer = std::function<juce::Image (const BackgroundArtJob& job, const std::atomic<bool>& cancel)>;
    // renderBackgroundArt on up to 8 threads, ending early when cancel is raised.
    static Renderer standardRenderer();

    explicit EditorBackground (Renderer renderer = standardRenderer(), ThreadStart startThread = standardThreadStart());
    ~EditorBackground();

    EditorBackground (const EditorBackground&) = delete;
    EditorBackground& operator= (const EditorBackground&) = delete;

    // First thing of every paint (now: the paint's clock, ms): makes the current image fit and
    // draws it over the editor. The very first art comes from the worker: until it arrives the
    // editor shows the plain ground. When the art is drawn as it is, it leaves out leaveOut
    // (logical pixels, areas later layers copy over with the art's own pixels) and returns true.
    bool paint (juce::Graphics& g, const BackgroundView& view, double now,
                const juce::RectangleList<int>& leaveOut = {});
    // Every frame tick (now: the tick's time, ms): adopts a finished job as the spare image and,
    // after a second of idle time, starts rendering the other layout.
    void frameTick (double now, const BackgroundView& view);
    // The window was resized (not by the editor's own layout change).
    void noteResize (double now);
    // Cancels a running render and joins the worker; the editor's first step of destruction.
    void stopWork();

    // This frame drew the old image stretched.
    bool isStretching() const { return stretching; }
    // Frames must keep coming: the old image is stretched, or the first art is ready or must be
    // asked for again.
    bool needsRepaint() const;

    // The image drawn behind everything, with its key and what it was made for.
    const BackgroundArtImage& current() const { return art; }
    const juce::Image& spareImage() const { return spare; }
    juce::uint64 spareKey() const { return spareArtKey; }

    // The image paint draws: the current art as RGB, made again whenever the art changes.
    const juce::Image& opaqueArt();
    int opaqueArtCopies() const { return opaque.copies(); }

    // Renders made inside paint (on the calling thread), and worker jobs started.
    int paintRenders() const { return renders; }
    int jobsStarted() const { return jobs; }
    // The worker has delivered and waits for the next frame tick.
    bool jobFinished() const { return artState.load (std::memory_order_acquire) == stateDone; }
    bool jobRunning() const { return artState.load (std::memory_order_acquire) == stateRunning; }
    juce::uint64 jobKey() const { return artJobKey; }

private:
    static constexpr int stateIdle = 0, stateRunning = 1, stateDone = 2;

    BackgroundArtJob makeJob (int width, int height, float scale, std::vector<BackgroundPanel> panels,
                              const SkinColours& skin) const;
    void startJob (juce::uint64 key, BackgroundArtJob job);
    void adoptFinishedJob (const BackgroundView& view);

    Renderer renderer;
    ThreadStart startThread;

    BackgroundArtImage art;
    juce::Image spare;
    juce::uint64 spareArtKey = 0;
    bool stretching = false;
    double lastResizeTime = -1.0;
    double artBusyTime = -1.0;

    // Hand-over with the worker: it writes artPending, then stores stateDone (release); this side
    // touches artPending and the thread only after it has seen stateDone (acquire).
    std::atomic<int> artState { stateIdle };
    std::atomic<bool> cancel { false };
    juce::Image artPending;
    juce::uint64 artJobKey = 0;
    float artJobScale = 1.0f;
    std::thread artWorker;

    OpaqueCopy opaque;

    int renders = 0, jobs = 0;
};
}  // namespace Wembrix::UI
