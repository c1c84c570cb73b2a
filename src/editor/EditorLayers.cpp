// Making the editor's layers, each once and in the order they depend on one another, and a
// mouse event as the layers' input takes it.
#include "editor/EditorLayers.h"

#include "editor/ArtBackground.h"
#include "editor/BandParts.h"
#include "editor/HeaderBar.h"
#include "editor/MeterColumnLayer.h"
#include "editor/OverlaySheets.h"
#include "editor/PicturePanel.h"
#include "editor/StripView.h"
#include "editor/Tooltip.h"

namespace Wembrix::Hushwarden
{
PointerInput PointerInput::from (const juce::MouseEvent& event)
{
    PointerInput input;
    input.position = event.position;
    input.shift = event.mods.isShiftDown();
    input.ctrl = event.mods.isCommandDown();
    input.rightButton = event.mods.isRightButtonDown();
    input.clicks = event.getNumberOfClicks();
    return input;
}

EditorLayers makeEditorLayers (EditorContext& context)
{
    EditorLayers layers;
    layers.background = std::make_unique<ArtBackground> (context);
    layers.header = std::make_unique<HeaderBar> (context);
    context.bands = makeEditorBands (context);
    layers.picture = std::make_unique<PicturePanel> (context, makePicturePanelParts (context));
    layers.meters = std::make_unique<MeterColumnLayer> (context);
    layers.strip = std::make_unique<StripView> (context);
    layers.overlay = std::make_unique<OverlaySheets> (context);
    layers.tooltip = std::make_unique<HoverTooltip> (context);
    layers.bands = makeBandInput (context.bands);
    return layers;
}
}  // namespace Wembrix::Hushwarden
