// Ground and plates.
#include "editor/PlainBackground.h"

#include "look/BackgroundPanels.h"
#include "look/ImageEffects.h"
#include "look/SkinPanel.h"

namespace Wembrix::Hushwarden
{
void PlainBackground::paint (juce::Graphics& g)
{
    const auto& skin = context.look.skin;
    g.fillAll (UI::colourFromFloats (skin.skinGround, 1.0f));
    // One physical pixel in logical units; at a physical scale of 2 this is 0.5.
    const float pixel = 1.0f / UI::physicalScale (g);
    const auto ink = UI::colourFromFloats (skin.skinInk, 1.0f);
    for (const auto& p : UI::backgroundPanels (context.width, context.tall))
    {
        const juce::Rectangle<float> rect { p.x, p.y, p.width, p.height };
        UI::paintSkinPanel (g, skin, rect, p.radius);
        // The shade fills an inset of 2 physical pixels with the radius reduced by the same amount
        // (never below 0), so the plate's outer edge stays as painted.
        if (p.shade > 0.0f)
        {
            // Darken the inside, keeping the plate's edge lines.
            g.setColour (juce::Colours::black.withAlpha (p.shade));
            g.fillRoundedRectangle (rect.reduced (2.0f * pixel), std::max (0.0f, p.radius - 2.0f * pixel));
        }
        // A strip along the plate's top, one physical pixel down and between the corner arcs,
        // round(physicalScale) physical pixels thick and at least one.
        if (p.line > 0.0f)
        {
            g.setColour (ink.withAlpha (p.line));
            g.fillRect (juce::Rectangle<float> (p.x + p.radius, p.y + pixel, std::max (0.0f, p.width - 2.0f * p.radius),
                                                std::max (pixel, std::round (context.physicalScale) * pixel)));
        }
    }
}
}  // namespace Wembrix::Hushwarden
