// The meter's span loop. Left and right run the same operations in the same order, so on SSE2 they
// share one register as its two lanes and every reading keeps the bits of the one-lane loop; the
// loop is bound by the filters' dependency chain, which the two lanes then walk together.
#include "shell/LoudnessSpan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Wembrix::UI
{
namespace
{
// Takes one sample into the measurement. A NaN or infinite sample measures as silence and stays
// out of the peak maxima; an infinite one is still reported as over full scale.
double admit (float x, float& maximum, bool& over) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude <= std::numeric_limits<float>::max())
    {
        maximum = std::max (maximum, magnitude);
        return x;
    }
    over = over || std::isinf (x);
    return 0.0;
}

template <bool stereo>
double measureScalar (LoudnessMeter& m, const float* left, const float* right, int count, double sum,
                      SpanPeaks& p) noexcept
{
    const double c = m.followerCoeff;
    double msLeft = m.meanSquareLeft, msRight = m.meanSquareRight;
    KWeightingStage shelfL = m.shelfLeft, highL = m.highPassLeft, shelfR = m.shelfRight, highR = m.highPassRight;
    for (int j = 0; j < count; ++j)
    {
        const double l = admit (left[j], p.maxLeft, p.overLeft);
        const double r = stereo ? admit (right[j], p.maxRight, p.overRight) : 0.0;

        msLeft += (l * l - msLeft) * c;
        msRight += (r * r - msRight) * c;

        const double wl = highL.process (shelfL.process (l));
        double power = wl * wl;
        if constexpr (stereo)
        {
            const double wr = highR.process (shelfR.process (r));
            power += wr * wr;
        }
        sum += power;
    }
    m.meanSquareLeft = msLeft;
    m.meanSquareRight = msRight;
    m.shelfLeft = shelfL;
    m.highPassLeft = highL;
    m.shelfRight = shelfR;
    m.highPassRight = highR;
    return sum;
}

#if defined(__SSE2__)
// One K-weighting stage for both channels: lane 0 left, lane 1 right.
struct StagePair
{
    __m128d b0, b1, b2, a1, a2, z1, z2;

    StagePair (const KWeightingStage& l, const KWeightingStage& r) noexcept
        : b0 (_mm_set_pd (r.b0, l.b0)),
          b1 (_mm_set_pd (r.b1, l.b1)),
          b2 (_mm_set_pd (r.b2, l.b2)),
          a1 (_mm_set_pd (r.a1, l.a1)),
          a2 (_mm_set_pd (r.a2, l.a2)),
          z1 (_mm_set_pd (r.z1, l.z1)),
          z2 (_mm_set_pd (r.z2, l.z2))
    {
    }

    // KWeightingStage::process, term for term.
    __m128d process (__m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        return y;
    }

    void storeState (KWeightingStage& l, KWeightingStage& r) const noexcept
    {
        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
    }
};

// One channel runs in lane 0; lane 1 takes silence into the right follower (as the one-lane loop
// does) and into filters that start at rest, stay at exactly zero and are never stored.
template <bool stereo>
double measurePair (LoudnessMeter& m, const float* left, const float* right, int count, double sum,
                    SpanPeaks& p) noexcept
{
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 top = _mm_set1_ps (std::numeric_limits<float>::max());
    const __m128 infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
    const __m128d c = _mm_set1_pd (m.followerCoeff);
    __m128d ms = _mm_set_pd (m.meanSquareRight, m.meanSquareLeft);
    KWeightingStage restShelf = m.shelfLeft, restHigh = m.highPassLeft;
    restShelf.z1 = restShelf.z2 = restHigh.z1 = restHigh.z2 = 0.0;
    StagePair shelf (m.shelfLeft, stereo ? m.shelfRight : restShelf);
    StagePair high (m.highPassLeft, stereo ? m.highPassRight : restHigh);
    __m128 maxima = _mm_setzero_ps(), over = _mm_setzero_ps();
    __m128d total = _mm_set_sd (sum);

    for (int j = 0; j < count; ++j)
    {
        const __m128 x = stereo ? _mm_unpacklo_ps (_mm_load_ss (left + j), _mm_load_ss (right + j))
                                : _mm_load_ss (left + j);
        const __m128 magnitude = _mm_and_ps (x, absMask);
        // NaN compares false and infinity is above the largest float: both measure as +0.
        const __m128 admitted = _mm_cmple_ps (magnitude, top);
        maxima = _mm_max_ps (maxima, _mm_and_ps (magnitude, admitted));
        over = _mm_or_ps (over, _mm_cmpeq_ps (magnitude, infinity));
        const __m128d v = _mm_cvtps_pd (_mm_and_ps (x, admitted));

        ms = _mm_add_pd (ms, _mm_mul_pd (_mm_sub_pd (_mm_mul_pd (v, v), ms), c));

        const __m128d w = high.process (shelf.process (v));
        const __m128d power = _mm_mul_pd (w, w);
        if constexpr (stereo)
            total = _mm_add_sd (total, _mm_add_sd (power, _mm_unpackhi_pd (power, power)));
        else
            total = _mm_add_sd (total, power);
    }

    _mm_storel_pd (&m.meanSquareLeft, ms);
    _mm_storeh_pd (&m.meanSquareRight, ms);
    shelf.storeState (m.shelfLeft, stereo ? m.shelfRight : restShelf);
    high.storeState (m.highPassLeft, stereo ? m.highPassRight : restHigh);
    alignas (16) float peak[4];
    _mm_store_ps (peak, maxima);
    const int overMask = _mm_movemask_ps (over);
    p.maxLeft = std::max (p.maxLeft, peak[0]);
    p.overLeft = p.overLeft || (overMask & 1) != 0;
    if constexpr (stereo)
    {
        p.maxRight = std::max (p.maxRight, peak[1]);
        p.overRight = p.overRight || (overMask & 2) != 0;
    }
    return _mm_cvtsd_f64 (total);
}
#endif
}  // namespace

double measureSpan (LoudnessMeter& meter, const float* left, const float* right, int count, double sum,
                    SpanPeaks& peaks) noexcept
{
#if defined(__SSE2__)
    return right != nullptr ? measurePair<true> (meter, left, right, count, sum, peaks)
                            : measurePair<false> (meter, left, right, count, sum, peaks);
#else
    return measureSpanOneLane (meter, left, right, count, sum, peaks);
#endif
}

double measureSpanOneLane (LoudnessMeter& meter, const float* left, const float* right, int count, double sum,
                           SpanPeaks& peaks) noexcept
{
    return right != nullptr ? measureScalar<true> (meter, left, right, count, sum, peaks)
                            : measureScalar<false> (meter, left, right, count, sum, peaks);
}
}  // namespace Wembrix::UI
