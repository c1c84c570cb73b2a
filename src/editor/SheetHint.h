// The settings sheet's hint line: the due hover help of the sheet's own zones, one line near the
// sheet's bottom that fades in and out with the "pane tip" tween and keeps its last words while
// it fades. The sheet painter owns one and calls it each paint.
#pragma once

#include "editor/EditorLayers.h"

namespace Wembrix::Hushwarden
{
class SheetHintLine
{
public:
    // Draws the line for help keys starting with prefix, at opacity times the fade, moved down by
    // yOffset logical pixels (the sheet's slide).
    void paint (juce::Graphics& g, EditorContext& context, const juce::String& prefix, float opacity, float yOffset);

    const juce::String& text() const noexcept { return sheetHintText; }
    int renderCount() const noexcept { return renders; }

private:
    juce::String sheetHintText;
    juce::Image image;
    juce::uint64 key = 0;
    int renders = 0;
};

// The line's rectangle: the smallest whole-pixel rectangle holding (274, 564, 528, 19) units.
juce::Rectangle<float> sheetHintBounds (int width);
}  // namespace Wembrix::Hushwarden
