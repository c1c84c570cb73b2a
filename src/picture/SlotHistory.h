// The editor's own spectrum of a slot's mono history ring, for the picture when the engine has no
// fresh frames: the history reader, the test whether new samples arrived, and a 2048-point
// transform of the newest 1024 samples in 1025 bins. The ring is read without a lock; a copy may
// straddle one audio block. Message thread.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
class FxRack;
}

namespace Wembrix::UI
{
// The newest n samples of the slot's 2048-sample history in time order: dst[i] = ring[(w - n + i)
// mod 2048], w the write position. False (dst untouched) for a slot outside 0..23, a null dst, n
// outside 1..2048 or an EMPTY slot.
bool copySlotHistory (const DSP::FxRack& rack, int slot, float* dst, int n);

// The editor's analysis object: a 2048-point transform, a periodic Hann window of 1024 points and
// the buffers, and the history counter last seen.
struct SlotAnalyser
{
    SlotAnalyser();

    juce::dsp::FFT fft { 11 };
    std::array<float, 1024> window {}, input {};
    std::array<float, 4096> transform {};
    int32_t lastCount = 0;
};

// True when the slot's count of history samples differs from the one seen at the previous call
// (a slot outside 0..23 reads as 0); remembers the count.
bool slotHistoryAdvanced (SlotAnalyser& analyser, const DSP::FxRack& rack, int slot);

// levels (1025 values) receive the spectrum of the newest 1024 samples, Hann-windowed unless
// noWindow, zero-padded to 2048: 20 log10 of each bin's magnitude (unscaled), floored at -140.
// False, levels untouched, when the history cannot be read.
bool analyseSlotHistory (SlotAnalyser& analyser, const DSP::FxRack& rack, int slot, float* levels, bool noWindow);
}  // namespace Wembrix::UI
