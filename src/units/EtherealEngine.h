// The reverb's ETHEREAL mode: 32 voices, each a delay line standing for a reflection path between a
// near and a far distance (the round trip as its delay, an inverse-square input gain, an air
// absorption low-pass that closes with distance, a slow random delay drift and a fixed stereo
// place), fed back into each other through an orthonormal 32-point Hadamard matrix.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Wembrix::DSP
{
class EtherealEngine
{
public:
    static constexpr int voiceCount = 32;

    // Sizes and zeroes the voice lines (room for a 240 m path), builds the per-voice tables and
    // seeds the modulation. Allocates: message thread only.
    void prepare (double sampleRate, int maxBlockSize);

    // Zeroes the lines, write indices and every running state; tables and voice values stay.
    void reset() noexcept;

    // The distance model of one voice for SIZE, NEAR and AIR (0..1).
    struct VoiceParameters
    {
        double distance;  // metres
        double delayMs;  // there and back at 343 m/s
        double gain;  // 1 / distance^2, before the energy normalisation
        double cutoffHz;  // where air absorption over the path costs 3 dB
    };
    static VoiceParameters voiceParameters (int voice, float size, float nearness, float air) noexcept;

    // Recomputes the voice values when the dirty flag is set.
    void updateVoices() noexcept;

    // The pure wet signal, in place (a one-channel buffer gets the left result only).
    void process (juce::AudioBuffer<float>& wet) noexcept;

    // Values written by the reverb engine; set `dirty` when SIZE, DECAY, AIR, NEAR or WIDTH changes.
    float size = 0.5f, decay = 0.5f, air = 0.5f, nearness = 0.5f, width = 1.0f;
    float modulationDepth = 0.0f;
    bool dirty = true;

    struct Voice
    {
        std::vector<float> line;
        int write = 0;
        double baseDelay = 4.0;  // samples
        float inputGain = 0.0f, airCoefficient = 1.0f, panLeft = 0.0f, panRight = 0.0f;
        float sign = 1.0f, pan = 0.0f;
        double holdPeriod = 1.0;
        float airState = 0.0f, lowState = 0.0f;
        double counter = 0.0;
        float target = 0.0f, smoothed = 0.0f;
    };

    double sampleRate = 48000.0;
    std::array<Voice, voiceCount> voices;
    float lowCut = 0.0f;
    juce::Random random;

private:
    bool stateFinite() const noexcept;
};
}  // namespace Wembrix::DSP
