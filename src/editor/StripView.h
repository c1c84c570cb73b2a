// The control strip as a layer of the editor: the look's strip painter fed every paint from the
// strip model (shown values, words and readouts, the MODE position, the tilt section) and from the
// channels that light the strip: the extra row's reveal, hover and drag per cell, the knobs' grab
// glow and the DELTA and BYPASS keys. Message thread only.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/EditorParameters.h"
#include "editor/StripModel.h"
#include "editor/TiltSection.h"
#include "look/StripPainter.h"

#include <array>

namespace Wembrix::Hushwarden
{
// The extra row's channels, which only the strip reads: its reveal ("drawer frost"), and per
// cell TRANSIENTS, RESONANCE FOCUS, TILT, STEREO, MIX, OUT its reveal, hover and drag.
struct DrawerChannels
{
    static constexpr UI::TweenProfile reveal { 180, 140, 1, 1 };
    static constexpr UI::TweenProfile touch { 80, 160, 1, 2 };
    static constexpr std::array<int, 6> cellControls { 10, 12, 13, 0, 1, 18 };

    UI::Tween frost;
    std::array<UI::Tween, 6> cell, hover, hand;

    // Retargets every channel for the frame at now; the row's steps rise one after another.
    void retarget (const EditorContext& context, double now, bool tiltOrTrimWheel);
    // Steps every channel to now.
    void step (double now);
    bool isMoving() const;
};

class StripView final : public StripLayer
{
public:
    explicit StripView (EditorContext& context);

    void syncFromProcessor() override;
    void paint (juce::Graphics& g) override;
    bool isAnimating() const override { return drawer.isMoving(); }
    juce::uint64 contentSignature() override;
    UI::BakedLayers* bakedLayers() override { return &strip.bakedLayers(); }

    // The state the painter gets this frame (also for tests).
    UI::StripPaintState paintState();
    const UI::StripPainter& painter() const noexcept { return strip; }

private:
    EditorContext& context;
    EditorParameters parameters;
    TiltSection tilt;
    StripModel model;
    UI::StripPainter strip;
    DrawerChannels drawer;

    void retargetKeys (double now);
};
}  // namespace Wembrix::Hushwarden
