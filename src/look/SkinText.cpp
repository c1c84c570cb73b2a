// Fixed-advance skin text: one glyph arrangement per call, glyphs moved onto the advance grid.
#include "look/SkinText.h"

#include "look/Fonts.h"

namespace Wembrix::UI
{
float textWidth (const juce::String& text, float size, float tracking)
{
    const int n = text.length();
    return n > 0 ? (float) n * 0.6f * size + (float) (n - 1) * tracking : 0.0f;
}

void drawSkinText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float size, float tracking,
                   juce::Colour colour, juce::Justification justification, bool capsBaseline)
{
    if (text.isEmpty() || ! (size > 0.5f))
        return;
    const float width = textWidth (text, size, tracking);
    float left = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        left = area.getX() + area.getWidth() / 2.0f - width / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        left = area.getRight() - width;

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
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, left + (float) i * advance - glyphs.getGlyph (i).getLeft(), 0.0f);
    glyphs.draw (g);
}

float drawSkinLabel (juce::Graphics& g, float x, float y, const juce::String& text, float size, float tracking,
                     juce::Colour colour)
{
    const float width = textWidth (text, size, tracking);
    drawSkinText (g, { x, y, width + 1.0f, 1.2f * size }, text, size, tracking, colour, juce::Justification::left,
                  false);
    return x + width + tracking;
}
}  // namespace Wembrix::UI
