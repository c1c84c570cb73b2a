// The editor's hover help: the help at a point and when it is due.
#include "editor/HelpZones.h"
#include "editor/HoverHint.h"
#include "editor/HushwardenEditor.h"

namespace Wembrix::Hushwarden
{
namespace
{
constexpr double widthWheelBandMs = 250.0;
}  // namespace

HelpText HushwardenEditor::helpAt (juce::Point<float> point) { return Hushwarden::helpAt (context, point); }

int HushwardenEditor::activeBandIndex() const
{
    if (state.drag.kind == dragBand)
        return state.drag.index;
    const auto& wheel = gestures.widthWheel;
    if (wheel.band >= 0 && wheel.time >= 0.0 && clock.currentTime() - wheel.time < widthWheelBandMs)
        return wheel.band;
    return -1;
}

bool HushwardenEditor::shouldShowHoverHint() const
{
    HintBlockers blockers;
    blockers.bandJustPlaced = bandJustPlaced (0.0);
    blockers.activeBand = activeBandIndex();
    return hoverHintDue (state.help, uiNow(), blockers);
}
}  // namespace Wembrix::Hushwarden
