// The settings sheet's hint line.
#include "editor/SheetHint.h"

#include "editor/EditorAnimations.h"
#include "look/ImageEffects.h"
#include "look/SheetFrames.h"
#include "look/SkinText.h"
#include "look/StripLayers.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Positions in units: text starts at x 276, the last line's baseline is at 578, lines are 15
// apart, and text has size 10 and tracking 1.
constexpr float textX = 276.0f, baseline = 578.0f, pitch = 15.0f, size = 10.0f, tracking = 1.0f;
}  // namespace

juce::StringArray sheetHintLines (const juce::String& text)
{
    // The wrap width is 274 + 528 - 276 = 526 units, from the text's start to the hint area's
    // right edge.
    return UI::wrapSkinTextEvenly (text, size, tracking, 274.0f + 528.0f - textX);
}

juce::Rectangle<float> sheetHintBounds (int width, int lines)
{
    const float u = (float) width / 1200.0f;
    // Each line after the first grows the rectangle upward. Two lines give above = 15, so the
    // rectangle is y 549 and 34 units tall.
    const float above = pitch * (float) std::max (0, lines - 1);
    return juce::Rectangle<float> (274.0f * u, (564.0f - above) * u, 528.0f * u, (19.0f + above) * u)
        .getSmallestIntegerContainer()
        .toFloat();
}

void SheetHintLine::paint (juce::Graphics& g, EditorContext& context, const juce::String& prefix, float opacity,
                           float yOffset)
{
    const auto& help = context.state.help;
    // A hint is due only when the context supplies the callback and it returns true.
    const bool due = context.hoverHintDue && context.hoverHintDue();
    const auto text = due && help.key.startsWith (prefix) ? help.text : juce::String();
    // An empty text leaves the stored text and lines alone, so the line keeps its words while it
    // fades out.
    if (text.isNotEmpty() && text != sheetHintText)
    {
        sheetHintText = text;
        lines = sheetHintLines (text);
    }

    const double now = context.now();
    auto& tween = context.animations.paneTip;
    // The fade heads to 1 while there is text and to 0 otherwise.
    tween.retarget (text.isNotEmpty() ? 1.0f : 0.0f, now, true);
    const float value = tween.valueAt (now, Profiles::paneTip);
    const float alpha = std::clamp (value, 0.0f, 1.0f) * opacity;
    // Written as a negated comparison, so a NaN alpha also returns without drawing.
    if (! (alpha > 0.002f) || sheetHintText.isEmpty())
        return;

    const auto area = sheetHintBounds (context.width, lines.size());
    const float s = UI::physicalScale (g);
    // The image key combines the text's hash, the scale in hundredths and the area's size. A
    // change in any of them re-renders the image.
    const auto keyText = juce::String (sheetHintText.hashCode64()) + "|" + juce::String (std::lround (s * 100.0f)) + "|"
        + juce::String ((int) area.getWidth()) + "|" + juce::String ((int) area.getHeight());
    const auto hash = (juce::uint64) keyText.hashCode64();
    if (hash != key || ! image.isValid())
    {
        key = hash;
        ++renders;
        image = UI::clearedLayerImage (area, s);
        juce::Graphics ig (image);
        ig.addTransform (UI::layerTransform (area.getPosition(), s));
        const auto* art = context.backgroundArt ? context.backgroundArt() : nullptr;
        const UI::SheetContext sheet { context.width, context.look.skin, art };
        for (int i = 0; i < lines.size(); ++i)
            UI::drawSheetText (ig, sheet, textX, baseline - pitch * (float) (lines.size() - 1 - i), lines[i], size,
                               tracking, UI::colourFromFloats (context.look.skin.skinInkDim, 1.0f), false);
    }
    // Between re-renders, the cached layer is simply drawn again with the current offset and
    // alpha.
    UI::drawCachedLayer (g, image, area.getPosition().translated (0.0f, yOffset), s, alpha);
}
}  // namespace Wembrix::Hushwarden
