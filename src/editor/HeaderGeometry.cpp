// The header bar's geometry.
#include "editor/HeaderGeometry.h"

#include "look/SkinText.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The scale from design units to logical pixels. A 1200-pixel editor gives 1.0 and a 600-pixel one
// gives 0.5, and every design coordinate below is multiplied by it. A width of 0 gives 0, which
// collapses every rectangle onto the origin.
float unitOf (int width) { return (float) width / 1200.0f; }

// In design units: the left edge of "a", the gap between "a" and "b" that holds the copy arrow,
// and the centre the "sc" label is placed on.
constexpr float letterA = 130.0f, letterGap = 30.0f, scLabelCentre = 230.0f;
// The top and height shared by the A/B tab group, the copy arrow's box and the group rectangle in
// headerRects.
constexpr float tabsTop = 14.0f, tabsHeight = 34.0f;
// The snowflake's centre is the freeze button's centre (1076 + 44 / 2 = 1098, 14 + 34 / 2 = 31).
constexpr float flakeX = 1098.0f, flakeY = 31.0f, flakeRadius = 9.0f;

// Text widths in design units.
float letterWidth() { return UI::textWidth ("a", HeaderUnits::letterSize, HeaderUnits::letterTracking); }
// Measured at the label's design size and tracking, so the result is in design units and is scaled
// to pixels only by the callers.
float scLabelWidth() { return UI::textWidth ("sc", HeaderUnits::scLabelSize, HeaderUnits::scLabelTracking); }
// Halfway across the gap after "a". If "a" measures 8.4 units, this is 130 + 8.4 + 15 = 153.4.
float copyArrowCentre() { return letterA + letterWidth() + letterGap / 2.0f; }
}  // namespace

// Forwards a HeaderUnits rectangle's four fields to headerUnitsRect.
static juce::Rectangle<float> inPixels (int width, juce::Rectangle<float> units)
{
    return headerUnitsRect (width, units.getX(), units.getY(), units.getWidth(), units.getHeight());
}

// Position and size are scaled by the same factor, so the previous arrow's x of 406 becomes 203
// pixels at width 600.
juce::Rectangle<float> headerUnitsRect (int width, float x, float y, float w, float h)
{
    const float u = unitOf (width);
    return { x * u, y * u, w * u, h * u };
}

// Tab 1 starts after the measured "a" plus the gap. Tab 2 centres the "sc" label on scLabelCentre
// by stepping back half its measured width. Any other tab number returns 0.
float headerTabX (int width, int tab)
{
    switch (tab)
    {
        case 0: return letterA * unitOf (width);
        case 1: return (letterA + letterWidth() + letterGap) * unitOf (width);
        case 2: return (scLabelCentre - scLabelWidth() / 2.0f) * unitOf (width);
        default: return 0.0f;
    }
}

// Both letters use the measured width of "a", which matches the tab 1 offset in headerTabX. Tab 2
// uses the "sc" label's width, and any other number gives 0.
float headerTabWidth (int width, int tab)
{
    if (tab == 0 || tab == 1)
        return letterWidth() * unitOf (width);
    return tab == 2 ? scLabelWidth() * unitOf (width) : 0.0f;
}

// Two letter widths plus the gap, equal to headerTabX (1) + headerTabWidth (1) − headerTabX (0).
float abTabsWidth (int width) { return (2.0f * letterWidth() + letterGap) * unitOf (width); }

// A 16-unit box centred on the computed arrow centre and spanning the tabs' full height. Its edges
// are where abLetterZone splits the A/B zone.
juce::Rectangle<float> abCopyArrowBounds (int width)
{
    return headerUnitsRect (width, copyArrowCentre() - 8.0f, tabsTop, 16.0f, tabsHeight);
}

// Zone numbers follow HeaderZone. Any other number yields an empty rectangle, which contains no
// point, so hover and press tests on it never match.
juce::Rectangle<float> headerRectFor (int width, int zone)
{
    switch (zone)
    {
        case headerAbLetters: return inPixels (width, HeaderUnits::abLetters);
        case headerSettings: return inPixels (width, HeaderUnits::settingsButton);
        case headerFreeze: return inPixels (width, HeaderUnits::freezeButton);
        case headerCopyArrow: return abCopyArrowBounds (width);
        default: return {};
    }
}

// "a" ends where the arrow box starts and "b" starts where it ends. The arrow's strip therefore
// presses neither letter.
juce::Rectangle<float> abLetterZone (int width, bool letterB)
{
    const auto zone = headerRectFor (width, headerAbLetters);
    const auto arrow = abCopyArrowBounds (width);
    return letterB ? zone.withLeft (arrow.getRight()) : zone.withRight (arrow.getX());
}

juce::Rectangle<float> scButtonBounds (int width) { return inPixels (width, HeaderUnits::scButton); }

juce::Rectangle<float> scLampBounds (int width) { return inPixels (width, HeaderUnits::scLamp); }

juce::Rectangle<float> presetArrowBounds (int width, bool next)
{
    return inPixels (width, next ? HeaderUnits::nextArrow : HeaderUnits::previousArrow);
}

juce::Rectangle<float> nameBarBounds (int width) { return inPixels (width, HeaderUnits::nameBar); }

juce::Rectangle<float> nameTextBox (int width) { return inPixels (width, HeaderUnits::nameText); }

// The group spans 112..268 units, from the A/B zone's left edge to the "sc" button's right edge
// (198 + 70). The union is grown on every side, and the intersection with the 62-unit band keeps
// the grown area from leaving the header.
juce::Rectangle<float> headerRects (int width)
{
    const auto group = headerUnitsRect (width, 112.0f, tabsTop, 156.0f, tabsHeight);
    const auto all = nameBarBounds (width)
                         .getUnion (presetArrowBounds (width, false))
                         .getUnion (presetArrowBounds (width, true))
                         .getUnion (group)
                         .getUnion (headerRectFor (width, headerSettings));
    // The growth is 1 % of the width: 12 pixels at width 1200.
    const float c = (float) width / 100.0f;
    const juce::Rectangle<float> band (0.0f, 0.0f, (float) width, HeaderUnits::height * unitOf (width));
    return all.expanded (c).getIntersection (band);
}

// With d = 1 the shaft runs from x − 6 to x + 6 and the chevron tip sits at x + 6, pointing right
// at "b". With d = −1 the shape is mirrored and points left at "a". The shaft lies at y 30 and the
// chevron spans y 26 to 34.
juce::Path abCopyArrowPath (int width, bool showingB)
{
    const float u = unitOf (width);
    const float d = showingB ? -1.0f : 1.0f;
    const float x = copyArrowCentre();
    juce::Path p;
    p.startNewSubPath ((x - 6.0f * d) * u, 30.0f * u);
    p.lineTo ((x + 6.0f * d) * u, 30.0f * u);
    p.startNewSubPath ((x + 2.0f * d) * u, 26.0f * u);
    p.lineTo ((x + 6.0f * d) * u, 30.0f * u);
    p.lineTo ((x + 2.0f * d) * u, 34.0f * u);
    return p;
}

// Each spoke runs from the centre out to r. At 58 % of r, two branches 34 % of r long leave the
// spoke 42° to either side.
juce::Path snowflakePath (int width)
{
    const float u = unitOf (width);
    const float cx = flakeX * u, cy = flakeY * u, r = flakeRadius * u;
    const float branchAt = 0.58f * r, branch = 0.34f * r;
    const float spread = juce::degreesToRadians (42.0f);
    juce::Path p;
    // The spokes sit at multiples of 60°, so spoke 0 points straight up and spoke 3 straight down.
    for (int spoke = 0; spoke < 6; ++spoke)
    {
        // Angle from straight up, clockwise.
        const float a = (float) spoke * juce::MathConstants<float>::pi / 3.0f;
        // sin gives the x step and minus cos the y step, because screen y grows downward; an angle
        // of 0 therefore points up.
        const auto along = [&] (float angle, float distance, float fromX, float fromY)
        { return juce::Point<float> (fromX + distance * std::sin (angle), fromY - distance * std::cos (angle)); };
        const auto tip = along (a, r, cx, cy);
        p.startNewSubPath (cx, cy);
        p.lineTo (tip);
        const auto fork = along (a, branchAt, cx, cy);
        for (const float side : { -spread, spread })
        {
            // Each branch is its own subpath starting at the fork, so the path is made of separate
            // open segments.
            p.startNewSubPath (fork);
            p.lineTo (along (a + side, branch, fork.x, fork.y));
        }
    }
    return p;
}
}  // namespace Wembrix::Hushwarden
