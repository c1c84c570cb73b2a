// The reference's smoothing passes across bins, run as several chains side by side with the plain
// passes' results bit for bit.
#include "engine/SmoothingChains.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace Wembrix::DSP
{
namespace
{
constexpr int chains = 4;

inline float smoothStep (float a, float value, float w) noexcept { return value + (a - value) * w; }

// One smoothing pass over source, visited in the order at (0), at (1), ..., at (n - 1), each
// state handed to store (index, state). Each step waits on the one before (three roundings in a
// row), so the pass as one chain leaves most of the machine idle. It runs as four chains side by
// side instead: the first from the pass's start, exactly as the plain pass, and each other one
// over its own part, starting smoothingLeadIn bins before it as the plain pass starts. Every step
// shrinks a difference of the state by w, so a chain forgets its start: one that arrives at the end
// of the part before it with the very state the plain pass has there computes the plain pass's
// states from there on; one that arrives with another state is run again from the plain one. Where
// the stored values are the states themselves (`states`, else null), that run stops at the first
// state equal to the chain's own: the chain's states from there on are the plain ones.
template <typename At, typename Store>
void chainedPass (const float* __restrict source, int n, float w, At at, Store store, const float* states) noexcept
{
    const int part = (n - smoothingLeadIn) / chains;
    if (part < 2 * smoothingLeadIn)
    {
        float a = n > 0 ? source[at (0)] : 0.0f;
        for (int p = 0; p < n; ++p)
        {
            a = smoothStep (a, source[at (p)], w);
            store (at (p), a);
        }
        return;
    }
    // Chain 0 takes positions 0 .. first - 1 (its lead-in is the pass's own start); chain j takes
    // begin[j] .. begin[j] + part - 1.
    const int first = n - (chains - 1) * part;
    std::array<int, chains> begin {};
    std::array<float, chains> a {};
    a[0] = source[at (0)];
    for (size_t j = 1; j < (size_t) chains; ++j)
    {
        begin[j] = first + ((int) j - 1) * part;
        a[j] = source[at (begin[j] - smoothingLeadIn)];
    }
    int p0 = 0;
    for (int t = 0; t < smoothingLeadIn; ++t, ++p0)
    {
        a[0] = smoothStep (a[0], source[at (p0)], w);
        store (at (p0), a[0]);
        for (size_t j = 1; j < (size_t) chains; ++j)
            a[j] = smoothStep (a[j], source[at (begin[j] - smoothingLeadIn + t)], w);
    }
    const auto arrival = a;
    for (int t = 0; t < part; ++t, ++p0)
    {
        a[0] = smoothStep (a[0], source[at (p0)], w);
        store (at (p0), a[0]);
        for (size_t j = 1; j < (size_t) chains; ++j)
        {
            const int i = at (begin[j] + t);
            a[j] = smoothStep (a[j], source[i], w);
            store (i, a[j]);
        }
    }
    for (; p0 < first; ++p0)
    {
        a[0] = smoothStep (a[0], source[at (p0)], w);
        store (at (p0), a[0]);
    }
    for (size_t j = 1; j < (size_t) chains; ++j)
    {
        if (std::bit_cast<uint32_t> (arrival[j]) == std::bit_cast<uint32_t> (a[j - 1]))
            continue;
        float c = a[j - 1];
        int p = begin[j];
        for (; p < begin[j] + part; ++p)
        {
            c = smoothStep (c, source[at (p)], w);
            if (states != nullptr && std::bit_cast<uint32_t> (c) == std::bit_cast<uint32_t> (states[at (p)]))
                break;
            store (at (p), c);
        }
        if (p == begin[j] + part)
            a[j] = c;
    }
}
}  // namespace

void smoothUp (const float* __restrict source, float* __restrict out, int n, float w, float offset) noexcept
{
    chainedPass (
        source, n, w, [] (int p) { return p; }, [out, offset] (int i, float a) { out[i] = a - offset; }, nullptr);
}

void smoothDown (float* __restrict v, float* __restrict scratch, int n, float w) noexcept
{
    std::copy_n (v, n, scratch);
    chainedPass (
        scratch, n, w, [n] (int p) { return n - 1 - p; }, [v] (int i, float b) { v[i] = b; }, v);
}
}  // namespace Wembrix::DSP
