// The single-precision dot products of the BOOMRIG code: one for any length (the shapers' filters)
// and one over whole groups of 16 (the rate bridge's padded polyphase rows).
#pragma once

namespace Wembrix::DSP
{
// Sum of a[i] b[i] for i < n, in single precision; 0 for n <= 0.
float dotProduct (const float* a, const float* b, int n) noexcept;

// The same for n a multiple of 16: 16 partial sums, added at the end.
float sumProducts (const float* a, const float* b, int n) noexcept;
}  // namespace Wembrix::DSP
