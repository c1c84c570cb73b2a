// The reverb's NONLIN mode: a gated bank of up to 882 random-sign taps over the last 400 ms of the
// mono input, with a window set by DECAY, an envelope over the window set by SIZE, thinned by a
// stride as the window grows, and a damping low-pass on the output.
#pragma once

#include <vector>

namespace Wembrix::DSP
{
class ReverbTapNetwork
{
public:
    // Sizes the ring (a power of two above 0.4 s) and builds the tap delays and signs; the tap gains
    // are rebuilt on the next block. Allocates: message thread only.
    void buildTapNetwork (double sampleRate);

    // Zeroes the ring, its write index and the output low-pass states; the taps stay.
    void reset() noexcept;

    bool prepared() const noexcept { return ! ring.empty(); }

    // The pure wet signal, in place: DECAY sets the window, SIZE its envelope, HIGH the damping,
    // width the share of the right tap sum on the right channel.
    void processTaps (float* left, float* right, int numSamples, float decay, float size, float high,
                      float width) noexcept;

    double sampleRate = 48000.0;
    std::vector<float> ring;
    int mask = 0, write = 0;
    std::vector<int> delays;  // ascending, one per cell of fs / 2205 samples
    std::vector<float> signLeft, signRight, gainLeft, gainRight;
    int activeTaps = 0, stride = 1;
    bool dirty = true;
    float builtDecay = -1.0f, builtSize = -1.0f;
    float lowPassLeft = 0.0f, lowPassRight = 0.0f;

private:
    void buildGains (float decay, float size) noexcept;
};
}  // namespace Wembrix::DSP
