// The editor's hover help: the help at a point and when it is due.
#include "editor/EditorBands.h"
#include "editor/HelpZones.h"
#include "editor/HoverHint.h"
#include "editor/HushwardenEditor.h"

namespace Wembrix::Hushwarden
{
// Hands the lookup to the free helpAt with this editor's context, so the result comes from the
// hooks that connectHelp installs there.
HelpHit HushwardenEditor::helpAt (juce::Point<float> point) { return Hushwarden::helpAt (context, point); }

void HushwardenEditor::connectHelp()
{
    auto& help = context.help;
    // Each hook captures this and reaches the layers and the input only when it is called, so the
    // layers and the input must exist before the first help lookup.
    help.sheet = [this] (juce::Point<float> p) { return layers.overlay->helpAt (p); };
    help.cardContains = [this] (juce::Point<float> p) { return layers.bands->cardContains (p); };
    help.card = [this] (juce::Point<float> p) { return layers.bands->cardHelpAt (p); };
    help.bandHandleAt = [this] (juce::Point<float> p) { return layers.bands->bandHandleAt (p); };
    help.tilt = [this] (juce::Point<float> p) { return input.getTilt().help (p, stripLayoutOf (context)); };
    // Maps a meter zone id to that zone's bounds on the meters; an id outside the five listed
    // gives an empty rectangle.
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

// Prefers the bands' own editing state; without the shared band parts, only a band drag in
// progress names a band, and anything else gives -1.
int HushwardenEditor::activeBandIndex() const
{
    if (context.bands != nullptr)
        return context.bands->editing.activeBandIndex();
    return state.drag.kind == dragBand ? state.drag.index : -1;
}

// Collects what holds the hint back (a band just placed, an active band, an open band menu) and
// lets hoverHintDue weigh them against the help's start and the current UI time.
bool HushwardenEditor::shouldShowHoverHint() const
{
    HintBlockers blockers;
    blockers.bandJustPlaced = bandJustPlaced (0.0);
    blockers.activeBand = activeBandIndex();
    blockers.bandMenuOpen = state.input.bandMenuBand >= 0;
    return hoverHintDue (state.help, uiNow(), blockers);
}
}  // namespace Wembrix::Hushwarden
