// A copy of the preset browser's note-card area, taken from the browser's composite page image or
// else from the picture panel's last rendered image, so the browser can fade the old card out
// when the selected preset changes. Message thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
struct PictureAreaSnapshot
{
    juce::Image image;  // ARGB, invalid when nothing could be copied
    juce::Rectangle<int> region;  // physical pixels relative to the picture panel's image
    juce::Image previous;  // the snapshot before this one
    float crossFade = 1.0f;  // the browser's last card-flip value, 0..1 (written by the browser)
    bool layered = false;  // the browser's last paint composited its layers (written by the browser)
    int taken = 0;
};

// The images a snapshot can be copied from; either may be invalid.
struct PictureAreaSources
{
    int editorWidth = 1200;
    float scale = 1.0f;  // physical pixels per editor pixel of both images
    juce::Image browserComposite;  // the browser overlay's composite page image
    juce::Image panelImage;  // the picture panel's last rendered image
};

// The picture panel (24, 62, 1044 x 544 design units) grown by two hundredths of the editor width
// on every side, in whole editor pixels: the area of the images a snapshot is copied from.
juce::Rectangle<int> pictureAreaPanel (int editorWidth);
// The note-card area (736, 112, 308 x 478 design units) in the pixels of an image of that panel
// area at scale.
juce::Rectangle<int> pictureAreaRegion (int editorWidth, float scale);

// Replaces the snapshot: from the browser's composite while it draws layered (blended over the
// previous snapshot while a card flip runs), else from the picture panel's image.
void snapshotPictureArea (PictureAreaSnapshot& snapshot, const PictureAreaSources& sources);
}  // namespace Wembrix::UI
