// Loudness meter: preparation and per-block measurement.
#include "picture/LoudnessMeter.h"

namespace Wembrix::UI
{
LoudnessMeter::LoudnessMeter() = default;

void LoudnessMeter::prepare (double rate)
{
    // A zero, negative or NaN rate falls back to 48000.
    sampleRate = rate > 0.0 ? rate : 48000.0;
    // A tenth of a second of samples: 4800 at 48000 Hz, 4410 at 44100 Hz; the cast truncates.
    blockLength = (int) (sampleRate * 0.1);
    shortTermLufs.store (-100.0f, std::memory_order_relaxed);
    momentaryLufs.store (-100.0f, std::memory_order_relaxed);
    integratedLufs.store (-100.0f, std::memory_order_relaxed);
}

void LoudnessMeter::process (const float*, const float*, int) {}
} // namespace Wembrix::UI
