// The loudness meter's per-sample work over a span that stays inside one 100 ms block: admission,
// the RMS followers, the K-weighting and the block's power sum, with the span's peaks.
#pragma once

#include "shell/LoudnessMeter.h"

namespace Wembrix::UI
{
// The span's largest admitted magnitudes and whether an infinity came by, per channel.
struct SpanPeaks
{
    float maxLeft = 0.0f, maxRight = 0.0f;
    bool overLeft = false, overRight = false;
};

// Runs count samples (right null for one channel) through the meter's followers and filters and
// returns sum with each sample's weighted power added in turn; raises peaks. Writes the state back.
double measureSpan (LoudnessMeter& meter, const float* left, const float* right, int count, double sum,
                    SpanPeaks& peaks) noexcept;
// The same, one sample and one channel at a time: what measureSpan runs where SSE2 is missing.
double measureSpanOneLane (LoudnessMeter& meter, const float* left, const float* right, int count, double sum,
                           SpanPeaks& peaks) noexcept;
}  // namespace Wembrix::UI
