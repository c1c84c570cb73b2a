// When the help text of the zone under the pointer is due, how the tooltip bubble fades in and
// out, and where the bubble goes: beside the pointer, above the control strip, kept inside the
// editor, off the picture's bottom and clear of the band card. Pure functions of explicit state;
// message thread only.
#pragma once

#include "look/StripLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
struct HoverHelp;

constexpr double hoverHintDelayMs = 550.0;
constexpr double tooltipFadeInMs = 90.0, tooltipFadeOutMs = 70.0, tooltipMaxFadeStepMs = 100.0;

// What holds a due hint back besides the rest time.
struct HintBlockers
{
    bool bandJustPlaced = false;  // a band was placed within no time at all
    int activeBand = -1;  // a band is dragged, or its width was wheeled in the last 250 ms
    bool bandMenuOpen = false;
};

// The hover help has a text, has rested 550 ms (by the UI clock) and nothing holds it back.
bool hoverHintDue (const HoverHelp& help, double now, const HintBlockers& blockers);

// The tooltip bubble's fade: what it shows, where, and how far it has faded in.
struct TooltipState
{
    juce::String text;
    juce::Point<float> anchor;
    float alpha = 0.0f;  // 0..1
    bool showing = false;
    double lastPaint = -1.0;

    // One paint's fade step at now: the bubble takes the due hint's text and anchor and fades in
    // over 90 ms, or keeps them and fades out over 70 ms (clearing the text at 0). A frame gap
    // counts as at most 100 ms; the frame where due changes moves nothing.
    void step (bool due, double now, const juce::String& hintText, juce::Point<float> hintAnchor);
    // Shows or hides at once (animations snapping to rest).
    void snap (bool due);
    // A fade still needs frames.
    bool fading (bool due) const { return due ? alpha < 1.0f : alpha > 0.0f; }
    // 3a^2 - 2a^3 of the fade amount.
    float opacity() const;
};

// The cached measurement of a bubble's text: its width and the space where a long text is split
// into two lines (-1: one line).
struct TooltipLayout
{
    juce::String text;
    float fontSize = -1.0f;
    int width = -1;
    int split = -1;
    float textWidth = 0.0f;
};

// Where the bubble may go in the editor, in logical pixels.
struct TooltipPlacement
{
    int width = 1200, height = 786;
    bool skin16 = true;
    UI::StripPanelLayout strip;
    juce::Rectangle<float> picture;  // the picture plot
    bool cardShows = false;  // a band card shows, at card
    juce::Rectangle<float> card;
};

// The bubble's font size: max(6, 0.777 x width / 100) pixels.
float tooltipFontSize (int width);
// Measures text into layout (again only when text, font size or width changed): in the skin16
// look a text wider than 0.55 x width is split at the space nearest its middle.
void layoutTooltip (TooltipLayout& layout, const juce::String& text, int width, bool skin16);
// The bubble's rectangle for text at anchor (pixels).
juce::Rectangle<float> tooltipBounds (TooltipLayout& layout, const TooltipPlacement& placement,
                                      const juce::String& text, juce::Point<float> anchor);
}  // namespace Wembrix::Hushwarden
