// The DOME dot field of the editor's picture, fed with slot 0's work bands and the editor's band
// selection and band drag.
#pragma once

#include "editor/EditorLayers.h"
#include "picture/DomeDotField.h"

#include <memory>

namespace Wembrix::Hushwarden
{
// The bands the band cells show: slot 0's work bands, selected by the selection and the band drag.
UI::DomeBands domeFieldBands (const EditorContext& context);

std::unique_ptr<UI::DomeDotField> makeDomeDotField (EditorContext& context);
}  // namespace Wembrix::Hushwarden
