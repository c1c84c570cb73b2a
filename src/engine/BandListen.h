// Band solo: filter banks that let only the soloed work bands' regions through, run after the
// rack and the meter, with 25 ms crossfades when solo starts or stops and when regions regroup.
#pragma once

#include "engine/BandSplitFilter.h"
#include "engine/WorkBand.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Wembrix::DSP
{
using WorkBands = std::array<WorkBand, workBandCount>;

// The filters of one plan: one record per region, the first `count` in use.
struct BandListenBank
{
    std::array<BandSplitFilter, 8> filters {};
    int32_t count = 0;

    // The sum of the regions' outputs for one sample of channel c.
    double process (int c, double x) noexcept
    {
        if (count == 1)
            return filters[0].process (c, x);
        double y = 0.0;
        for (int r = 0; r < count; ++r)
            y += filters[static_cast<std::size_t> (r)].process (c, x);
        return y;
    }
};

// Audio thread only, after prepare; owns no heap memory, so nothing here allocates.
struct BandListen
{
    double sampleRate = 48000.0;
    float mix = 0.0f;  // solo amount: 0 = the input passes, 1 = only the filtered signal
    float crossfade = 1.0f;  // from oldBank (0) to bank (1)
    BandListenBank bank {};
    BandListenBank oldBank {};
    uint64_t planHash = 0;  // grouping of the current plan; 0 = none

    // Starts from silence at the given rate (48000 when it is not above 0).
    void prepare (double rate) noexcept;
    void reset() noexcept;

    // Replaces the block, in place, by what the soloed bands (mask bits of present bands) cover.
    // channels[1] may be null; only the first min(channelCount, 2) channels are touched. With
    // active false (slot bypassed) the solo fades out. Non-finite input samples are taken as
    // silence while solo runs, so the filter states stay finite.
    void process (const std::array<float*, 2>& channels, int channelCount, int numSamples, const WorkBands& bands,
                  int32_t mask, bool active) noexcept;
};

// Groups the soloed bands into regions and (re)designs the current bank's filters for them.
void planWorkBandSplits (BandListen& listen, const WorkBands& bands, int32_t mask) noexcept;
}  // namespace Wembrix::DSP
