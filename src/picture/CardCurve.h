// A preset card's band curve on a dot canvas: the band set's response hanging as a curtain of
// cells from a top line, longer where the bands pass more, with a bright cap at its lower end.
#pragma once

#include "engine/WorkBand.h"
#include "look/PixelGrid.h"

namespace Wembrix::UI
{
struct CardCurve
{
    float left = 0.0f, right = 0.0f;  // editor pixels spanning 40 Hz to 16 kHz
    const DSP::WorkBand* bands = nullptr;  // eight bands
    float unit = 1.0f;  // one design unit in editor pixels
    float top = 0.0f;  // editor pixels
    float low = 0.08f, high = 0.58f;  // cell values at the top and toward the lower end
    float cap = 3.0f;  // design units of full brightness at the lower end
    int layer = 0;
};

// Raises the curtain's cells on card.layer for every canvas column whose centre lies in [x0, x1).
void paintCardCurve (PixelGrid& grid, float x0, float x1, const CardCurve& card);
}  // namespace Wembrix::UI
