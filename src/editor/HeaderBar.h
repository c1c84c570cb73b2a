// The header bar's painter: the preset name with its edited marker, the arrows, the A/B letters
// with the copy arrow, the "sc" lamp and the freeze button, drawn once into a cached layer that is
// rebuilt only when its key changes; over it, every frame, the parts that move smoothly: the A/B
// underline, the copy highlight and letter flash, the settings gear and the underlines.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/HeaderText.h"
#include "look/BakedLayers.h"
#include "look/PixelGrid.h"

namespace Wembrix::Hushwarden
{
class HeaderBar final : public HeaderLayer
{
public:
    explicit HeaderBar (EditorContext& context) : context (context) {}

    void paint (juce::Graphics& g) override;
    juce::uint64 contentSignature() override;
    UI::BakedLayers* bakedLayers() override { return &overArt; }
    // The header for explicit facts (the paint gathers them from the editor).
    void paintHeader (juce::Graphics& g, const HeaderFacts& facts);

    // Times the cached layer was drawn.
    int rebuildCount() const noexcept { return rebuilds; }
    juce::uint64 layerKey() const noexcept { return key; }

private:
    struct Colours;

    // The cached layer's key: everything the layer shows, at a scale and place.
    juce::String layerKeyText (const HeaderFacts& facts, float scale, juce::Rectangle<float> area) const;

    void paintPresetBar (juce::Graphics& g, const HeaderFacts& facts, int hover, AbState ab, float scale);
    void paintScLamp (juce::Graphics& g, const HeaderFacts& facts, int hover, AbState ab, float scale);
    void paintAbTabs (juce::Graphics& g, const HeaderFacts& facts);
    void paintLiveAccents (juce::Graphics& g, const HeaderFacts& facts, float scale);

    EditorContext& context;
    juce::Image image;
    juce::uint64 key = 0;
    bool keyed = false;
    int rebuilds = 0;
    UI::PixelGrid lampGrid;
    UI::BakedLayers overArt;
};
}  // namespace Wembrix::Hushwarden
