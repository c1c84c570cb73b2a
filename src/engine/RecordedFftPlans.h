// FFTW plans recorded once for the engine's transform sizes, so that every session uses the same
// fast plans without measuring any.
#pragma once

namespace Wembrix::DSP
{
// FFTW wisdom for single-precision, out-of-place, aligned transforms of 2^11 to 2^15 points:
// forward real-to-complex, and complex-to-real with a destroyed input. Where the library's build
// or the processor cannot run a recorded plan, FFTW estimates one as without it.
const char* recordedFftwPlans() noexcept;
}  // namespace Wembrix::DSP
