// Where every part of the control strip lies at one editor width: the three panels, the extra
// row and its columns, each control's hit rectangle, the knob dials and texts, the dividers; which
// control lies under a point; and the small strip geometry the picture keeps its labels out of.
// Logical pixels of the editor throughout; a plain value, rebuilt whenever it is needed.
#pragma once

#include "look/StripControls.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Wembrix::UI
{
struct StripPanelLayout
{
    using Rect = juce::Rectangle<float>;
    using Point = juce::Point<float>;

    float unit = 1.0f;  // editor width / 100
    bool expanded = false;
    Rect bounds;
    std::array<Rect, 3> panels;
    Rect extraRow;
    // Hit rectangles by StripControlId; max cut, TIME & LIMITS's row controls 15..17 stay empty.
    std::array<Rect, stripControlCount> controls;
    // The three big knobs in the order AMOUNT, SHARPNESS, SENSITIVITY (controls 5, 6, 7).
    std::array<Rect, 3> dials;
    std::array<float, 3> dialRadii {};
    std::array<Point, 3> captionPositions, valuePositions;
    std::array<float, 2> panelDividers {};
    Rect title;  // where "time & limits" stands in panel 3
    std::array<float, 5> rowDividers {};
    // Column k of the extra row runs from stop k to stop k + 1.
    std::array<float, 7> stops {};

    static StripPanelLayout build (int width, bool expanded);

    // Half-open tests: a point on a right or bottom edge is outside.
    bool contains (Point p) const;
    // The control under p, or -1.
    int controlAt (Point p) const;

    const Rect& control (int id) const { return controls[(size_t) id]; }
    float designUnit() const { return unit / 12.0f; }
};

// x, y, width, height half-open.
bool containsHalfOpen (juce::Rectangle<float> r, juce::Point<float> p);

// The x (logical pixels) where tilt pair k (0 level .. 3 release) starts in the extra row.
float tiltColumnX (const StripPanelLayout& layout, int pair);
// The handle box of tilt slope i (0..7), as hit-tested; empty when the row is.
juce::Rectangle<float> tiltSlopeBox (const StripPanelLayout& layout, int slope);
// The drawn box of tilt slope i, 26 x 18 design units inside its handle box.
juce::Rectangle<float> tiltSlopeDrawBox (const StripPanelLayout& layout, int slope);
// The first tilt slope whose handle box holds p, or -1 (always -1 with an empty row).
int tiltSlopeHit (const StripPanelLayout& layout, juce::Point<float> p);

namespace ControlStrip
{
// A compact strip whose band the picture painter keeps its labels out of.
struct Geometry
{
    float unit = 1.0f;
    float a = 1.0f, b = 0.0f;  // openness, 0..1
    bool anchoredAtBottom = true;
    juce::Rectangle<float> band;

    static Geometry compute (float x, float y, float width, float unit, float a, float b, bool anchoredAtBottom,
                             float growth);
};
}  // namespace ControlStrip
}  // namespace Wembrix::UI
