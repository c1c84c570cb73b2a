// The note division table and the DELAY time law.
#include "units/NoteDivisions.h"

#include "units/UnitMath.h"

namespace Wembrix::DSP
{
namespace
{
// Beats for each division in rising order, with straight, triplet and dotted values interleaved.
// The 18 entries match noteDivisionCount.
constexpr double divisionBeats[noteDivisionCount] = { 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 3.0 / 16, 1.0 / 4,
                                                      1.0 / 3,  3.0 / 8,  1.0 / 2, 2.0 / 3, 3.0 / 4,  1.0,
                                                      4.0 / 3,  3.0 / 2,  2.0,     3.0,     4.0,      8.0 };
}  // namespace

double noteDivisionSeconds (int index, double bpm) noexcept
{
    const double beats = index >= 0 && index < noteDivisionCount ? divisionBeats[index] : 1.0;
    // Example: 3/16 beat at 120 BPM is 0.1875 x 0.5 = 0.09375 s.
    return beats * 60.0 / limit (bpm, 20.0, 999.0);
}

// Scaling by 17.999 lets x = 1 land on 17 rather than 18, while each index takes close to an equal
// share of the range.
int noteDivisionIndex (float x) noexcept { return std::clamp ((int) (clamp01 (x) * 17.999f), 0, 17); }

double delayTimeMs (float x, bool sync, double bpm) noexcept
{
    // Free time runs from 20 ms at x = 0 to 1000 ms at x = 1.
    if (! sync)
        return 20.0 + 980.0 * (double) clamp01 (x);
    return 1000.0 * noteDivisionSeconds (noteDivisionIndex (x), bpm);
}
}  // namespace Wembrix::DSP
