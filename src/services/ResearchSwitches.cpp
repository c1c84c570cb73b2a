// The research switch table.
#include "services/ResearchSwitches.h"

namespace Wembrix::Hushwarden
{
std::span<const ResearchSwitch> researchSwitchTable()
{
    // A function-local static built on first call, so the returned span over its four rows stays
    // valid for the program's life.
    static const ResearchSwitch rows[] = {
        { "bankOwnTargets", 17, 0, 1 },
        { "phraseRestart", 22, 0, 1 },
        { "sharpWholeKnob", 35, 0, 1 },
        { "bassSeries", 36, 0, 1 },
    };
    return rows;
}
}  // namespace Wembrix::Hushwarden
