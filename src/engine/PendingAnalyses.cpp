// Entries of the hop for the sidechain key analysis and for peak tracking. Neither is built yet:
// the key path of a hop stays off (no ducking, no unmasking), and with ridge tracking on the
// track strengths stay as they are (zero), so the ridge cut rests on this hop's excess alone.
#include "engine/HushwardenEngine.h"

namespace Wembrix::DSP
{
void HushwardenEngine::selectKeyPath()
{
    unmaskActive = 0;
    duckActive = 0;
}

void HushwardenEngine::keyStatistics (Detector&, int) {}

void HushwardenEngine::detectPeaks (Detector&, float) {}
} // namespace Wembrix::DSP
