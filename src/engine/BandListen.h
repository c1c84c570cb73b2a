// Band solo: filter banks that let only the soloed work bands' regions through, run after the
// rack and the meter. The engine subsystem's entry point as the processor sees it.
#pragma once

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
struct BandSplitFilter
{
    float hz = 0.0f;
    float width = 0.0f;
    int32_t count = 0;
};

struct BandListen
{
    double sampleRate = 48000.0;
    float mix = 0.0f;
    float crossfade = 1.0f;
    std::array<BandSplitFilter, 8> bankA {}, bankB {};
    uint64_t planHash = 0;

    void prepare (double rate);
};
} // namespace Wembrix::DSP
