// Reading and analysing a slot's history ring.
#include "picture/SlotHistory.h"

#include "shell/FxRack.h"

#include <cmath>

namespace Wembrix::UI
{
bool copySlotHistory (const DSP::FxRack& rack, int slot, float* dst, int n)
{
    // Bounding n by historyLength keeps the copy from wrapping over itself.
    if (slot < 0 || slot >= DSP::rackSlotCount || dst == nullptr || n < 1 || n > DSP::historyLength)
        return false;
    const auto& s = rack.slots[(size_t) slot];
    if (s.kind.load() == DSP::FxRack::EMPTY)
        return false;
    // The mask keeps w and every read index inside the 2048-sample ring. With w 5 and n 10, the
    // first index is (5 - 10 + 2048) & 2047, which is 2043.
    const int w = s.historyWrite.load() & (DSP::historyLength - 1);
    for (int i = 0; i < n; ++i)
        dst[i] = s.history[(size_t) ((w - n + i + DSP::historyLength) & (DSP::historyLength - 1))];
    return true;
}

SlotAnalyser::SlotAnalyser()
{
    // Dividing by 1024 rather than 1023 makes the window periodic: window[0] is 0 and window[512]
    // is 1.
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / 1024.0));
}

bool slotHistoryAdvanced (SlotAnalyser& analyser, const DSP::FxRack& rack, int slot)
{
    const int32_t count = slot >= 0 && slot < DSP::rackSlotCount ? rack.slots[(size_t) slot].historyCount.load() : 0;
    // Any difference counts. Because lastCount starts at 0, the first call with a non-zero count
    // returns true.
    const bool advanced = count != analyser.lastCount;
    analyser.lastCount = count;
    return advanced;
}

bool analyseSlotHistory (SlotAnalyser& analyser, const DSP::FxRack& rack, int slot, float* levels, bool noWindow)
{
    if (levels == nullptr || ! copySlotHistory (rack, slot, analyser.input.data(), (int) analyser.input.size()))
        return false;
    auto& buffer = analyser.transform;
    for (size_t i = 0; i < analyser.input.size(); ++i)
        buffer[i] = noWindow ? analyser.input[i] : analyser.input[i] * analyser.window[i];
    // The second half of the 2048-sample input is zero-padded. The buffer holds 4096 floats
    // because the real-only transform writes complex pairs.
    std::fill (buffer.begin() + (long) analyser.input.size(), buffer.end(), 0.0f);
    analyser.fft.performRealOnlyForwardTransform (buffer.data(), false);
    for (int k = 0; k <= 1024; ++k)
    {
        // Bins 0..1024 sit as interleaved real and imaginary pairs. Bin k lies at k × rate / 2048
        // Hz.
        const float re = buffer[(size_t) (2 * k)], im = buffer[(size_t) (2 * k + 1)];
        const float m = std::sqrt (re * re + im * im);
        // A zero magnitude goes straight to -140, so log10 never sees 0.
        levels[k] = m > 0.0f ? std::max (-140.0f, 20.0f * std::log10 (m)) : -140.0f;
    }
    return true;
}
}  // namespace Wembrix::UI
