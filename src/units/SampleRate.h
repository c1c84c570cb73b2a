// The sample rate the rack and its units work at when a host hands over none.
#pragma once

namespace Wembrix::DSP
{
// The rate itself when above 0, else 48 kHz (also for NaN).
inline double validRate (double fs) noexcept { return fs > 0.0 ? fs : 48000.0; }
}  // namespace Wembrix::DSP
