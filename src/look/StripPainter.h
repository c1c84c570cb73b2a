// The control strip's three panels drawn as a stack of cached layer images: the base (captions,
// dividers, MODE track, ATTACK and RELEASE readouts, crossfaded when only the pointer changed),
// the title, the sliding MODE pill, the DELTA and BYPASS keys, the MODE words, and per big knob
// a dial and a number; then the extra row. The layers of a frame are drawn together at its end,
// baked onto the background art while they rest. Message thread; one painter per editor.
#pragma once

#include "look/ExtraRowPainter.h"
#include "look/OpaqueCopy.h"
#include "look/PixelGrid.h"
#include "look/StripLayers.h"
#include "look/StripLayout.h"
#include "look/StripPaintState.h"
#include "look/Tween.h"

#include <array>

namespace Wembrix::UI
{
class StripPainter
{
public:
    // How often each layer was rendered anew, for the frame budget and its tests.
    struct RenderCounts
    {
        int base = 0, title = 0, pill = 0, switches = 0, modeWords = 0;
        std::array<int, 3> dials {}, numbers {};
    };

    // The base layer's crossfade runs on the editor's "plate light" channel: the editor steps the
    // tween every frame with the profile, which this painter sets for each fade it starts.
    StripPainter (Tween& plateLight, TweenProfile& plateLightProfile);

    // Paints the strip and the extra row; now is the frame time in milliseconds.
    void paint (juce::Graphics& g, const StripPaintState& state, double now);

    const RenderCounts& renderCounts() const noexcept { return counts; }
    const ExtraRowPainter& extraRow() const noexcept { return row; }
    // The MODE pill's travel in cells and its cell in logical pixels, as last rendered.
    int pillTravel() const noexcept { return travel; }
    float pillCell() const noexcept { return pillCellSize; }
    const juce::Image& baseImage() const noexcept { return base.image; }
    const juce::Image& fadeImage() const noexcept { return fade; }

    // The strip's layers baked onto the art (the editor reserves what they copy).
    BakedLayers& bakedLayers() noexcept { return baked; }

private:
    struct Frame;

    void paintBase (const Frame& f);
    void renderBase (const Frame& f);
    void startOrStopFade (const Frame& f, const juce::Image& oldImage, juce::Rectangle<float> oldBounds,
                          bool candidate);
    void paintTitle (const Frame& f);
    void paintPill (const Frame& f);
    void paintSwitches (const Frame& f);
    void paintModeWords (const Frame& f);
    void paintKnob (const Frame& f, int k);

    Tween& plateLight;
    TweenProfile& plateLightProfile;

    PixelGrid baseGrid;
    StripLayer base;
    OpaqueCopy baseOpaque;
    juce::uint64 staticHash = 0, dynamicHash = 0;
    int lastHovered = -1, lastDragged = -1;
    juce::Image fade;

    StripLayer title;
    PixelGrid pillGrid;
    StripLayer pill;
    int travel = 0;
    float pillCellSize = 0.0f;
    PixelGrid switchGrid;
    StripLayer switches;
    StripLayer modeWords;
    std::array<PixelGrid, 3> knobGrids;
    std::array<StripLayer, 3> dials, numbers;

    ExtraRowPainter row;
    RenderCounts counts;
    std::vector<PlacedLayer> layers;  // this frame's, in drawing order
    BakedLayers baked;
};
}  // namespace Wembrix::UI
