// The NEEDLE analysis as glowing cells of the picture's dot canvas: a level bar rising from the
// floor in every canvas column, a dim ghost curtain and a gold cut curtain hanging from the cut
// top, dissolved into dim bars while the delta display turns on and tinted while a sheet covers
// the picture. Message thread only.
#pragma once

#include "picture/PictureStages.h"

#include <functional>

namespace Wembrix::UI
{
struct AnalysisGlowLook
{
    float delta = 0.0f;  // the delta display 0..1 (see analysisDelta)
    float overlayFade = 0.0f;  // 0 with no sheet, up to 1 with one fully open
    float unit = 1.0f;  // one design unit in editor pixels
};

// The delta display for the glow: its value, or with none yet (negative), 1 when delta is on.
float analysisDelta (float deltaDisplay, bool deltaOn);

// Adds the layers (level, dim while the delta display moves, ghost, cut) and raises their cells;
// nothing without columns.
void paintAnalysisLayer (PixelGrid& grid, const NeedleColumns& columns, const AnalysisGlowLook& look,
                         const SkinColours& skin);

class AnalysisGlowStage final : public PictureStage
{
public:
    // The editor's delta display (negative before its first step) and overlay fade, read per paint.
    AnalysisGlowStage (std::function<float()> deltaDisplay, std::function<float()> overlayFade);
    void paint (juce::Graphics& g, PictureFrame& frame) override;

private:
    std::function<float()> deltaDisplay, overlayFade;
};
}  // namespace Wembrix::UI
