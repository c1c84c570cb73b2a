// The COMPRESSOR kind's block.
#include "units/CompressorKind.h"

#include "units/UnitMath.h"

namespace Wembrix::DSP
{
namespace
{
// Runs one stage over the chunk with the MIX blend; returns the deepest gain, starting from 0.
template <typename Stage>
float runStage (Stage& stage, UnitChunk& c, float mix)
{
    float deepest = 0.0f;
    for (int i = 0; i < c.numSamples; ++i)
    {
        const float x = c.left[i];
        const float y = c.right[i];  // the left sample again on a mono lane
        float l = x, r = y;
        deepest = std::min (deepest, stage.processSample (l, r));
        c.left[i] = x + mix * (l - x);
        if (c.stereo)
            c.right[i] = y + mix * (r - y);
    }
    return deepest;
}
}  // namespace

void processCompressorKind (CompressorStage& stage, VariMuStage& variMu, UnitChunk& c)
{
    const int model = choiceIndex (c.macro (4), 5);
    const float threshold = -(clamp01 (c.macro (0)) * 42.0f) - 3.0f;
    const float mix = c.macro (5);
    float deepest;
    if (model < 4)
    {
        stage.configure (threshold, c.macro (1), c.macro (2), c.macro (3), model, 0.0f);
        deepest = runStage (stage, c, mix);
        c.levelDb = stage.envDb;
    }
    else
    {
        variMu.configure (threshold, c.macro (1), c.macro (2), c.macro (3), 0.3f, 0.0f);
        deepest = runStage (variMu, c, mix);
        c.levelDb = variMu.detectorDb;
    }
    c.reductionDb = std::min (0.0f, deepest) * mix;
    c.metersWritten = true;
}
}  // namespace Wembrix::DSP
