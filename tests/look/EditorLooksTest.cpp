// The block caret's placement and the dotted corner resizer.
#include "look/EditorLooks.h"
#include "LookTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;

TEST (BlockCaretLook, CaretIsABlockCentredOnTheCharacterArea)
{
    BlockCaretLook look;
    juce::Component owner;
    std::unique_ptr<juce::CaretComponent> caret (look.createCaretComponent (&owner));
    // The look must hand out its own caret type.
    ASSERT_NE (dynamic_cast<BlockCaretLook::Caret*> (caret.get()), nullptr);

    // Each case pairs a character area with the caret bounds expected for it.
    const struct
    {
        juce::Rectangle<int> area, expected;
    } cases[] = {
        { { 10, 20, 2, 30 }, { 11, 28, 8, 14 } },  // centred: 20 + 15 - 7
        { { 10, 20, 2, 10 }, { 11, 20, 8, 10 } },  // shortened to the area
        { { 0, 5, 2, 1 }, { 1, 4, 8, 2 } },  // never below 2: 5 + 0 - 1
        { { 0, 0, 2, 17 }, { 1, 1, 8, 14 } },  // halves by integer division: 8 - 7
    };
    for (const auto& c : cases)
    {
        caret->setCaretPosition (c.area);
        EXPECT_EQ (caret->getBounds(), c.expected) << c.area.toString();
    }
    // A small caret width still yields a caret 2 pixels wide.
    look.caretWidth = 0.4f;
    caret->setCaretPosition ({ 0, 0, 2, 20 });
    EXPECT_EQ (caret->getWidth(), 2);
}

TEST (GripLook, FiveDotsBrighterUnderTheMouse)
{
    GripLook look;
    // Draws a 20 x 20 corner resizer, with or without the mouse over it.
    const auto draw = [&] (bool over)
    {
        return Wembrix::Testing::drawnImage (
            20, 20, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 20, 20, over, false); });
    };
    const auto away = draw (false), over = draw (true);
    // Five dots of four pixels each.
    EXPECT_EQ (Wembrix::Testing::inkCount (away), 5 * 4);
    // The dots' top-left pixels, in a triangle along the corner.
    for (const auto& [x, y] : { std::pair { 16, 16 }, { 12, 12 }, { 8, 8 }, { 16, 12 }, { 12, 8 } })
    {
        EXPECT_EQ (over.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
        // Each dot is 2 x 2, so the diagonal neighbour is opaque too.
        EXPECT_EQ (over.getPixelAt (x + 1, y + 1).getAlpha(), 255);
        // Away from the mouse, each dot has the colour's alpha scaled by 0.7.
        EXPECT_EQ (away.getPixelAt (x, y).getAlpha(), juce::Colour (0xff6f7a6c).withMultipliedAlpha (0.7f).getAlpha());
    }
    // Under the mouse the dot carries the colour's own red.
    EXPECT_EQ (over.getPixelAt (16, 16).getRed(), 0x6f);
}
