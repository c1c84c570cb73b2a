// Fixed-advance skin text: one glyph arrangement per call, glyphs moved onto the advance grid;
// and texts broken into lines that fit a width.
#include "look/SkinText.h"

#include "look/Fonts.h"

#include <algorithm>

namespace Wembrix::UI
{
float textWidth (const juce::String& text, float size, float tracking)
{
    const int n = text.length();
    // Width counts String characters at a fixed 0.6 × size each. For example, "mix" at size 10
    // with tracking 1 gives 3 × 6 + 2 × 1 = 20.
    return n > 0 ? (float) n * 0.6f * size + (float) (n - 1) * tracking : 0.0f;
}

juce::StringArray wrapSkinText (const juce::String& text, float size, float tracking, float maxWidth)
{
    juce::StringArray lines;
    juce::String line;
    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        // Doubled blanks yield empty tokens, which are skipped so they add no extra spaces.
        if (word.isEmpty())
            continue;
        const auto joined = line.isEmpty() ? word : line + " " + word;
        // A word always joins an empty line, which is why a word too wide for maxWidth still gets
        // a line of its own.
        if (line.isNotEmpty() && textWidth (joined, size, tracking) > maxWidth)
        {
            lines.add (line);
            line = word;
        }
        else
            line = joined;
    }
    if (line.isNotEmpty())
        lines.add (line);
    return lines;
}

juce::StringArray wrapSkinTextEvenly (const juce::String& text, float size, float tracking, float maxWidth)
{
    auto lines = wrapSkinText (text, size, tracking, maxWidth);
    // Only a two-line result is evened. One line, or three and more, is returned as wrapped.
    if (lines.size() != 2)
        return lines;
    for (;;)
    {
        const int blank = lines[0].lastIndexOfChar (' ');
        if (blank <= 0)
            return lines;
        const auto first = lines[0].substring (0, blank);
        const auto second = lines[0].substring (blank + 1) + " " + lines[1];
        const auto wider = [&] (const juce::String& a, const juce::String& b)
        { return std::max (textWidth (a, size, tracking), textWidth (b, size, tracking)); };
        if (wider (first, second) >= wider (lines[0], lines[1]))
            return lines;
        lines.set (0, first);
        lines.set (1, second);
    }
}

void drawSkinText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float size, float tracking,
                   juce::Colour colour, juce::Justification justification, bool capsBaseline)
{
    // Sizes of 0.5 or less, and NaN, draw nothing.
    if (text.isEmpty() || ! (size > 0.5f))
        return;
    const float width = textWidth (text, size, tracking);
    float left = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        left = area.getX() + area.getWidth() / 2.0f - width / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        left = area.getRight() - width;

    // The baseline goes half of that size fraction below the area's centre, so the glyphs' middle
    // sits on the centre. With top justification, the baseline is a full fraction below the top.
    const float half = (capsBaseline ? 0.592f : 0.443f) * size * 0.5f;
    float baseline = area.getY() + area.getHeight() / 2.0f + half;
    if (justification.testFlags (juce::Justification::top))
        baseline = area.getY() + 2.0f * half;
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = area.getBottom();

    const auto& font = Hushwarden::Look::font (size, 0.0f);
    g.setFont (font);
    g.setColour (colour);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, left, baseline);
    const float advance = 0.6f * size + tracking;
    // Each glyph moves horizontally so its left edge lands on left + i × advance, replacing the
    // face's own advances; vertical positions stay as laid out. For example, at size 10 with
    // tracking 1, glyph 2 lands at left + 14.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, left + (float) i * advance - glyphs.getGlyph (i).getLeft(), 0.0f);
    glyphs.draw (g);
}

float drawSkinLabel (juce::Graphics& g, float x, float y, const juce::String& text, float size, float tracking,
                     juce::Colour colour)
{
    const float width = textWidth (text, size, tracking);
    // The area is one pixel wider than the text and 1.2 × size high, with the baseline centred in
    // it. The return value adds one tracking gap, so a following label keeps the letter spacing.
    drawSkinText (g, { x, y, width + 1.0f, 1.2f * size }, text, size, tracking, colour, juce::Justification::left,
                  false);
    return x + width + tracking;
}
}  // namespace Wembrix::UI
