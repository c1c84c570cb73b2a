// Polling the processor's counters.
#include "editor/ProcessorReadout.h"

#include "engine/HushwardenEngine.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
ProcessorCounters readCounters (const HushwardenProcessor& processor)
{
    ProcessorCounters c;
    const auto& slot = processor.getRack().slots[0];
    if (slot.kind.load() == DSP::FxRack::HUSHWARDEN && slot.hushwarden != nullptr)
    {
        c.displayFrames = slot.hushwarden->pictureRowCount;
        c.analysisHops = slot.hushwarden->analysisHopCount;
    }
    // The slot's history grows with every processed block; that growth stands for its rows.
    c.historyRows = slot.historyCount;
    c.presetChanges = processor.presetChangeCount.load();
    return c;
}
}  // namespace Wembrix::Hushwarden
