// The picture's layers that read the editor's work bands and animation channels (the analysis
// glow, the own curve with its dots, the band bodies, the grid labels, the captions, the band
// curve and markers), wired to the editor's state, and the per-frame band-dot channel targets.
// Message thread only.
#pragma once

#include "editor/EditorLayers.h"
#include "picture/BandLayerView.h"
#include "picture/PictureStages.h"

#include <functional>
#include <memory>

namespace Wembrix::Hushwarden
{
// What the band editing adds once it exists: the dragged or width-wheeled band (-1 none). Unset,
// a band drag alone counts.
struct PictureLayerHooks
{
    std::function<int()> activeBand;
};

// The band view of one paint from the editor's state.
UI::BandLayerReader makeBandLayerReader (EditorContext& context, std::shared_ptr<const PictureLayerHooks> hooks);

// Fills every stage this file provides (the DOME dot field is left as it is).
void addPictureLayers (EditorContext& context, UI::PictureStages& stages,
                       std::shared_ptr<const PictureLayerHooks> hooks);

// The band-dot channel step of each frame (animate) and of a snap to rest (not animate).
std::function<void (double, bool)> makeBandDotStep (EditorContext& context,
                                                    std::shared_ptr<const PictureLayerHooks> hooks);
}  // namespace Wembrix::Hushwarden
