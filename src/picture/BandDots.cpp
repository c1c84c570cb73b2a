// DOME band dots.
#include "picture/BandDots.h"

#include <algorithm>

namespace Wembrix::UI
{
void paintBandDot (juce::Graphics& g, juce::Point<float> centre, float width, const BandDotLook& look)
{
    const float c = width / 100.0f;
    // Radius is 0.36c, or 0.48c when highlighted, times presence clamped to 0..1; at width 1200
    // that is 4.32 px.
    const float r = (look.highlighted ? 0.48f : 0.36f) * c * std::clamp (look.presence, 0.0f, 1.0f);
    const auto disc = [&] (float radius)
    { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    // A shadow disc one pixel larger goes under either look.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (disc (r + 1.0f));
    if (look.highlighted)
    {
        g.setColour (look.accent.withAlpha (look.on ? 1.0f : 0.45f));
        g.fillEllipse (disc (r));
        return;
    }
    // An off band's ring is 0.35 alpha even when hovered; the ring stroke is at least one pixel.
    const float alpha = ! look.on ? 0.35f : look.hovered ? 0.92f : look.target == 0 ? 0.66f : 0.88f;
    g.setColour (bandLevelColour (look.target).withAlpha (alpha));
    g.drawEllipse (disc (r), std::max (0.11f * c, 1.0f));
}
}  // namespace Wembrix::UI
