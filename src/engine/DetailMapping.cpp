// SHARPNESS and detection width mappings, and the per-bin neighbourhood tables of row smoothing.
#include "engine/DetailMapping.h"

#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
float detailToWidth (float sharpness)
{
    const float c = limit (sharpness, 0.0f, 1.0f);
    // Width falls from 0.9 at SHARPNESS 0 toward 0.12 at 1, but the floor takes over from about
    // 0.85 on, since (0.9 - 0.237) / 0.78 = 0.85.
    return std::max (0.9f - 0.78f * c, minimumDetectWidth);
}

float widthToDetail (float width)
{
    const float a = limit (width, 0.01f, 0.9f);
    if (a >= minimumDetectWidth)
        return limit ((0.9f - a) / 0.78f, 0.0f, 0.85f);
    return limit (0.85f + 0.15f * std::log (a / minimumDetectWidth) / std::log (0.042194095f), 0.85f, 1.0f);
}

int detailToResolution (float width)
{
    if (width >= minimumDetectWidth)
        return 24;
    // t runs from 0 at width 0.01 to 1 at 0.237, so 21t² + 3 spans 3..24; width 0.1235 gives t =
    // 0.5 and 8.25, rounded to 8.
    const float t = limit ((width - 0.01f) / 0.227f, 0.0f, 1.0f);
    return limit (roundHalfEven (21.0f * t * t + 3.0f), 3, 24);
}

float frequencyPosition (double hz)
{
    // The negated test also sends NaN to -1.
    if (! (hz >= 40.0))
        return -1.0f;
    if (hz < 1000.0)
        return (float) (-std::log2 (1000.0 / hz) / std::log2 (25.0));
    return (float) (std::log2 (std::min (hz, 16000.0) / 1000.0) / std::log2 (16.0));
}

void HushwardenEngine::updateResolution()
{
    const float w = detailToWidth (sharpness);
    // Bins stop at the shortest of the three tables, so every write below stays in range.
    const auto bins =
        (int) std::min ({ (size_t) binCount, medianHalfWidth.size(), wideMedianHalfWidth.size(), maxHalfWidth.size() });
    const int minimum = detailToResolution (w);
    const float tiltHigh = finiteOr (detailTilt, 0.0f);
    const float tiltLow = finiteOr (detailTiltLo, 0.0f);
    const bool tilted = tiltHigh != 0.0f || tiltLow != 0.0f;

    for (int k = 0; k < bins; ++k)
    {
        const auto i = (size_t) k;
        const int spread = (int) (0.12f * (float) k);
        if (! tilted)
        {
            // Untilted, the half-width is k × w capped at 128 and raised to the width's minimum.
            const int b = std::min ((int) ((float) k * w), 128);
            medianHalfWidth[i] = b >= minimum ? b : minimum;
            maxHalfWidth[i] = limit (spread, 3, 32);
        }
        else
        {
            const float p = frequencyPosition ((double) k * sampleRate / fftSize);
            const float t = p < 0.0f ? tiltLow : tiltHigh;
            // g = 2^(-t·p): with tilt 1 at 16 kHz (p = 1) the width halves, and with tilt 1 at 40
            // Hz (p = -1) it doubles.
            const float g = std::exp2 (-limit (t, -1.0f, 1.0f) * p);
            const float o = limit (g * w, 0.01f, 1.8f);
            const int r = detailToResolution (o);
            // A widening g also scales the minimum, for example 24 × 2 = 48.
            const int v = g > 1.0f ? std::min (roundHalfEven ((double) ((float) r * g)), 128) : r;
            const int b = (int) ((float) k * o);
            medianHalfWidth[i] = b >= v ? std::min (b, 128) : v;
            if (o >= minimumDetectWidth)
            {
                maxHalfWidth[i] = limit (spread, 3, 32);
            }
            else
            {
                // Below the floor width, the max half-width shrinks with u toward 1 instead of
                // holding at spread.
                const float u = limit ((o - 0.01f) / 0.227f, 0.0f, 1.0f);
                const int cap = spread < 3 ? 3 : std::min (spread, 32);
                const int n = (int) ((float) cap * u);
                maxHalfWidth[i] = limit (n, 1, cap);
            }
        }
        wideMedianHalfWidth[i] = std::min (4 * medianHalfWidth[i], 256);
    }
    referenceSmoothBins = 3.0f;
    referenceOffsetDb = 4.0f;
    updateWindowRuns();
}
}  // namespace Wembrix::DSP
