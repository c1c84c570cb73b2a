// Block caret placement and the dotted resizer.
#include "look/EditorLooks.h"

namespace Wembrix::UI
{
BlockCaretLook::Caret::Caret (juce::Component* keyFocusOwner, const BlockCaretLook& lookToUse)
    : juce::CaretComponent (keyFocusOwner), look (lookToUse)
{
}

void BlockCaretLook::Caret::setCaretPosition (const juce::Rectangle<int>& area)
{
    // The base restarts the blink and shows or hides the caret; only its size is ours.
    juce::CaretComponent::setCaretPosition (area);
    const int width = std::max (2, juce::roundToInt (look.caretWidth));
    const int height = std::max (2, std::min (juce::roundToInt (look.caretHeight), area.getHeight()));
    setBounds (area.getX() + 1, area.getY() + area.getHeight() / 2 - height / 2, width, height);
}

juce::CaretComponent* BlockCaretLook::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new Caret (keyFocusOwner, *this);
}

void GripLook::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    const auto colour = juce::Colour (0xff6f7a6c);
    g.setColour (colour.withMultipliedAlpha (isMouseOver ? 1.0f : 0.7f));
    const float dots[][2] = { { 4, 4 }, { 8, 8 }, { 12, 12 }, { 4, 8 }, { 8, 12 } };
    for (const auto& d : dots)
        g.fillRect (juce::Rectangle<float> ((float) w - d[0], (float) h - d[1], 2.0f, 2.0f));
}
}  // namespace Wembrix::UI
