// Off-screen editor pictures.
#include "editor/EditorSnapshot.h"

#include "editor/EditorSize.h"
#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
// Builds a real editor on a fake clock, steps it through vblank ticks and paints it into an image.
juce::Image snapshotEditor (HushwardenProcessor& processor, int width, int frames,
                            const std::function<void()>& beforeFrame,
                            const std::function<void (HushwardenEditor&)>& setUp)
{
    // A width of 0 or less keeps the processor's stored size. Otherwise the width is clamped and
    // the tall height stored: 900 becomes 1000 × 655.
    if (width > 0)
    {
        const int w = std::clamp (width, EditorSize::minWidth, EditorSize::maxWidth);
        processor.uiWidth = w;
        processor.uiHeight = EditorSize::heightFor (w, true);
    }

    // The fake clock is in milliseconds, starts at 1000 and advances 1000/60 per frame. onVBlank
    // gets the time in seconds.
    double now = 1000.0;
    HushwardenEditor::Environment environment;
    environment.clock = [&now] { return now; };
    environment.windowShowing = [] { return true; };
    environment.followDisplay = false;
    HushwardenEditor editor (processor, environment);
    if (setUp)
        setUp (editor);

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    const auto draw = [&]
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    };
    const auto frame = [&]
    {
        if (beforeFrame)
            beforeFrame();
        now += 1000.0 / 60.0;
        const int requests = editor.paintRequestCount();
        editor.onVBlank (now / 1000.0);
        // The image is redrawn only when the tick asked for a repaint, which shows as a change in
        // the request count.
        if (editor.paintRequestCount() != requests)
            draw();
    };
    // At least one frame runs, even when frames is 0 or less.
    for (int i = 0; i < std::max (1, frames); ++i)
        frame();
    // The background art is rendered on a worker thread: frames go on, in real time, until it is
    // in place (or for at most 30 s).
    const double deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    while (! editor.getLayers().background->settled() && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::Thread::sleep (5);
        frame();
    }
    // A final draw always runs, so the image shows the last state even when no tick asked for a
    // repaint.
    draw();
    return image;
}
}  // namespace Wembrix::Hushwarden
