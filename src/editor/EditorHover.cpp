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

HelpHit HushwardenEditor::helpAt (juce::Point<float> point) { return Hushwarden::helpAt (context, point); }

void HushwardenEditor::connectHelp()
{
    auto& help = context.help;
    help.sheet = [this] (juce::Point<float> p) { return layers.overlay->helpAt (p); };
    help.cardContains = [this] (juce::Point<float> p) { return layers.bands->cardContains (p); };
    help.card = [this] (juce::Point<float> p) { return layers.bands->cardHelpAt (p); };
    help.bandHandleAt = [this] (juce::Point<float> p) { return layers.bands->bandHandleAt (p); };
    help.tilt = [this] (juce::Point<float> p) { return input.getTilt().help (p, stripLayoutOf (context)); };
    help.meterZone = [this] (int zone)
    {
        const auto& meters = input.getMeters();
        switch (zone)
        {
            case meterLoudnessTarget: return meters.loudnessTargetBounds();
            case meterLoudnessWord: return meters.loudnessWordBounds();
            case meterLoudnessReset: return meters.loudnessResetBounds();
            case meterLevelReadout: return meters.levelReadoutBounds();
            case meterOutputTrim: return meters.outputTrimBounds();
            default: return juce::Rectangle<float>();
        }
    };
    help.makerWebAddress = environment.services.makerWebAddress;
}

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
    blockers.bandMenuOpen = state.input.bandMenuBand >= 0;
    return hoverHintDue (state.help, uiNow(), blockers);
}
}  // namespace Wembrix::Hushwarden
