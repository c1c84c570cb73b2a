// Helpers for the strip painter tests: a paint state with readout texts of a plausible slot, a
// stand-in for the background art (ground and the panel plates), and one painted frame.
#pragma once

#include "LookTestSupport.h"
#include "look/BackgroundPanels.h"
#include "look/SkinPanel.h"
#include "look/StripPainter.h"
#include "shell/ValueMappings.h"

#include <map>
#include <memory>

namespace Wembrix::Testing
{
// Readout texts by control id; tests overwrite entries.
using StripTexts = std::shared_ptr<std::map<int, juce::String>>;

inline StripTexts defaultStripTexts()
{
    auto texts = std::make_shared<std::map<int, juce::String>>();
    const float macros[] = { 0.45f, 0.6f, 0.35f, 1.0f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f };
    for (const auto& [id, slot] : { std::pair { 1, 3 }, { 8, 8 }, { 9, 9 }, { 10, 5 }, { 12, 7 } })
        (*texts)[id] = DSP::controlValueText (slot, macros[slot]);
    (*texts)[0] = DSP::controlValueText (4, macros[4]);
    (*texts)[5] = "45";
    (*texts)[6] = "60";
    (*texts)[7] = "65";
    (*texts)[13] = "OFF";
    (*texts)[18] = "0.0 DB";
    return texts;
}

inline UI::StripPaintState makeStripState (int width, const StripTexts& texts = defaultStripTexts())
{
    UI::StripPaintState s;
    s.width = width;
    s.height = (int) std::lround (width * 786.0 / 1200.0);
    s.valueText = [texts] (int id)
    {
        const auto it = texts->find (id);
        return it != texts->end() ? it->second : juce::String();
    };
    s.knobValues = { 0.45f, 0.6f, 0.65f };
    s.drawerFrost = 1.0f;
    s.drawerCell = { 1, 1, 1, 1, 1, 1 };
    return s;
}

// Ground and panel plates at physical resolution, (0, 0) at the editor's origin.
inline juce::Image stripBackground (int width, int height, float scale, const UI::SkinColours& skin)
{
    return drawnImage ((int) std::lround (width * scale), (int) std::lround (height * scale),
                       [&] (juce::Graphics& g)
                       {
                           for (const auto& p : UI::backgroundPanels (width, true))
                               UI::paintSkinPanel (g, skin, { p.x, p.y, p.width, p.height }, p.radius);
                       },
                       scale, UI::colourFromFloats (skin.skinGround, 1.0f));
}

// The editor's image with the background and one strip paint at now.
inline juce::Image paintStrip (UI::StripPainter& painter, UI::StripPaintState state, double now, float scale = 1.0f)
{
    if (! state.background.isValid())
        state.background = stripBackground (state.width, state.height, scale, state.skin);
    auto image = state.background.createCopy();
    juce::Graphics g (image);
    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (scale));
    painter.paint (g, state, now);
    return image;
}

// A painter with its own plate-light channel, as the editor would lend it.
struct StripRig
{
    UI::Tween plateLight;
    UI::TweenProfile profile;
    UI::StripPainter painter { plateLight, profile };
};
}  // namespace Wembrix::Testing
