// The reference's backward smoothing across bins (b = v + (b - v) w from the top bin down), which
// runs in several chains side by side and gives the plain pass's result bit for bit.
#pragma once

namespace Wembrix::DSP
{
// The backward pass over v[0..n): b = v[i] + (b - v[i]) w from b = v[n - 1] down to bin 0, written
// back into v. `source` holds at least n floats and is overwritten; 0 <= w < 1.
void smoothDown (float* v, float* source, int n, float w) noexcept;

// Bins a chain runs before its own part.
inline constexpr int smoothDownLeadIn = 96;
}  // namespace Wembrix::DSP
