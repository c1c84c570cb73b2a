// The two look-and-feel classes the editor installs on JUCE components: a block caret for its
// text box and a dotted corner resizer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Wembrix::UI
{
// A text box look whose caret is a solid block, centred on the character area.
class BlockCaretLook : public juce::LookAndFeel_V4
{
public:
    class Caret : public juce::CaretComponent
    {
    public:
        Caret (juce::Component* keyFocusOwner, const BlockCaretLook& look);
        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    private:
        const BlockCaretLook& look;
    };

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    float caretWidth = 8.0f;
    float caretHeight = 14.0f;
};

// The editor's own look: its corner resizer is a small triangle of dots.
class GripLook : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
}  // namespace Wembrix::UI
