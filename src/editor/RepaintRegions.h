// What a frame tick asks the window to repaint. When only the audio's pictures move, the picture
// panel and the meter column, plus the header and the strip when what they would draw changed
// since they were last asked for; any other change repaints the whole editor. A host pays for
// every pixel it is asked to paint. Plain class; the editor owns one.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
// The areas of the editor's parts, in logical pixels of an editor width x height.
juce::Rectangle<int> headerArea (int width);
juce::Rectangle<int> pictureArea (int width);
juce::Rectangle<int> meterArea (int width);
juce::Rectangle<int> stripArea (int width, int height);

// The header's and the strip's content signatures (their layers' contentSignature).
struct PartSignatures
{
    juce::uint64 header = 0, strip = 0;
};

class RepaintRegions
{
public:
    RepaintRegions() { region.ensureStorageAllocated (8); }

    // A repaint of the whole editor: what the parts show now is what they will have drawn.
    const juce::RectangleList<int>& whole (int width, int height, PartSignatures now);
    // A tick whose only changes are the audio's: the picture and the meters, with the header and
    // the strip when their signatures moved since they were last asked for.
    const juce::RectangleList<int>& audioOnly (int width, int height, PartSignatures now);

private:
    juce::RectangleList<int> region;  // kept in place: a tick allocates nothing
    PartSignatures asked;
    bool known = false;
};
}  // namespace Wembrix::Hushwarden
