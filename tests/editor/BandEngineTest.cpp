// The engine hears the editor: a band dragged in the picture reaches the processor's band record,
// the host's band parameters and the audio, which is then spared at the band's new place.
#include "BandTestSupport.h"
#include "engine/EngineAudioProbe.h"
#include "engine/RowBench.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
constexpr int length = 4 * 48000;
constexpr int settled = 72000;  // measure after 1.5 s
constexpr double lowHz = 500.0, highHz = 4000.0, amplitude = 0.1;

// The cut (dB) of the two tones over pink noise after running the signal through p.
std::pair<double, double> toneCuts (HushwardenProcessor& p, const std::vector<float>& signal)
{
    const auto out = runBlocks (p, stereoOf (signal, signal), 512);
    const int latency = p.getLatencySamples();
    const float* y = out.getReadPointer (0) + latency;
    const auto cut = [&] (double hz)
    { return 20.0 * std::log10 (sineAmplitude (y, settled, length - latency, hz) / amplitude); };
    return { cut (lowHz), cut (highHz) };
}
}  // namespace

TEST (BandEngine, ADraggedBandReachesTheHostAndTheAudio)
{
    BandEditorRig rig;
    auto& p = rig.processor;
    p.prepareToPlay (48000.0, 512);
    setParameter (p, "p0", 1.0f);
    setParameter (p, "p2", 0.7f);
    const auto signal = DSP::Testing::makeSignal (length, { { lowHz, amplitude }, { highHz, amplitude } }, 0.05);

    // A "never" bell over the low tone spares it while the high tone is cut.
    rig.setBand (0, (float) lowHz, -1.0f);
    const auto before = toneCuts (p, signal);
    EXPECT_GT (before.first, -1.0) << before.first;
    EXPECT_LT (before.second, -10.0) << before.second;

    // Dragged by the pointer along its height to the high tone, one display frame per step.
    const auto start = rig.handle (0);
    const auto target = juce::Point<float> (BandGeometry::xForFrequency (1200.0f, highHz), start.y);
    rig.press (start.x, start.y);
    for (int step = 1; step <= 10; ++step)
    {
        const auto q = start + (target - start) * ((float) step / 10.0f);
        rig.clock.now += 16.0;
        rig.drag (q.x, q.y);
        rig.editor->onFrame();  // the frame tick writes pending band lanes to the host
    }
    rig.release (target.x, target.y);

    const float expected = BandGeometry::frequencyAtX (1200.0f, target.x);
    EXPECT_NEAR (expected, (float) highHz, 0.5f);
    const auto band = rig.band (0);
    EXPECT_FLOAT_EQ (band.hz, expected);
    EXPECT_FLOAT_EQ (band.weight, -1.0f);
    EXPECT_NEAR (DSP::workBandHzFromNormalized (parameter (p, "wb1hz")->getValue()) / expected, 1.0f, 1e-4f);
    EXPECT_EQ (p.bandGripCount (0), 0);

    const auto after = toneCuts (p, signal);
    EXPECT_LT (after.first, -10.0) << after.first;
    EXPECT_GT (after.second, -1.0) << after.second;
}
