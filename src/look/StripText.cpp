// Look-dependent text drawers.
#include "look/StripText.h"

#include "look/FxUnitEditor.h"
#include "look/LookMode.h"
#include "look/SkinText.h"

namespace Wembrix::UI
{
void drawStripText (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> area, const juce::String& text,
                    float size, juce::Colour colour, juce::Justification justification)
{
    // Nothing is drawn for empty text or an area under 2 pixels on either side; the negated
    // comparisons also reject NaN sizes.
    if (text.isEmpty() || ! (area.getWidth() >= 2.0f) || ! (area.getHeight() >= 2.0f))
        return;
    // The old look draws the plain strip font in the colour as given, with no extra clip.
    if (! isSkin16())
    {
        g.setFont (Standalone::FxUnitEditor::stripFontAt (size));
        g.setColour (colour);
        g.drawText (text, area, justification, false);
        return;
    }
    // The clip leaves room for descenders and a little overhang, no more.
    juce::Graphics::ScopedSaveState state (g);
    const float h = area.getHeight();
    // The clip starts 0.35 h above the area and is 1.7 h tall, half a pixel wider on each side,
    // then grown to whole pixels: y 10 with h 20 clips from 3 to 37.
    g.reduceClipRegion (juce::Rectangle<float> (area.getX() - 0.5f, area.getY() - 0.35f * h,
                                                std::max (area.getWidth() + 1.0f, 0.0f), std::max (1.7f * h, 0.0f))
                            .getSmallestIntegerContainer());
    drawSkinText (g, area, text.toLowerCase(), 1.06f * size, 0.12f * size, skinColourFor (look, colour), justification,
                  false);
}

float stripTextWidth (const juce::String& text, float size)
{
    if (isSkin16())
        return textWidth (text.toLowerCase(), 1.06f * size, 0.12f * size);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (Standalone::FxUnitEditor::stripFontAt (size), text, 0.0f, 0.0f);
    // The old look measures the glyphs' bounding box with whitespace included.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void drawModeText (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> area, const juce::String& text,
                   float size, juce::Colour colour, juce::Justification justification)
{
    if (isSkin16())
        drawStripText (g, look, area, text, size, colour, justification);
    else
        Standalone::FxUnitEditor::drawPixelText (g, area, text, size, colour, justification);
}

void drawStripCaption (juce::Graphics& g, const StripCaptionStyle& style, int control, float x, float captionY,
                       float valueY, float captionSize, float captionTracking, float valueSize, float valueTracking)
{
    if (control == 11 || (control >= 15 && control <= 17))
        return;
    const int slot = style.knobSlotOf ? style.knobSlotOf (control) : -1;
    // The slot >= 0 test keeps an unmapped control (-1) from matching an unset active slot (-1).
    const auto valueColour = slot >= 0 && slot == style.activeKnobSlot ? style.activeValueColour : style.valueColour;
    const auto captionColour =
        style.highlight && style.hoveredControl == control ? style.highlightCaptionColour : style.captionColour;
    // Sizes are in twelfths of the unit: a caption size of 10 at unit 18 draws at 15.
    const float k = style.unit / 12.0f;
    if (style.caption)
        drawSkinLabel (g, x, captionY, style.caption (control).toLowerCase(), captionSize * k, captionTracking * k,
                       captionColour);
    if (style.valueText)
        drawSkinLabel (g, x, valueY, style.valueText (control).toLowerCase(), valueSize * k, valueTracking * k,
                       valueColour);
}
}  // namespace Wembrix::UI
