// The preset browser's cached pictures: a static layer (everything but the list), a list layer
// (the list region alone) and their composite with the selection well. While the selection well
// or the card flip moves, and for a short window after a scroll, frames are composited from the
// layers so that the list moves without the note card being redrawn; afterwards the composite
// is built once. Also the snapshot of the old note card that fades out after a selection change.
#pragma once

#include "editor/PresetBrowserView.h"
#include "picture/PictureAreaSnapshot.h"

namespace Wembrix::Hushwarden
{
struct BrowserImageInputs
{
    const UI::SheetContext& context;
    UI::SheetFrames& frames;
    PresetBrowserPainter& painter;
    const BrowserView& view;
    float scale = 1.0f;
    int generation = 0;  // the preset list's
    juce::uint64 backgroundKey = 0;
    juce::String selectedFile;  // the selected entry's path; empty without one
    int pendingDelete = -1;  // entry index of a running confirmation
    bool wellMoving = false, flipMoving = false;  // the browser's two channels move
    double now = 0.0;  // the UI clock
};

class BrowserImageCache
{
public:
    static constexpr double listWindowMs = 180.0;

    // The browser's image area: the picture panel grown by 24 units on every side, whole pixels.
    static juce::Rectangle<int> imageArea (int width);
    // The list region (176, 136, 536, 384) units with 3 pixels around it, inside the image area.
    static juce::Rectangle<int> listRegion (int width);
    // The selection well of a row position r (0..11, may be fractional), in pixels.
    static juce::Rectangle<float> wellBounds (int width, float r);

    void refresh (const BrowserImageInputs& in);

    // Whether the next draw composites the layers (their keys and scale allowing it).
    bool drawsLayered (bool wellMoving, bool flipMoving, double now, float scale) const;
    // Draws the browser at its place moved down by offset at opacity progress; well is the cursor
    // well's row position, flip the card flip's value.
    void draw (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view, float progress,
               float offset, float well, float flip, bool wellMoving, bool flipMoving, double now);

    // The old note card, copied from the composite (blended with a snapshot still fading) when the
    // selected preset changes, so that it fades out over the new one.
    void takeCardSnapshot (int width);
    void dropCardSnapshot();
    // The composite lags behind the latest state: one more frame must build it.
    bool stale() const { return composite.isValid() && compositeKey != lastStateKey; }

    juce::Image staticLayer;
    juce::uint64 staticLayerKey = 0;
    juce::Image listLayer;
    juce::uint64 listLayerKey = 0;
    juce::Rectangle<int> listLayerRegion;
    juce::Image composite;
    juce::uint64 compositeKey = 0, compositeStaticKey = 0;
    float compositeScale = 0.0f;
    juce::uint64 lastStateKey = 0;
    double listWindowUntil = -1.0;

    // The card snapshot, with the last draw's layered flag and card-flip value it blends by.
    UI::PictureAreaSnapshot card;

    int staticRenders = 0, listRenders = 0, compositeRenders = 0;

private:
    float scale = 1.0f;  // of the last refresh
};
}  // namespace Wembrix::Hushwarden
