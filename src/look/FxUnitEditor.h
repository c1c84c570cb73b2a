// The rack editor's shared text services: cached plain fonts, and the old look's pixel text with
// its bounded cache. Static and process-wide; message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Standalone
{
class FxUnitEditor
{
public:
    FxUnitEditor() = delete;

    // JUCE's default face at height size (to a quarter), bold or plain.
    static const juce::Font& fontAt (float size, bool bold);
    // JUCE's default monospaced face at height size (to a quarter), plain.
    static const juce::Font& stripFontAt (float size);

    // Text as crisp coarse pixels, rendered once per text, size, box, justification and scale
    // and then drawn as a mask in any colour; below 11 physical pixels it is plain text.
    static void drawPixelText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                               float fontHeight, juce::Colour colour, juce::Justification justification);
    // Renders pixel text as a white mask of max(1, floor(f * scale / 22)) pixel cells into g.
    static void drawPixelTextInto (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                   float fontHeight, juce::Colour colour, juce::Justification justification,
                                   float scale, int maximumLines, float minimumHorizontalScale);

    // The pixel text cache key (colour is not part of it).
    static juce::uint64 pixelTextKey (const juce::String& text, float fontHeight, int widthPx, int heightPx,
                                      int justificationFlags, float scale);

    static int fontCacheSize();
    static int stripFontCacheSize();
    static int pixelTextCacheSize();
    // Whether the pixel text cache holds key.
    static bool pixelTextCached (juce::uint64 key);
};
}  // namespace Wembrix::Standalone
