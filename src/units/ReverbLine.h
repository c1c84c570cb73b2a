// One delay line of the reverb family: a float ring whose write index names the position the next
// sample goes to, read at whole or fractional offsets back from it, and the allpass diffuser step
// the network and the tank share.
#pragma once

#include "units/ReverbFunctions.h"

#include <algorithm>
#include <vector>

namespace Wembrix::DSP
{
struct ReverbLine
{
    std::vector<float> data;
    int write = 0;

    // Allocates: only at prepare.
    void allocate (int length)
    {
        data.assign ((size_t) std::max (length, 0), 0.0f);
        write = 0;
    }

    void clear() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        write = 0;
    }

    int length() const noexcept { return (int) data.size(); }

    void push (float x) noexcept
    {
        data[(size_t) write] = x;
        if (++write == length())
            write = 0;
    }

    // The sample written `offset` writes ago (offset 1..length; length names the oldest sample).
    float at (int offset) const noexcept
    {
        int p = write - offset;
        if (p < 0)
            p += length();
        return data[(size_t) p];
    }

    // A fractional offset back from the write index, read with the four-point Hermite cubic.
    float atFraction (double offset) const noexcept
    {
        double position = (double) write - offset;
        while (position < 0.0)
            position += (double) length();
        return hermite4 (data.data(), length(), position);
    }

    // Allpass diffuser with coefficient c: the oldest sample v feeds back into w = x + c v, and
    // the output is v - c w.
    float diffuse (float x, float c) noexcept
    {
        const float v = data[(size_t) write];
        const float w = x + c * v;
        push (w);
        return v - c * w;
    }
};
}  // namespace Wembrix::DSP
