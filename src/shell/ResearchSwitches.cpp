// The research switch tables.
#include "shell/ResearchSwitches.h"

namespace Wembrix::Hushwarden
{
std::span<const ResearchSwitch> researchSwitchTable()
{
    // Each row gives a name, the engine switch index, and the switch's value under law 1 and under
    // law 2. All four rows are 0 under law 1 and 1 under law 2.
    static const ResearchSwitch rows[] = {
        { "bankOwnTargets", 17, 0, 1 },
        { "phraseRestart", 22, 0, 1 },
        { "sharpWholeKnob", 35, 0, 1 },
        { "bassSeries", 36, 0, 1 },
    };
    return rows;
}

std::span<const ResearchFileName> researchFileNames()
{
    // Each name is paired with the DSP::EngineSwitches index of the same name.
    static const ResearchFileName rows[] = {
        { "harmAnchors", DSP::EngineSwitches::harmAnchors },
        { "phraseRestart", DSP::EngineSwitches::phraseRestart },
        { "routingContract", DSP::EngineSwitches::routingContract },
        { "unmask", DSP::EngineSwitches::unmask },
        { "ridgeTrack", DSP::EngineSwitches::ridgeTrack },
        { "hardPredictable", DSP::EngineSwitches::hardPredictable },
    };
    return rows;
}

DSP::EngineSwitches defaultSwitchBlock()
{
    // Only the table's four indices are overwritten, each with its law-2 value, which is 1.
    DSP::EngineSwitches block;
    for (const auto& row : researchSwitchTable())
        block[row.index] = row.law2;
    return block;
}
}  // namespace Wembrix::Hushwarden
