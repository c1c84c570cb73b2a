// Where the header bar's elements lie for an editor width: the A/B letters and their copy arrow,
// the "sc" button, the preset arrows and name bar, the freeze and settings buttons, and the area
// of the header's cached layer. Design units are width / 1200 logical pixels; every function
// returns logical pixels and is computed from the width on every call.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
namespace HeaderUnits
{
constexpr float height = 62.0f;  // the band across the top of the editor
constexpr float nameCentreX = 600.0f;  // the name text is centred here
constexpr float nameSize = 16.0f, nameTracking = 3.0f;
constexpr float nameRoom = 296.0f;  // the text box's width
constexpr float markerSide = 6.1f, markerGap = 8.0f;
constexpr float markerRoom = nameRoom - 2.0f * (markerSide + markerGap);  // the name beside the marker
constexpr float letterSize = 14.0f, letterTracking = 2.0f, letterY = 22.0f;
constexpr float scLabelSize = 12.0f, scLabelTracking = 2.0f, scLabelY = 24.0f;

// The press and hover zones.
const juce::Rectangle<float> previousArrow { 406.0f, 12.0f, 28.0f, 36.0f };
const juce::Rectangle<float> nextArrow { 766.0f, 12.0f, 28.0f, 36.0f };
const juce::Rectangle<float> nameBar { 440.0f, 12.0f, 320.0f, 36.0f };
const juce::Rectangle<float> nameText { 452.0f, 12.0f, 296.0f, 36.0f };
const juce::Rectangle<float> abLetters { 112.0f, 14.0f, 86.0f, 34.0f };
// Centred 15 units right of the letter "a" (130 + its width 8.4 + 15 = 153.4).
const juce::Rectangle<float> abCopyArrow { 145.4f, 14.0f, 16.0f, 34.0f };
constexpr float letterBFrom = 161.4f;  // the "b" part of the A/B letters starts here
const juce::Rectangle<float> scButton { 198.0f, 14.0f, 70.0f, 34.0f };
const juce::Rectangle<float> scLamp { 208.0f, 21.0f, 44.0f, 20.0f };
const juce::Rectangle<float> freezeButton { 1076.0f, 14.0f, 44.0f, 34.0f };
const juce::Rectangle<float> settingsButton { 1132.0f, 14.0f, 44.0f, 34.0f };
}  // namespace HeaderUnits

// Press and hover zones of headerRectFor.
enum HeaderZone : int
{
    headerAbLetters = 0,
    headerSettings = 1,
    headerFreeze = 2,
    headerCopyArrow = 3
};

// A rectangle given in design units, in logical pixels for the width.
juce::Rectangle<float> headerUnitsRect (int width, float x, float y, float w, float h);

// The left edge of the letter "a" (0), "b" (1) or the "sc" label (2), and its text width.
float headerTabX (int width, int tab);
float headerTabWidth (int width, int tab);
// From the left edge of "a" to the right edge of "b".
float abTabsWidth (int width);

// Zones 0 A/B letters, 1 settings button, 2 freeze button, 3 copy arrow; empty for other numbers.
juce::Rectangle<float> headerRectFor (int width, int zone);
juce::Rectangle<float> abCopyArrowBounds (int width);
// The parts of the A/B zone that press "a" (left of the copy arrow) and "b" (right of it).
juce::Rectangle<float> abLetterZone (int width, bool letterB);
juce::Rectangle<float> scButtonBounds (int width);
juce::Rectangle<float> scLampBounds (int width);
juce::Rectangle<float> presetArrowBounds (int width, bool next);
juce::Rectangle<float> nameBarBounds (int width);
juce::Rectangle<float> nameTextBox (int width);
// The area of the header's cached layer: the name bar, both arrows, the A/B and "sc" group and
// the settings button, grown by width / 100 on every side and clipped to the header band.
juce::Rectangle<float> headerRects (int width);

// The copy arrow's shaft and chevron, pointing at "b" while A shows and at "a" while B shows.
juce::Path abCopyArrowPath (int width, bool showingB);
// The freeze button's snowflake: six spokes with two side branches each.
juce::Path snowflakePath (int width);
}  // namespace Wembrix::Hushwarden
