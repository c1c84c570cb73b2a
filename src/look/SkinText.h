// Skin text: the skin16 look's bold monospaced captions, every glyph on a fixed advance of
// 0.6 x size + tracking whatever the face's own metrics, and the lines a text breaks into within
// a width. Sizes are in the context's units.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// n x 0.6 x size + (n - 1) x tracking for n characters; 0 for an empty text.
float textWidth (const juce::String& text, float size, float tracking);

// The text broken at blanks into lines no wider than maxWidth, each taking as many words as fit;
// a word wider than maxWidth stands on a line of its own. No line for an empty text.
juce::StringArray wrapSkinText (const juce::String& text, float size, float tracking, float maxWidth);
// The same, with two lines evened out: words move down while that makes the wider line narrower.
juce::StringArray wrapSkinTextEvenly (const juce::String& text, float size, float tracking, float maxWidth);

// Draws text justified in area. The baseline sits on the capitals' middle when capsBaseline is
// on, on the lower case's middle otherwise (top, bottom and centred rules as the flags say).
void drawSkinText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float size, float tracking,
                   juce::Colour colour, juce::Justification justification, bool capsBaseline);

// One left-justified line starting at x; returns where a following label starts.
float drawSkinLabel (juce::Graphics& g, float x, float y, const juce::String& text, float size, float tracking,
                     juce::Colour colour);
}  // namespace Wembrix::UI
