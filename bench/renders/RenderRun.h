// Renders one case of the render set through the real processor, in memory: the output, the input
// it was given (for what the processor changed), and digests of the output and of the display feed.
#pragma once

#include "RenderCases.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wembrix::Renders
{
struct Rendered
{
    int channels = 0;
    int samples = 0;  // per channel
    int latency = 0;
    std::vector<float> output;  // channel by channel
    std::vector<float> input;  // the main input, channel by channel
    uint64_t digest = 0;  // of the output's bytes
    uint64_t displayDigest = 0;  // of the display spectra after each new picture row; 0 without
    bool rendered = false;  // false when the processor refused the case's bus layout or state
    std::string problem;  // why not
};

// Renders a case. With `display`, the display feed is computed and folded into displayDigest.
// Sets HOME nowhere: the caller points it at a private folder, so no switch file of the user's
// changes a case.
Rendered renderCase (const Case& c, bool display);

// FNV-1a over bytes, continuing from h.
uint64_t fnv (const void* data, size_t bytes, uint64_t h = 1469598103934665603ull);
}  // namespace Wembrix::Renders
