// The work-band curve of the picture: what the eight work bands of a slot together do to the
// signal at each frequency, in dB, built from the engine's own band-response functions so that
// what is drawn is what is processed. One frequency at a time (bandSetCurveDb, also for the preset
// cards), the choice of the one non-stereo target that enters it (dominantTarget), and the
// incremental evaluation over the picture's frequency grid, which re-evaluates only the bands that
// changed and recombines only the points where something changed. Message thread.
#pragma once

#include "engine/WorkBand.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Wembrix::UI
{
// The response of a band set at hz in dB: the STEREO weight times the dominant target's product,
// 12 log2, floored at -24 (and -24 when not positive). No band on: 0 dB.
float bandSetCurveDb (const DSP::WorkBand* bands, double hz);
float bandSetCurveDb (const DSP::WorkBand* bands, double hz, uint8_t law);

// A product of band gains in dB: 12 log2, floored at -24 (and -24 when not positive).
float curveDb (float product);

// response[1..4]: the products of the MID, SIDE, LEFT and RIGHT bands at one frequency (response[0]
// is not read). The target whose positive product deviates most from 1 (the earlier on a tie);
// else the first target at or below 0 unless its partner (MID with SIDE, LEFT with RIGHT) is
// above 0; else 0.
int dominantTarget (const float response[5]);

// The curve cache over a frequency grid.
class PictureCurve
{
public:
    // A value per grid point with a changed flag per point and one for the whole array; flags are
    // cleared at the start of every compute.
    template <typename T>
    struct Tracked
    {
        std::vector<T> values;
        std::vector<uint8_t> changed;
        bool anyChanged = false;
    };

    // Evaluates the bands over grid (Hz, 40 Hz .. 16 kHz) for an editor width pixels wide (the
    // y positions in the band area of the picture plot).
    void compute (const DSP::WorkBand* bands, const std::vector<double>& grid, float editorWidth);
    void compute (const DSP::WorkBand* bands, const std::vector<double>& grid, float editorWidth, uint8_t law);

    // Forces a full rebuild at the next compute.
    void invalidate() { valid = false; }

    Tracked<float> stereoWeight;
    std::array<Tracked<float>, 4> targetProducts;  // MID, SIDE, LEFT, RIGHT
    Tracked<float> levelDb;
    Tracked<float> y;
    Tracked<int32_t> target;  // 0 none, 1..4
    Tracked<int32_t> kind;  // 0 none, 1 MID or SIDE, 2 LEFT or RIGHT
    bool anyKind = false;
    bool valid = false;

    // Work done by the last compute: bands re-evaluated and points recombined.
    int bandsEvaluated = 0;
    int pointsCombined = 0;

private:
    struct BandCache
    {
        DSP::WorkBand band;
        bool valid = false;
        std::vector<float> boost, cut;
    };

    std::array<BandCache, DSP::workBandCount> bandCache;
    std::vector<double> builtGrid;
    std::vector<uint8_t> marked;
    float builtX = 0.0f, builtTop = 0.0f, builtWidth = 0.0f, builtHeight = 0.0f, builtScale = 0.0f;
    uint8_t builtLaw = 255;
};
}  // namespace Wembrix::UI
