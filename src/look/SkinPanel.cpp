// Skin plate and the old look's raised panel.
#include "look/SkinPanel.h"

#include "look/Grain.h"
#include "look/ImageEffects.h"
#include "look/LookMode.h"

namespace Wembrix::UI
{
juce::Colour skinPlateColour (const SkinColours& skin)
{
    // Each channel takes the ground moved 22 % toward the shadow and scales it to 62 %. It then
    // adds 10 % of slate and a small fixed lift of 0.012.
    const auto mix = [] (float ground, float shadow, float slate)
    { return 0.62f * (ground + 0.22f * (shadow - ground)) + 0.1f * slate + 0.012f; };
    const auto &g = skin.skinGround, &s = skin.skinShadow, &l = skin.skinSlate;
    return colourFromFloats (mix (g.red, s.red, l.red), mix (g.green, s.green, l.green), mix (g.blue, s.blue, l.blue),
                             1.0f);
}

void paintSkinPanel (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect, float corner)
{
    // p is the reciprocal of physicalScale (g). It serves as the outline's stroke width and the
    // highlight's thickness.
    const float p = 1.0f / physicalScale (g);
    g.setColour (skinPlateColour (skin));
    g.fillRoundedRectangle (rect, corner);

    const auto ink = colourFromFloats (skin.skinInk, 1.0f);
    g.setColour (ink.withAlpha (0.1f));
    // The outline is inset by half a stroke so the p-wide stroke stays inside rect. The sizes are
    // clamped at 0 for a rect narrower than p.
    const juce::Rectangle<float> outline { rect.getX() + p / 2.0f, rect.getY() + p / 2.0f,
                                           std::max (0.0f, rect.getWidth() - p),
                                           std::max (0.0f, rect.getHeight() - p) };
    g.drawRoundedRectangle (outline, corner, p);

    g.setColour (ink.withAlpha (0.28f));
    // The highlight sits one p below the top edge. It runs only between the corner radii, so it
    // never crosses the rounded corners.
    g.fillRect (juce::Rectangle<float> (rect.getX() + corner, rect.getY() + p,
                                        std::max (0.0f, rect.getWidth() - 2.0f * corner), p));
}

void paintPanel (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> rect, float unit)
{
    if (isSkin16())
    {
        // The plate's corner is 14 design units, at unit / 12 each.
        paintSkinPanel (g, look.skin, rect, unit * 14.0f / 12.0f);
        return;
    }
    const auto& palette = look.palette;
    const float l = 1.2f * unit, t = std::max (1.0f, 0.08f * unit);

    // A wide faint halo first, then the soft shadow proper.
    g.setColour (juce::Colours::black.withAlpha (0.045f));
    // Six copies with the same faint black run from a 3.3-unit margin down to 0.55, each shifted
    // 0.9 unit down. Their overlaps stack, so the halo darkens toward the panel.
    for (int n = 6; n >= 1; --n)
    {
        const float m = (float) n * 0.55f * unit;
        g.fillPath (pixelRoundedRectPath (g,
                                          { rect.getX() - m, rect.getY() - m + 0.9f * unit,
                                            std::max (0.0f, rect.getWidth() + 2.0f * m),
                                            std::max (0.0f, rect.getHeight() + 2.0f * m) }));
    }
    paintSoftShadow (g, rect, unit);

    const auto body = pixelRoundedRectPath (g, rect);
    g.setColour (palette.panel);
    g.fillPath (body);
    {
        // The saved state limits the grain to the body path and lifts that clip again before the
        // edge lines below are drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);
        fillGrain (g, rect);
    }
    g.setColour (palette.text.withAlpha (0.14f));
    // The light line under the top and the dark line above the bottom are each inset l = 1.2 units
    // from both sides. Their thickness is at least 1: unit 12 gives l = 14.4 and t = 0.96, raised
    // to 1.
    g.fillRect (juce::Rectangle<float> (rect.getX() + l, rect.getY() + 1.0f, rect.getWidth() - 2.0f * l, t));
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (juce::Rectangle<float> (rect.getX() + l, rect.getBottom() - 1.0f - t, rect.getWidth() - 2.0f * l, t));
    g.setColour (palette.text.withAlpha (0.22f));
    strokePixelRoundedRect (g, rect, std::max (0.9f, 0.16f * unit));
}
}  // namespace Wembrix::UI
