// The pixel grid's per-row passes: plain loops and their SSE2 forms (pure selections, no arithmetic,
// so the bytes cannot differ).
#include "look/PixelGridRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Wembrix::UI::GridRows
{
void lightRowPlain (int n, const float* __restrict values, const float* __restrict thresholds, Rgb colour,
                    const LightTargets& row)
{
    uint32_t* __restrict owned = row.owned;
    float* __restrict red = row.red;
    float* __restrict green = row.green;
    float* __restrict blue = row.blue;
    float* __restrict baseRed = row.baseRed;
    float* __restrict baseGreen = row.baseGreen;
    float* __restrict baseBlue = row.baseBlue;
    for (int x = 0; x < n; ++x)
    {
        const bool lights = values[x] > thresholds[x];
        owned[x] = lights ? 1u : owned[x];
        red[x] = lights ? 0.0f : red[x];
        green[x] = lights ? 0.0f : green[x];
        blue[x] = lights ? 0.0f : blue[x];
        baseRed[x] = lights ? colour.red : baseRed[x];
        baseGreen[x] = lights ? colour.green : baseGreen[x];
        baseBlue[x] = lights ? colour.blue : baseBlue[x];
    }
}

void markSolidPlain (int n, const uint32_t* __restrict owned, uint8_t* __restrict solid)
{
    for (int x = 0; x < n; ++x)
        solid[x] = owned[x] != 0 ? 1 : 0;
}

#if defined(__SSE2__)
namespace
{
// mask ? on : off, per lane.
__m128 select (__m128 mask, __m128 on, __m128 off)
{
    return _mm_or_ps (_mm_and_ps (mask, on), _mm_andnot_ps (mask, off));
}

void lightFour (__m128 lights, float* plane) { _mm_storeu_ps (plane, _mm_andnot_ps (lights, _mm_loadu_ps (plane))); }

void baseFour (__m128 lights, __m128 colour, float* plane)
{
    _mm_storeu_ps (plane, select (lights, colour, _mm_loadu_ps (plane)));
}
}  // namespace

// The dither makes the lit test true for about every other cell, so the plain loop's branches
// (the compiler keeps them to spare the stores) are mispredicted half of the time.
void lightRow (int n, const float* values, const float* thresholds, Rgb colour, const LightTargets& row)
{
    const __m128 red = _mm_set1_ps (colour.red), green = _mm_set1_ps (colour.green), blue = _mm_set1_ps (colour.blue);
    const __m128i one = _mm_set1_epi32 (1);
    int x = 0;
    for (; x + 4 <= n; x += 4)
    {
        // Ordered compare: false for NaN, as the plain test.
        const __m128 lights = _mm_cmpgt_ps (_mm_loadu_ps (values + x), _mm_loadu_ps (thresholds + x));
        const __m128i mask = _mm_castps_si128 (lights);
        auto* const owned = reinterpret_cast<__m128i*> (row.owned + x);
        _mm_storeu_si128 (owned,
                          _mm_or_si128 (_mm_and_si128 (mask, one), _mm_andnot_si128 (mask, _mm_loadu_si128 (owned))));
        lightFour (lights, row.red + x);
        lightFour (lights, row.green + x);
        lightFour (lights, row.blue + x);
        baseFour (lights, red, row.baseRed + x);
        baseFour (lights, green, row.baseGreen + x);
        baseFour (lights, blue, row.baseBlue + x);
    }
    const LightTargets rest { row.owned + x,   row.red + x,       row.green + x,   row.blue + x,
                              row.baseRed + x, row.baseGreen + x, row.baseBlue + x };
    lightRowPlain (n - x, values + x, thresholds + x, colour, rest);
}

void markSolid (int n, const uint32_t* owned, uint8_t* solid)
{
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8 (1);
    int x = 0;
    for (; x + 16 <= n; x += 16)
    {
        const auto* const source = reinterpret_cast<const __m128i*> (owned + x);
        // Each lane 0 or -1 after the compare, so the saturating packs keep them.
        const __m128i free0 = _mm_cmpeq_epi32 (_mm_loadu_si128 (source), zero);
        const __m128i free1 = _mm_cmpeq_epi32 (_mm_loadu_si128 (source + 1), zero);
        const __m128i free2 = _mm_cmpeq_epi32 (_mm_loadu_si128 (source + 2), zero);
        const __m128i free3 = _mm_cmpeq_epi32 (_mm_loadu_si128 (source + 3), zero);
        const __m128i free = _mm_packs_epi16 (_mm_packs_epi32 (free0, free1), _mm_packs_epi32 (free2, free3));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (solid + x), _mm_andnot_si128 (free, one));
    }
    markSolidPlain (n - x, owned + x, solid + x);
}
#else
void lightRow (int n, const float* values, const float* thresholds, Rgb colour, const LightTargets& row)
{
    lightRowPlain (n, values, thresholds, colour, row);
}

void markSolid (int n, const uint32_t* owned, uint8_t* solid) { markSolidPlain (n, owned, solid); }
#endif
}  // namespace Wembrix::UI::GridRows
