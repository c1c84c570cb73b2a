// The VARI-MU model of the COMPRESSOR kind: a soft-knee feed-forward compressor with a two-stage
// release and a tube-style output saturator.
#pragma once

namespace Wembrix::DSP
{
struct VariMuStage
{
    double sampleRate = 48000.0;
    float thresholdDb = -18.0f;
    float ratio = 4.0f;
    float makeup = 1.0f;
    float tube = 0.3f;
    float releaseMs = 200.0f, recoverMs = 2000.0f;
    float attackPole = 0.0f, releasePole = 0.0f, recoverPole = 0.0f;
    float detectorDb = -100.0f;
    float targetGainDb = 0.0f, smoothGainDb = 0.0f;

    // Takes the rate (48000 when not above 0) and clears the detector and both gains.
    void prepare (double fs);
    // Ratio 2 + 10 x^2, attack 1 + 110 x^2 ms (1..120), release 60 + 400 x ms (60..900), recovery
    // 800 + 6000 x ms (600..8000), tube 0..1, makeup from dB.
    void configure (float threshold, float ratioKnob, float attackKnob, float releaseKnob, float tubeDrive,
                    float makeupDb);
    // One stereo sample in place; returns the applied gain in dB (0 or negative).
    float processSample (float& left, float& right);

private:
    void clearDetector();
};
}  // namespace Wembrix::DSP
