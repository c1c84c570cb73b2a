// The DOME dot field's bands from the processor and the editor state.
#include "editor/DomeFieldBands.h"

#include "editor/DisplayBands.h"
#include "editor/EditorBands.h"
#include "editor/EditorGestures.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
UI::DomeBands domeFieldBands (const EditorContext& context)
{
    UI::DomeBands shown;
    // The display bands fade and glide as the dots do; without them (no band parts), the stored bands.
    const auto& rack = context.processor.getRack();
    if (context.bands != nullptr)
    {
        const auto stored = context.bands->editing.bands();
        for (int i = 0; i < DSP::workBandCount; ++i)
            shown.bands[(size_t) i] = displayBand (context.state.displayBands, i, stored);
    }
    else
        for (int i = 0; i < DSP::workBandCount; ++i)
            shown.bands[(size_t) i] = DSP::workBand (rack, 0, i);
    const auto& state = context.state;
    uint8_t mask = state.selectedBandsMask;
    if (state.selectedBand >= 0 && state.selectedBand < DSP::workBandCount)
        mask |= (uint8_t) (1u << state.selectedBand);
    int wheelBand = -1;
    double wheelTime = -1.0;
    if (context.gestures != nullptr)
    {
        wheelBand = context.gestures->widthWheel.band;
        wheelTime = context.gestures->widthWheel.time;
    }
    shown.selected =
        UI::domeSelectedBands (mask, state.drag.kind, state.drag.index, wheelBand, wheelTime, context.now());
    return shown;
}

std::unique_ptr<UI::DomeDotField> makeDomeDotField (EditorContext& context)
{
    return std::make_unique<UI::DomeDotField> ([&context] { return domeFieldBands (context); });
}
}  // namespace Wembrix::Hushwarden
