// The reference's smoothing across bins (b = v + (b - v) w, up from bin 0 and back down from the
// top), run in several chains side by side with the plain passes' results bit for bit.
#pragma once

namespace Wembrix::DSP
{
// The upward pass: a = source[0], then for each bin i from 0 up a = source[i] + (a - source[i]) w,
// and out[i] = a - offset. source and out hold n floats and are distinct; 0 <= w < 1.
void smoothUp (const float* source, float* out, int n, float w, float offset) noexcept;

// The downward pass over v in place: b = v[n - 1], then for each bin i from the top down
// b = v[i] + (b - v[i]) w, and v[i] = b. `scratch` holds n floats and is overwritten.
void smoothDown (float* v, float* scratch, int n, float w) noexcept;

// Bins a chain runs before its own part.
inline constexpr int smoothingLeadIn = 96;
}  // namespace Wembrix::DSP
