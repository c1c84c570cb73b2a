// The editor's view state of work-band editing beyond the selection: the band menu, the band
// card's hover, drag and placement, a band drag's start values and rubber band, and the placement
// highlight. Message thread only.
#pragma once

#include "engine/WorkBand.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace Wembrix::Hushwarden
{
struct BandMenuState
{
    int32_t band = -1;  // the band whose menu is open, -1 closed
    int32_t hoverItem = -1;  // the menu item under the pointer
    juce::Point<float> anchor;  // the menu opens 0.9 c right of and below it
    double closedAt = -1e9;  // when a press last closed it (high-resolution ms)
};

// A value drag on the band card: the field (2 frequency, 3 amount, 4 width) and the band's values
// when it began.
struct CardDragState
{
    int32_t field = -1;
    float startHz = 0.0f, startDb = 0.0f, startWidth = 0.0f;
};

// For which card band and editor width the card's side was last decided, and that side; and the
// card band of the previous frame (-1 none).
struct CardPlacement
{
    int32_t band = -1;
    int32_t width = 0;
    bool valid = false;
    bool above = false;
    int32_t lastFrameBand = -1;
};

// A drag of bands in the picture: every dragged band's frequency and height at the press, whether
// the drag has chosen its axis; a selection rectangle and the selection it started from.
struct BandDragState
{
    std::array<float, DSP::workBandCount> startHz {}, startDb {};
    bool axisDecided = false;
    juce::Rectangle<float> rubber;
    uint8_t rubberBaseMask = 0;
};

struct BandUiState
{
    BandMenuState menu;
    int32_t hoveredCardField = -1;
    CardDragState cardDrag;
    CardPlacement cardPlacement;
    BandDragState drag;
    double placedUntil = -1.0;  // the placed band's highlight ends (UI clock)
};
}  // namespace Wembrix::Hushwarden
