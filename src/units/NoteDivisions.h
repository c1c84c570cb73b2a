// Note divisions of the host tempo for the tempo-synced kinds (DELAY, GATE), and the DELAY time law.
#pragma once

namespace Wembrix::DSP
{
constexpr int noteDivisionCount = 18;

// Length in seconds of division 0..17 (1/16 beat to 8 beats) at a tempo limited to 20..999 BPM;
// any other index counts as one beat.
double noteDivisionSeconds (int index, double bpm) noexcept;

// The division a synced RATE or TIME value selects: int(x 17.999) with x limited to 0..1.
int noteDivisionIndex (float x) noexcept;

// DELAY time in ms: free 20 + 980 x, synced the selected division at the tempo.
double delayTimeMs (float x, bool sync, double bpm) noexcept;
}  // namespace Wembrix::DSP
