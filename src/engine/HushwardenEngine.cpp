// Construction of the engine: initial values and the buffers the 48 kHz sizes need, so that a
// fresh engine is consistent before its first preparation. Transform plans wait for prepare.
#include "engine/HushwardenEngine.h"

#include "engine/EngineMath.h"

namespace Wembrix::DSP
{
HushwardenEngine::HushwardenEngine()
{
    stereoBandWeightLow.fill (1.0f);
    for (auto& mask : bandMasksLow)
        mask.fill (1.0f);
    stereoCutFilterLow.fill (1.0f);
    cutLimitLowBins.fill (maxCutDb);
    keyZoneDb.fill (-300.0f);
    sizeHopBuffers();
}

HushwardenEngine::~HushwardenEngine() = default;

int HushwardenEngine::rateFactor (double rate)
{
    if (! (rate > 0.0))
        rate = 48000.0;
    int factor = 1;
    while (rate / factor >= 56000.0 && factor < 8)
        factor *= 2;
    return factor;
}

// The buffers of the hop procedure for the current sizes: transform work, window, dry rings, the
// pyramid of row smoothing and the per-bin work arrays (zeros; boost starts at 1).
void HushwardenEngine::sizeHopBuffers()
{
    const auto c = (size_t) binCount;
    for (auto& work : fftWork)
        work.assign (2 * (size_t) fftSize, 0.0f);
    for (auto& frame : frameTime)
        frame.assign ((size_t) fftSize, 0.0f);
    window.assign ((size_t) frameSize, 0.0f);
    for (size_t k = 1; k < maxTable.size(); ++k)
        maxTable[k].assign (c, 0.0f);
    for (auto* v : { &localTarget,  &cutFraction, &sharpFraction,  &finalFraction, &fill,           &oldFraction,
                     &newFraction,  &spreadDb,    &spreadWeight,   &spreadPower,   &removedBefore,  &removedAfter,
                     &spreadWidth,  &spreadInvSq, &overallCut,     &matrixGain00,  &matrixGain01,   &matrixGain10,
                     &matrixGain11, &crossPower0, &crossPower1,    &crossReal,     &blockGain00,    &blockGain01,
                     &blockGain10,  &blockGain11, &blockCross0,    &blockCross1,   &blockCrossReal, &blockPowerGain,
                     &framePower,   &rawExcess,   &neighbourExcess })
        v->assign (c, 0.0f);
    for (auto* v : { &argMin, &root, &owner, &leftStop, &rightStop, &firstReach, &lastReach })
        v->assign (c, 0);
    boost.assign (c, 1.0f);
    spreadWidthCache = { -1.0f, 0.0f, 0.0f, 0.0f };
    crossGainsUsed = 0;
    for (auto& ring : dryRing)
        ring.assign ((size_t) frameSize, 0.0f);
}
}  // namespace Wembrix::DSP
