// The editor's view state of work-band editing beyond the selection and the input's state: the
// band card's hover, drag and placement, and the placement highlight. Message thread only.
#pragma once

#include <cstdint>

namespace Wembrix::Hushwarden
{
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

struct BandUiState
{
    int32_t hoveredCardField = -1;
    CardDragState cardDrag;
    CardPlacement cardPlacement;
};
}  // namespace Wembrix::Hushwarden
