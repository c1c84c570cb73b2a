// The DOME dot field's bands from the processor and the editor state.
#include "editor/DomeFieldBands.h"

#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
UI::DomeBands domeFieldBands (const EditorContext& context)
{
    UI::DomeBands shown;
    const auto& rack = context.processor.getRack();
    for (int i = 0; i < DSP::workBandCount; ++i)
        shown.bands[(size_t) i] = DSP::workBand (rack, 0, i);
    const auto& state = context.state;
    uint8_t mask = state.selectedBandsMask;
    if (state.selectedBand >= 0 && state.selectedBand < DSP::workBandCount)
        mask |= (uint8_t) (1u << state.selectedBand);
    shown.selected = UI::domeSelectedBands (mask, state.drag.kind, state.drag.index, -1, -1.0, context.now());
    return shown;
}

std::unique_ptr<UI::DomeDotField> makeDomeDotField (EditorContext& context)
{
    return std::make_unique<UI::DomeDotField> ([&context] { return domeFieldBands (context); });
}
}  // namespace Wembrix::Hushwarden
