// The tooltip bubble.
#include "editor/Tooltip.h"

#include "editor/EditorBands.h"
#include "editor/HelpZones.h"
#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/LookMode.h"
#include "look/SkinPanel.h"
#include "look/StripLayers.h"
#include "look/StripText.h"
#include "picture/PictureAxes.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
TooltipPlacement tooltipPlacement (const EditorContext& context)
{
    // Gathers everything the placement needs in one value; the card counts only when a band card
    // is being edited.
    TooltipPlacement p;
    p.width = context.width;
    p.height = context.height;
    p.skin16 = UI::isSkin16();
    p.strip = UI::StripPanelLayout::build (context.width, context.tall);
    p.picture = UI::pictureBounds ((float) context.width);
    if (context.bands != nullptr && context.bands->editing.cardBand() >= 0)
    {
        p.cardShows = true;
        p.card = context.bands->card.bandCardAtHandle();
    }
    return p;
}

// False when no due callback is set.
bool HoverTooltip::due() const { return context.hoverHintDue && context.hoverHintDue(); }

HelpHit HoverTooltip::helpAt (juce::Point<float> point) { return Hushwarden::helpAt (context, point); }

bool HoverTooltip::hintFading() const { return tooltip.fading (due()); }

void HoverTooltip::snap() { tooltip.snap (due()); }

juce::Rectangle<float> HoverTooltip::tooltipBounds (const juce::String& text, juce::Point<float> anchor)
{
    return Hushwarden::tooltipBounds (layout, tooltipPlacement (context), text, anchor);
}

void HoverTooltip::paint (juce::Graphics& g)
{
    // An overlay freezes the bubble as it is until it has closed.
    if (context.state.overlay != overlayNone || context.display.closeFading)
        return;
    // The fade is stepped on every paint with the current help text and anchor, and drawing stops
    // once the text is empty or fully faded.
    tooltip.step (due(), context.now(), context.state.help.text, context.state.input.hintAnchor);
    if (tooltip.text.isEmpty() || tooltip.alpha <= 0.0f)
        return;

    // c is one percent of the editor width; the image extends 1.4c around the bubble on each side
    // for the shadow, so at a width of 1200 it extends 16.8 px, rounded to even values.
    const float c = (float) context.width / 100.0f;
    const float f = tooltipFontSize (context.width);
    const auto bubble = tooltipBounds (tooltip.text, tooltip.anchor);
    const float s = UI::physicalScale (g);
    const auto even = [] (double x) { return (float) DSP::nearestEven (x); };
    const juce::Point<float> origin (even (bubble.getX() - 1.4f * c), even (bubble.getY() - 1.4f * c));
    const float w0 = even (std::max (0.0f, bubble.getWidth() + 2.8f * c));
    const float h0 = even (std::max (0.0f, bubble.getHeight() + 2.8f * c));
    // Pixel size at the physical scale, rounded to even and never below 1.
    const int W = std::max (1, DSP::nearestEven (w0 * s)), H = std::max (1, DSP::nearestEven (h0 * s));

    // The key covers everything that changes the pixels: the text hash, font size, pixel size,
    // scale, the bubble's sub-pixel offset in the image in sixteenths, and the skin.
    const auto keyText = juce::String (tooltip.text.hashCode64()) + "|" + juce::String (std::lround (f * 100.0f)) + "|"
        + juce::String (W) + "|" + juce::String (H) + "|" + juce::String (std::lround (s * 100.0f)) + "|"
        + juce::String (std::lround ((bubble.getX() - origin.x) * 16.0f)) + "|"
        + juce::String (std::lround ((bubble.getY() - origin.y) * 16.0f)) + (UI::isSkin16() ? "|skin16" : "|old");
    const auto key = (juce::uint64) keyText.hashCode64();
    // The image is rendered again only when the key or its size changes; a fade alone reuses it.
    if (key != imageKey || ! image.isValid() || image.getWidth() != W || image.getHeight() != H)
    {
        imageKey = key;
        // A cleared ARGB software image, so the space outside the bubble stays transparent.
        image = juce::Image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
        render (bubble, f, origin, s);
    }
    // Opacity is applied at draw time, so fading never triggers a render.
    UI::drawCachedLayer (g, image, origin, s, tooltip.opacity());
}

void HoverTooltip::render (juce::Rectangle<float> bubble, float f, juce::Point<float> origin, float s)
{
    ++renders;
    juce::Graphics g (image);
    // Maps logical coordinates into the image's pixels through the origin and the scale.
    g.addTransform (UI::layerTransform (origin, s));
    const float c = (float) context.width / 100.0f;
    const float u = (float) context.width / 1200.0f;
    const auto& look = context.look;
    // The text box is inset 0.9c on each side of the bubble.
    const juce::Rectangle<float> box (bubble.getX() + 0.9f * c, bubble.getY(),
                                      std::max (0.0f, bubble.getWidth() - 1.8f * c),
                                      std::max (0.0f, bubble.getHeight()));
    const auto& text = tooltip.text;

    if (UI::isSkin16())
    {
        UI::paintSkinPanel (g, look.skin, bubble, 8.0f * u);
        const auto ink = look.palette.text.withAlpha (0.7f);
        // Two lines only when the layout's split was measured for this same text; the character at
        // the split index is dropped between the halves.
        if (layout.split > 0 && layout.text == text)
        {
            const float e = 0.25f * c, top = bubble.getY() + e;
            // e is a quarter-c margin under the top and above the bottom; the second half takes q
            // - q/2, so the two halves always add up to q.
            const float q = std::max (0.0f, std::max (0.0f, bubble.getBottom() - top) - e);
            UI::drawStripText (g, look, { box.getX(), top, box.getWidth(), q / 2.0f }, text.substring (0, layout.split),
                               f, ink, juce::Justification::centredLeft);
            UI::drawStripText (g, look, { box.getX(), top + q / 2.0f, box.getWidth(), q - q / 2.0f },
                               text.substring (layout.split + 1), f, ink, juce::Justification::centredLeft);
        }
        else
            UI::drawStripText (g, look, box, text, f, ink, juce::Justification::centredLeft);
        return;
    }

    UI::paintSoftShadow (g, bubble, c);
    g.setColour (look.palette.panelShade1.withAlpha (0.97f));
    g.fillPath (UI::pixelRoundedRectPath (g, bubble));
    g.setColour (look.palette.text.withAlpha (0.3f));
    UI::strokePixelRoundedRect (g, bubble, std::max (0.6f, 0.1f * c));
    g.setFont (Standalone::FxUnitEditor::stripFontAt (f));
    g.setColour (look.palette.text.withAlpha (0.88f));
    g.drawText (text, box, juce::Justification::centredLeft, false);
}
}  // namespace Wembrix::Hushwarden
