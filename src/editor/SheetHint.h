// The settings sheet's hint line: the due hover help of the sheet's own zones near the sheet's
// bottom, on a second line above the first where one line cannot hold it, fading in and out with
// the "pane tip" tween and keeping its last words while it fades. The sheet painter owns one and
// calls it each paint.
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
    juce::StringArray lines;  // of sheetHintText
    juce::Image image;
    juce::uint64 key = 0;
    int renders = 0;
};

// The text's lines: at size 10, tracking 1, within the 526 units from x 276 to the area's right.
juce::StringArray sheetHintLines (const juce::String& text);
// The hint's rectangle: the smallest whole-pixel rectangle holding (274, 564, 528, 19) units for
// one line, grown upward by 15 units for each further line.
juce::Rectangle<float> sheetHintBounds (int width, int lines = 1);
}  // namespace Wembrix::Hushwarden
