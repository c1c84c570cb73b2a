// The per-frame targets of the band dots' animation channels (select, hover, press, on, own curve
// and own-curve lead for each work band) and of the header channels no painter steps itself (the
// A/B underline, the duck key with its pulse, the settings gear's ratchet). Run once per paint
// with animation, and with none when the animations snap to rest. Message thread only.
#pragma once

#include "editor/BandGeometry.h"
#include "editor/EditorLayers.h"

#include <functional>

namespace Wembrix::Hushwarden
{
// Who is what this frame, from the bands, the pointer and the drag.
struct BandFocus
{
    int selection = -1;  // s: the dragged band, else the band width-wheeled less than 250 ms ago
    int hovered = -1;
    int focus = -1;  // F
    uint8_t group = 0;  // G (empty below two members)
    uint8_t hold = 0;  // H
};

struct BandFocusInputs
{
    WorkBands8 bands {};
    float width = 1200.0f;
    juce::Point<float> pointer { -1.0f, -1.0f };
    bool overlayOpen = false;
    bool bandDrag = false;  // a work-band drag runs
    uint8_t dragGroup = 0;  // the other bands it moves
    int activeBand = -1;  // the dragged band, else the band width-wheeled less than 250 ms ago
    uint8_t selectionMask = 0;
    int cardBand = -1;
};

BandFocus findBandFocus (const BandFocusInputs& in);

// The selected band and the extra selection, kept to the bands that exist.
uint8_t selectionMaskOf (const EditorState& state, const WorkBands8& bands);

class BandDotChannels
{
public:
    // activeBand: the dragged or width-wheeled band (-1 none); unset, only a band drag counts.
    BandDotChannels (EditorContext& context, std::function<int()> activeBand);

    void update (double now, bool animate);

    BandFocusInputs inputs() const;

private:
    EditorContext& context;
    std::function<int()> activeBand;
    bool settingsKnown = false, settingsWasOpen = false;
    float gearTurn = 0.0f;
};
}  // namespace Wembrix::Hushwarden
