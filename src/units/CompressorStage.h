// The stereo-linked detector and gain computer of the COMPRESSOR kind's models VCA, FET, OPTO and
// BUS; the BOOMRIG engine uses it as its glue compressor.
#pragma once

namespace Wembrix::DSP
{
// Gain change in dB (0 or negative) of a level `overDb` above the threshold, ratio R, knee width W:
// straight above W/2, quadratic inside the knee, 0 below.
float softKneeGainReduction (float overDb, float ratio, float kneeDb) noexcept;

struct CompressorStage
{
    enum Model
    {
        vca = 0,
        fet = 1,
        opto = 2,
        bus = 3
    };

    double sampleRate = 48000.0;
    int model = vca;
    float thresholdDb = -18.0f;
    float ratio = 4.0f;
    float makeup = 1.0f;
    float kneeDb = 6.0f;
    float attackMs = 10.0f, releaseMs = 100.0f;
    float attackPole = 0.0f, releasePole = 0.0f;
    float attackPole2 = 0.0f, releasePole2 = 0.0f;
    float memoryRisePole = 0.0f, memoryFallPole = 0.0f;
    float slowRisePole = 0.0f, slowFallPole = 0.0f;
    float fetPole = 0.0f;
    float envDb = -100.0f;
    float lastGainDb = 0.0f;
    float rmsPole = 0.0f;
    float busPeak = 0.0f, meanSquare = 0.0f, busSlow = 0.0f;
    float optoMemoryDb = -100.0f;
    float fetActivity = 0.0f;

    // Takes the rate (48000 when not above 0) and clears the detectors.
    void prepare (double fs);
    // Sets the model's knee and times and every pole from the rate; ratio 1 + 19 x^2, attack
    // 0.1 + 120 x^2 ms and release 20 + 1200 x^2 ms before the model's limits.
    void configure (float threshold, float ratioKnob, float attackKnob, float releaseKnob, int modelIndex,
                    float makeupDb);
    // Detects on the pair, applies the gain to both in place; returns the gain computer's output in
    // dB (makeup not included).
    float processSample (float& left, float& right);
    // configure, returning at once when the inputs and the rate equal those of the last call (the
    // BOOMRIG glue compressor is set every block while its macros mostly rest).
    void configureIfChanged (float threshold, float ratioKnob, float attackKnob, float releaseKnob, int modelIndex,
                             float makeupDb);

private:
    struct Inputs
    {
        float threshold, ratioKnob, attackKnob, releaseKnob;
        int model;
        float makeupDb;
        double sampleRate;
        bool operator== (const Inputs&) const = default;
    };

    void clearDetectors();
    bool configuredOnce = false;
    Inputs lastInputs {};
};
}  // namespace Wembrix::DSP
