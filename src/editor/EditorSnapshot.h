// The editor drawn off screen, as it would show in a window: for the command-line host's snapshot
// and for tests that look at the whole editor.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
class HushwardenEditor;

// Opens an editor of processor at width pixels (0: the size the processor has stored; any other
// width is held to the editor's limits and stored like a resize), runs frames ticks of a 60 Hz
// display on a clock of its own with the paints they ask for, and returns the last frame drawn
// (ARGB, one pixel per logical pixel). beforeFrame, when given, runs before every frame tick (a
// test feeds audio there, as a host's audio thread would between two display frames); setUp acts
// on the editor before the first frame (to open a sheet, say). Message thread.
juce::Image snapshotEditor (HushwardenProcessor& processor, int width, int frames,
                            const std::function<void()>& beforeFrame = {},
                            const std::function<void (HushwardenEditor&)>& setUp = {});
}  // namespace Wembrix::Hushwarden
