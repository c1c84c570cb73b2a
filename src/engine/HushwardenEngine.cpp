// Engine sizes and preparation.
#include "engine/HushwardenEngine.h"

namespace Wembrix::DSP
{
int HushwardenEngine::rateFactor (double rate)
{
    if (! (rate > 0.0))
        rate = 48000.0;
    int k = 1;
    while (rate / k >= 56000.0 && k < 8)
        k *= 2;
    return k;
}

void HushwardenEngine::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    resolutionFactor = highResolution ? 2 : 1;
    sizeScale = resolutionFactor * rateFactor (sampleRate);
    frameSize = 1024 * sizeScale;
    fftSize = 2048 * sizeScale;
    hopSize = frameSize / 4;
    reset();
}

void HushwardenEngine::reset() {}
} // namespace Wembrix::DSP
