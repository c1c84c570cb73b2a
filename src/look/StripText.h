// Text drawers that follow the current look: strip text (lower-cased skin text in skin colours,
// or the plain monospaced face in the old look), mode text (strip text or pixel text), and the
// caption-and-value pair of one strip control.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Wembrix::UI
{
void drawStripText (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> area, const juce::String& text,
                    float size, juce::Colour colour, juce::Justification justification);
// The width drawStripText gives the text.
float stripTextWidth (const juce::String& text, float size);

// Strip text in the skin16 look, pixel text in the old look.
void drawModeText (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> area, const juce::String& text,
                   float size, juce::Colour colour, juce::Justification justification);

// What the strip painter hands drawStripCaption: its colours and state, and where the texts of a
// control come from. Sizes passed to drawStripCaption are in twelfths of unit.
struct StripCaptionStyle
{
    float unit = 12.0f;
    juce::Colour captionColour, highlightCaptionColour, valueColour, activeValueColour;
    bool highlight = false;  // the hovered control's caption is highlighted
    int hoveredControl = -1;  // the editor's hovered strip control
    int activeKnobSlot = -1;  // the macro slot whose value is drawn active
    std::function<int (int)> knobSlotOf;
    std::function<juce::String (int)> caption;
    std::function<juce::String (int)> valueText;
};

// The lower-cased caption at (x, captionY) and value at (x, valueY) of control id; controls 11 and
// 15 to 17 have none.
void drawStripCaption (juce::Graphics& g, const StripCaptionStyle& style, int control, float x, float captionY,
                       float valueY, float captionSize, float captionTracking, float valueSize, float valueTracking);
}  // namespace Wembrix::UI
