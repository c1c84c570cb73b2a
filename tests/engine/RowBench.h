// A prepared engine that measures synthetic frames the way a hop does (the engine's window and
// transform, levels floored at -140 dB) and runs the row code on them, without the block path.
#pragma once

#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <random>
#include <vector>

namespace Wembrix::DSP::Testing
{
struct Partial
{
    double hz;
    double amplitude;
};

// Partials n = 1..count of f0, all of one amplitude.
inline std::vector<Partial> harmonicTone (double f0, int count, double amplitude)
{
    std::vector<Partial> partials;
    for (int n = 1; n <= count; ++n)
        partials.push_back ({ f0 * n, amplitude });
    return partials;
}

// Sum of sines (random fixed phases) plus pink noise of a given RMS.
inline std::vector<float> makeSignal (int length, const std::vector<Partial>& partials, double pinkRms = 0.0,
                                      uint32_t seed = 7, double rate = 48000.0)
{
    std::vector<float> out ((size_t) length, 0.0f);
    std::mt19937 phases (seed + 1);  // the noise does not depend on the partials
    std::uniform_real_distribution<double> phase (0.0, 2.0 * std::numbers::pi);
    for (const Partial& p : partials)
    {
        const double start = phase (phases);
        for (int i = 0; i < length; ++i)
            out[(size_t) i] += (float) (p.amplitude * std::sin (start + 2.0 * std::numbers::pi * p.hz * i / rate));
    }
    if (pinkRms > 0.0)
    {
        // Paul Kellet's pink filter on white noise, scaled to the asked RMS.
        std::mt19937 random (seed);
        std::normal_distribution<double> white (0.0, 1.0);
        std::vector<double> pink ((size_t) length);
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, power = 0.0;
        for (auto& v : pink)
        {
            const double w = white (random);
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
            power += v * v;
        }
        const double scale = pinkRms / std::sqrt (power / length);
        for (int i = 0; i < length; ++i)
            out[(size_t) i] += (float) (pink[(size_t) i] * scale);
    }
    return out;
}

// Bin level of a steady sine of the given amplitude through the engine's window (sum 512).
inline float sineLevelDb (double amplitude) { return (float) (20.0 * std::log10 (amplitude * 256.0)); }

class RowBench
{
public:
    explicit RowBench (std::initializer_list<int> switchesOn = {}, double rate = 48000.0, bool high = false)
    {
        EngineSwitches block;
        for (int index : switchesOn)
            block[index] = 1;
        engine.applySwitches (block);
        engine.highResolution = high ? 1 : 0;
        engine.prepare (rate);
    }

    void setSwitch (int index, bool on)
    {
        EngineSwitches block = engine.switches;
        block[index] = on ? 1 : 0;
        engine.applySwitches (block);
    }

    // The frame that ends at sample `end` of the signal, measured into rowLevelDb, frameLevelDb and
    // maxLevelDb as the hop measures one channel; the bass ring gets the samples up to `end` too.
    void measure (const std::vector<float>& signal, int end)
    {
        HushwardenEngine& e = engine;
        auto& work = e.fftWork[0];
        const int n = e.frameSize;
        for (int i = 0; i < n; ++i)
            work[(size_t) i] = sampleAt (signal, end - n + i) * e.window[(size_t) i];
        std::fill (work.begin() + n, work.end(), 0.0f);
        e.frameFft().forward (work.data(), work.data());
        levelsFromSpectrum (work.data());

        fillBassRing (signal, signal, end);
    }

    // The bass ring as the block path leaves it after sample `end` (every bassDecimation-th sample;
    // the test signals have nothing near the decimated rate).
    void fillBassRing (const std::vector<float>& left, const std::vector<float>& right, int end)
    {
        HushwardenEngine& e = engine;
        const int d = e.bassDecimation;
        for (int i = 0; i < e.bassRingLength; ++i)
        {
            const int at = end - (e.bassRingLength - i) * d;
            e.bassRing[0][(size_t) i] = sampleAt (left, at);
            e.bassRing[1][(size_t) i] = sampleAt (right, at);
        }
        e.bassRingPos = 0;
    }

    // Every analysed bin at one level (a flat spectrum), as if measured.
    void measureFlat (float levelDb)
    {
        HushwardenEngine& e = engine;
        std::fill_n (e.rowLevelDb.begin(), e.analysedBins, levelDb);
        e.maxLevelDb = levelDb;
        e.frameLevelDb = (float) (10.0 * std::log10 (e.analysedBins * std::pow (10.0, levelDb / 10.0) + 1e-30));
    }

    void levelsFromSpectrum (const float* spectrum)
    {
        HushwardenEngine& e = engine;
        double sum = 0.0;
        float top = -140.0f;
        for (int k = 0; k < e.analysedBins; ++k)
        {
            const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
            const float p = re * re + im * im;
            const float level = p > 0.0f ? std::max (20.0f * std::log10 (std::sqrt (p)), -140.0f) : -140.0f;
            e.rowLevelDb[(size_t) k] = level;
            top = std::max (top, level);
            sum += p;
        }
        e.frameLevelDb = (float) (10.0 * std::log10 (sum + 1e-30));
        e.maxLevelDb = top;
    }

    // One hop of row 0 after measuring: smoothing, then analysis.
    void runRow (bool hard = false)
    {
        engine.smoothRow (engine.detectors[0], hard);
        engine.analyseRow (engine.detectors[0], 0, 1, false);
    }

    // The hop whose frame ends at sample `end`.
    void hopAt (const std::vector<float>& signal, int end)
    {
        measure (signal, end);
        runRow();
    }

    // The hop `index` of a run that starts with the frame ending at sample 20000.
    void hop (const std::vector<float>& signal, int index) { hopAt (signal, 20000 + index * engine.hopSize); }

    int binOf (double hz) const { return (int) std::lround (hz * engine.fftSize / engine.sampleRate); }
    const std::vector<float>& offset() const { return engine.detectors[0].detectionOffsetDb; }

    HushwardenEngine engine;

private:
    static float sampleAt (const std::vector<float>& signal, int i)
    {
        return i >= 0 && i < (int) signal.size() ? signal[(size_t) i] : 0.0f;
    }
};
}  // namespace Wembrix::DSP::Testing
