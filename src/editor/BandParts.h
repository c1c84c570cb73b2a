// The work bands' pieces of the editor, all around one shared EditorBands: the bands' input (the
// band drag kinds, the card and menu presses, the width wheel, hover), the display behind the
// picture (display bands, card channels), the overlay over it (band card, selection rectangle,
// band menu). Message thread only.
#pragma once

#include "editor/EditorBands.h"
#include "editor/PicturePanel.h"

#include <memory>

namespace Wembrix::Hushwarden
{
// The editor's EditorBands, with its hooks taken from the context's commands; null when the
// context has no gestures (no editor behind it).
std::shared_ptr<EditorBands> makeEditorBands (EditorContext& context);

std::unique_ptr<BandInput> makeBandInput (std::shared_ptr<EditorBands> bands);
std::unique_ptr<PictureBandDisplay> makeBandDisplay (std::shared_ptr<EditorBands> bands);
// Over the picture: the band card, then the selection rectangle, then the band menu (while no
// sheet shows).
std::unique_ptr<EditorLayer> makeBandOverlay (std::shared_ptr<EditorBands> bands);
}  // namespace Wembrix::Hushwarden
