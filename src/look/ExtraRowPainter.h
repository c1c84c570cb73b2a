// The control strip's extra row: six cells (TRANSIENTS, RESONANCE FOCUS, TILT, STEREO, MIX, OUT),
// each a caption over a readout, between thin dividers; the TILT cell holds the tilt section, a
// lamp and four pairs of slope boxes. Drawn only while the editor is tall, fading in with the
// row's reveal, each cell rising into place with its own. Cached layer images; message thread.
#pragma once

#include "look/BakedLayers.h"
#include "look/StripLayers.h"
#include "look/StripLayout.h"
#include "look/StripPaintState.h"

#include <array>
#include <vector>

namespace Wembrix::UI
{
class ExtraRowPainter
{
public:
    struct RenderCounts
    {
        int dividers = 0, mixOut = 0;
        std::array<int, 6> cells {};
    };

    // Paints the row; scale is the context's physical pixel scale.
    void paint (juce::Graphics& g, const StripPaintState& state, float scale);
    // Renders what changed and adds the row's layers, in drawing order, to layers (the strip
    // painter draws them with its own).
    void queueLayers (const StripPaintState& state, float scale, std::vector<PlacedLayer>& layers);

    const RenderCounts& renderCounts() const noexcept { return counts; }

private:
    void paintLayers (const StripPaintState& state, float scale);
    void drawLayerAt (const StripLayer& layer, float dy, float reveal);
    bool renderCell (const StripPaintState& state, const StripPanelLayout& layout, float scale, int column);

    StripLayer dividers;
    std::array<StripLayer, 6> cells;
    StripLayer mixOut;
    RenderCounts counts;
    std::vector<PlacedLayer>* pending = nullptr;  // the list queueLayers fills
    BakedLayers baked;
};

// Draws the tilt section into g (logical pixels of the editor): the lamp, the pair labels and the
// eight slope boxes. hovered and dragged are slopes 0..7 or -1.
// The art under a strip, as the strip's paint state carries it.
BackgroundArtImage artUnder (const StripPaintState& state, float scale);

void paintTiltSection (juce::Graphics& g, const StripPanelLayout& layout, float scale, const StripPaintState& state,
                       int hovered, int dragged);
}  // namespace Wembrix::UI
