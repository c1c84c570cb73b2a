// What the help zones ask of the editor's other parts: the open sheet's zones, the band card and
// the band handles, the tilt section and the meter column's clickable zones. The editor sets the
// hooks of the parts it has; an empty hook is a part that gives no help. Message thread only.
#pragma once

#include "editor/HelpTexts.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Wembrix::Hushwarden
{
// The meter column's zones in the walk's order.
enum MeterHelpZone : int
{
    meterLoudnessTarget = 0,
    meterLoudnessWord = 1,
    meterLoudnessReset = 2,
    meterLevelReadout = 3,
    meterOutputTrim = 4
};

struct HelpHooks
{
    // The help of the open sheet's zone at p (settings rows or browser links).
    std::function<HelpHit (juce::Point<float>)> sheet;
    // A band card shows and holds p; the help of its field there (empty on no field).
    std::function<bool (juce::Point<float>)> cardContains;
    std::function<HelpHit (juce::Point<float>)> card;
    // The band whose handle lies under p, or -1.
    std::function<int (juce::Point<float>)> bandHandleAt;
    // The tilt section's help at p.
    std::function<HelpHit (juce::Point<float>)> tilt;
    // A meter zone's rectangle in logical pixels; empty where the look has none.
    std::function<juce::Rectangle<float> (int)> meterZone;
    // The maker's web site, whose domain the wordmark's help names.
    juce::String makerWebAddress;
};
}  // namespace Wembrix::Hushwarden
