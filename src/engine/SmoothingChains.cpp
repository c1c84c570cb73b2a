// The reference's backward smoothing across bins, run as several chains side by side with the
// plain pass's result bit for bit.
#include "engine/SmoothingChains.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace Wembrix::DSP
{
namespace
{
// One step of the reference's smoothing across bins.
inline float smoothStep (float b, float value, float w) noexcept { return value + (b - value) * w; }

constexpr int downChains = 4;
}  // namespace

// Each step waits on the one before (three roundings in a row), so the pass as one chain leaves
// most of the machine idle. It runs as four chains side by side instead: the first from the top,
// exactly as the plain pass, and each other one over its own part of the bins, starting
// smoothDownLeadIn bins above it as the plain pass starts at the top. Every step shrinks a
// difference of b by w, so a chain forgets its start: one that arrives at the lowest bin of the part
// above with the very value the plain pass has there computes the plain pass's values below it; one
// that arrives with another value is run again from the plain one. `source` takes a copy of v.
void smoothDown (float* __restrict v, float* __restrict source, int n, float w) noexcept
{
    const int part = (n - smoothDownLeadIn) / downChains;
    if (part < 2 * smoothDownLeadIn)
    {
        float b = n > 0 ? v[n - 1] : 0.0f;
        for (int i = n - 1; i >= 0; --i)
        {
            b = smoothStep (b, v[i], w);
            v[i] = b;
        }
        return;
    }
    std::copy_n (v, n, source);
    // Chain 0 takes bins 3 part .. n - 1; chain j (1 to 3) bins (3 - j) part .. (4 - j) part - 1.
    const std::array<int, downChains> lowest { 3 * part, 2 * part, part, 0 };
    std::array<float, downChains> b {};
    for (size_t j = 0; j < (size_t) downChains; ++j)
        b[j] = source[j == 0 ? n - 1 : (size_t) lowest[j] + part - 1 + smoothDownLeadIn];
    int i0 = n - 1;
    // The lead-in: chain j runs down to the lowest bin of the part above, writing nothing.
    for (int t = smoothDownLeadIn - 1; t >= 0; --t, --i0)
    {
        b[0] = smoothStep (b[0], source[i0], w);
        v[i0] = b[0];
        for (size_t j = 1; j < (size_t) downChains; ++j)
            b[j] = smoothStep (b[j], source[lowest[j - 1] + t], w);
    }
    std::array<float, downChains> arrival = b;
    for (int t = part - 1; t >= 0; --t, --i0)
    {
        b[0] = smoothStep (b[0], source[i0], w);
        v[i0] = b[0];
        for (size_t j = 1; j < (size_t) downChains; ++j)
        {
            const int i = lowest[j] + t;
            b[j] = smoothStep (b[j], source[i], w);
            v[i] = b[j];
        }
    }
    for (; i0 >= lowest[0]; --i0)
    {
        b[0] = smoothStep (b[0], source[i0], w);
        v[i0] = b[0];
    }
    for (size_t j = 1; j < (size_t) downChains; ++j)
    {
        const float exact = v[lowest[j - 1]];
        if (std::bit_cast<uint32_t> (arrival[j]) == std::bit_cast<uint32_t> (exact))
            continue;
        float c = exact;
        for (int i = lowest[j - 1] - 1; i >= lowest[j]; --i)
        {
            c = smoothStep (c, source[i], w);
            v[i] = c;
        }
    }
}
}  // namespace Wembrix::DSP
