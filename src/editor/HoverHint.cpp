// Hover hint timing, tooltip fade and placement.
#include "editor/HoverHint.h"

#include "editor/EditorState.h"
#include "look/StripText.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Sums of frame steps land a rounding error short of the ends: a fade that has run its time ends.
float settle (float alpha)
{
    // Nine 10 ms steps of a 90 ms fade-in sum to just under 1; settle rounds such a value to
    // exactly 1, so fading() stops asking for frames.
    constexpr float slack = 1e-5f;
    return alpha < slack ? 0.0f : (alpha > 1.0f - slack ? 1.0f : alpha);
}
}  // namespace

bool hoverHintDue (const HoverHelp& help, double now, const HintBlockers& blockers)
{
    // The rest time runs from help.start, and a hint with empty text is never due however long the
    // pointer rests.
    return help.text.isNotEmpty() && now - help.start >= hoverHintDelayMs && ! blockers.bandJustPlaced
        && blockers.activeBand == -1 && ! blockers.bandMenuOpen;
}

void TooltipState::step (bool due, double now, const juce::String& hintText, juce::Point<float> hintAnchor)
{
    // dt is 0 on the first paint (lastPaint starts at -1) and when the clock runs backwards; a gap
    // above 100 ms counts as 100, so a 45 ms gap fading in adds 0.5.
    double dt = lastPaint > 0.0 && now >= lastPaint ? std::min (now - lastPaint, tooltipMaxFadeStepMs) : 0.0;
    // A change of direction zeroes dt, so the frame where due flips moves alpha nowhere.
    if (due != showing)
    {
        showing = due;
        dt = 0.0;
    }
    lastPaint = now;
    if (due)
    {
        text = hintText;
        anchor = hintAnchor;
        alpha = settle (std::min (1.0f, alpha + (float) (dt / tooltipFadeInMs)));
        return;
    }
    // Fading out keeps the old text and anchor on screen until alpha reaches 0.
    alpha = settle (std::max (0.0f, alpha - (float) (dt / tooltipFadeOutMs)));
    if (alpha <= 0.0f)
        text.clear();
}

void TooltipState::snap (bool due)
{
    showing = due;
    alpha = due ? 1.0f : 0.0f;
    if (! due)
        text.clear();
}

float TooltipState::opacity() const
{
    const float a = std::clamp (alpha, 0.0f, 1.0f);
    // Smoothstep of alpha: 0.25 gives 0.15625 and 0.5 gives 0.5, easing both ends of the fade.
    return a * a * (3.0f - 2.0f * a);
}

// Width 600 gives 4.662, raised to the 6-pixel floor; width 1200 gives 9.324.
float tooltipFontSize (int width) { return std::max (6.0f, 0.777f * (float) width / 100.0f); }

void layoutTooltip (TooltipLayout& layout, const juce::String& text, int width, bool skin16)
{
    const float f = tooltipFontSize (width);
    if (text == layout.text && f == layout.fontSize && width == layout.width)
        return;
    layout.text = text;
    layout.fontSize = f;
    layout.width = width;
    layout.split = -1;
    layout.textWidth = UI::stripTextWidth (text, f);
    // Only the skin16 look splits, and only past 0.55 of the width: at width 1200, text wider than
    // 660 pixels.
    if (! skin16 || ! (layout.textWidth > 0.55f * (float) width))
        return;
    const int length = text.length();
    const int n = length / 2;
    // Searches outward from the middle index, left before right at each distance, taking the first
    // space; without a space split stays -1 and the text keeps one line.
    for (int i = 0; i <= n && layout.split < 0; ++i)
    {
        if (n - i > 0 && text[n - i] == ' ')
            layout.split = n - i;
        else if (n + i < length && text[n + i] == ' ')
            layout.split = n + i;
    }
    if (layout.split >= 0)
        layout.textWidth = std::max (UI::stripTextWidth (text.substring (0, layout.split), f),
                                     UI::stripTextWidth (text.substring (layout.split + 1), f));
}

juce::Rectangle<float> tooltipBounds (TooltipLayout& layout, const TooltipPlacement& placement,
                                      const juce::String& text, juce::Point<float> anchor)
{
    const float width = (float) placement.width, height = (float) placement.height;
    const float c = width / 100.0f;
    layoutTooltip (layout, text, placement.width, placement.skin16);

    const float w = 1.8f * c + layout.textWidth;
    const float h = layout.split > 0 ? 3.5f * c : 2.0f * c;
    const float mx = anchor.x, my = anchor.y;
    // By default the bubble sits c right of and 1.6c below the pointer.
    float x = mx + c, y = my + 1.6f * c;

    if (placement.strip.contains (anchor))
    {
        // Over the strip the bubble is centred on the pointer and lifted above the strip's top, no
        // nearer the left edge than 0.6c.
        y = placement.strip.bounds.getY() - h - 0.6f * c;
        x = std::max (0.6f * c, mx - w / 2.0f);
    }
    if (x + w > width - 0.6f * c)
        x = std::max (0.6f * c, width - 0.6f * c - w);
    if (y + h > height - 0.6f * c)
        y = my - h - 0.9f * c;
    const auto& plot = placement.picture;
    if (UI::containsHalfOpen (plot, anchor) && y + h > plot.getBottom())
        y = std::max (plot.getY(), my - h - 0.9f * c);

    const auto card = placement.card.expanded (0.3f * c);
    if (placement.cardShows && card.getWidth() > 0.0f && card.getHeight() > 0.0f)
    {
        const auto overlaps = [&] (float top)
        { return x + w > card.getX() && top + h > card.getY() && card.getRight() > x && card.getBottom() > top; };
        if (overlaps (y))
            for (const float top : { my - h - 0.9f * c, card.getY() - h - 0.6f * c, card.getBottom() + 0.6f * c })
                if (! overlaps (top) && 0.6f * c <= top && top + h <= height - 0.6f * c)
                {
                    y = top;
                    break;
                }
    }
    return { x, y, w, h };
}
}  // namespace Wembrix::Hushwarden
