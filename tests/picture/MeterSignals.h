// Test signals for the loudness meter (tone sequences at stated levels, enveloped noise), a feeder
// that cuts a signal into host blocks, and libebur128 wrapped as an independent reference.
#pragma once

#include "shell/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace Wembrix::Testing
{
struct StereoSignal
{
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

struct ToneSegment
{
    double peakDbfs;
    double seconds;
};

// A continuous-phase sine whose peak level steps through the segments, the same on both channels.
inline StereoSignal toneSequence (double fs, std::initializer_list<ToneSegment> segments, double hz = 1000.0)
{
    StereoSignal s;
    size_t n = 0;
    for (const auto& seg : segments)
    {
        const auto length = (size_t) std::llround (seg.seconds * fs);
        const double amplitude = std::pow (10.0, seg.peakDbfs / 20.0);
        for (size_t i = 0; i < length; ++i, ++n)
            s.left.push_back ((float) (amplitude * std::sin (2.0 * std::numbers::pi * hz * (double) n / fs)));
    }
    s.right = s.left;
    return s;
}

// Gaussian noise whose level jumps every 350 ms between -80 and -15 dBFS RMS (now and then
// silence), independently per channel: exercises the weighting, both gates and the windows. It
// stays below full scale.
inline StereoSignal envelopedNoise (double fs, double seconds, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise;
    std::uniform_real_distribution<double> level (-80.0, -15.0);
    StereoSignal s;
    const auto total = (size_t) std::llround (seconds * fs);
    const auto segment = (size_t) std::llround (0.35 * fs);
    double gainLeft = 0.0, gainRight = 0.0;
    for (size_t i = 0; i < total; ++i)
    {
        if (i % segment == 0)
        {
            gainLeft = std::pow (10.0, level (rng) / 20.0);
            gainRight = (rng() % 8 == 0) ? 0.0 : std::pow (10.0, level (rng) / 20.0);
        }
        s.left.push_back ((float) (gainLeft * noise (rng)));
        s.right.push_back ((float) (gainRight * noise (rng)));
    }
    return s;
}

// Feeds samples [begin, end) to the meter in host blocks of at most `block` samples.
inline void feed (UI::LoudnessMeter& meter, const StereoSignal& s, size_t begin, size_t end, int block,
                  bool withRight = true)
{
    for (size_t i = begin; i < end; i += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, end - i);
        meter.process (s.left.data() + i, withRight ? s.right.data() + i : nullptr, n);
    }
}

inline void feed (UI::LoudnessMeter& meter, const StereoSignal& s, int block = 512)
{
    feed (meter, s, 0, s.size(), block);
}

class LoudnessReference
{
public:
    explicit LoudnessReference (double fs)
        : state (ebur128_init (2, (unsigned long) fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I))
    {
        if (state == nullptr)
            throw std::runtime_error ("libebur128 refused the rate");
    }
    ~LoudnessReference() { ebur128_destroy (&state); }
    LoudnessReference (const LoudnessReference&) = delete;
    LoudnessReference& operator= (const LoudnessReference&) = delete;

    void add (const StereoSignal& s, size_t begin, size_t end)
    {
        interleaved.clear();
        for (size_t i = begin; i < end; ++i)
        {
            interleaved.push_back (s.left[i]);
            interleaved.push_back (s.right[i]);
        }
        ebur128_add_frames_float (state, interleaved.data(), end - begin);
    }

    double momentary() { return read (ebur128_loudness_momentary); }
    double shortTerm() { return read (ebur128_loudness_shortterm); }
    double integrated() { return read (ebur128_loudness_global); }

private:
    ebur128_state* state;
    std::vector<float> interleaved;

    double read (int (*reader) (ebur128_state*, double*))
    {
        double value = 0.0;
        reader (state, &value);
        return value;
    }
};
}  // namespace Wembrix::Testing
