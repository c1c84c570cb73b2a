// The heavier unit kinds' engines as a slot owns them. Each engine is created on the message
// thread when its kind first enters a slot and prepared with the rack; the kinds' own DSP
// completes them (until then they pass audio through unchanged).
#pragma once

#include <vector>

namespace Wembrix::DSP
{
class ChorusEngine
{
public:
    void prepare (double sampleRate);
    double sampleRate = 48000.0;
    std::vector<float> lines[2];
};

class DelayEngine
{
public:
    void prepare (double sampleRate);
    double sampleRate = 48000.0;
    std::vector<float> lines[2];
    float timeMs = 375.0f, feedback = 0.35f, mix = 0.0f, damping = 0.4f, width = 1.0f;
    float dampState[2] {};
};

class FlangerEngine
{
public:
    void prepare (double sampleRate);
    double sampleRate = 48000.0;
    std::vector<float> lines[2];
};

class ReverbEngine
{
public:
    void prepare (double sampleRate, int blockSize);
    double sampleRate = 48000.0;
};

class DisperserEngine
{
public:
    void prepare (double sampleRate);
    double sampleRate = 48000.0;
    float frequency = 800.0f, q = 4.0f, mix = 1.0f;
    int sections = 8;
};

class BoomrigEngine
{
public:
    void prepare (double sampleRate, int blockSize);
    void reset();
    double sampleRate = 48000.0;
    bool prepared = false;
};

namespace CorvaneEQ
{
class Engine
{
public:
    void prepare (double sampleRate, int blockSize);
    double sampleRate = 48000.0;
};
}  // namespace CorvaneEQ
}  // namespace Wembrix::DSP
