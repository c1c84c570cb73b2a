// DELAY: a stereo feedback delay of 10 ms to 2 s, free or tempo-synced, with a damping low-pass in
// the feedback path and a width that turns straight feedback into ping-pong.
#pragma once

#include "units/UnitChunk.h"

#include <vector>

namespace Wembrix::DSP
{
class DelayEngine
{
public:
    // Sizes both lines to 4 + trunc(2.5 rate) zeroed samples (allocates) and clears the state.
    void prepare (double sampleRate);
    // Macros: TIME, FBK, DAMP, MIX, -, WIDTH; the chunk's sync flag and tempo. At MIX 0.001 or less,
    // or without lines, the chunk passes and the lines stand.
    void process (UnitChunk& chunk);

    double sampleRate = 48000.0;
    std::vector<float> lines[2];
    int writeIndex = 0;
    float timeMs = 375.0f, feedback = 0.35f, mix = 0.0f, damping = 0.4f, width = 1.0f;
    float lowPass[2] {};

private:
    void clear();
};
}  // namespace Wembrix::DSP
