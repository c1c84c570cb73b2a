// The displayed gain of a hop for two channels: per bin the deeper of the two output channels'
// power gains against the input powers (plus half the -96 dB floor), through the gain matrix and
// the channels' cross spectrum; with both inputs silent, the sum of the squares of a row's entries.
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
struct Matrix
{
    float g00, g01, g10, g11;
};

// The displayed gain at a middle bin for a constant gain matrix (through the work-band step's
// matrix) and constant input and cross powers.
float displayedDb (const Matrix& m, float power0, float power1, float cross)
{
    HushwardenEngine e;
    e.prepare (48000.0);
    e.displayFeedWanted = 1;
    e.workBandsActive = 1;
    e.crossGainsUsed = 1;
    const auto fill = [] (std::vector<float>& v, float x) { std::fill (v.begin(), v.end(), x); };
    fill (e.matrixGain00, m.g00);
    fill (e.matrixGain01, m.g01);
    fill (e.matrixGain10, m.g10);
    fill (e.matrixGain11, m.g11);
    fill (e.crossPower0, power0);
    fill (e.crossPower1, power1);
    fill (e.crossReal, cross);
    e.processSpectrumBlock (2, 2);
    return e.display.gainDb[400];
}

float db (double powerRatio) { return (float) (10.0 * std::log10 (powerRatio)); }
}  // namespace

TEST (DisplayFeed, TwoChannelsShowTheDeeperOutputPower)
{
    const float half = 0.5f * std::pow (10.0f, -47.835f / 10.0f);  // half the -96 dB floor of a frame
    struct Case
    {
        const char* name;
        Matrix m;
        float p0, p1, x;
        float expectedDb;
        float tolerance = 0.01f;  // the floor case cancels in single precision
    };
    const Case cases[] = {
        { "left cut by 6 dB, right not", { 0.5f, 0.0f, 0.0f, 1.0f }, 1.0f, 1.0f, 0.0f, db (0.25) },
        { "right cut deeper", { 0.9f, 0.0f, 0.0f, 0.1f }, 1.0f, 1.0f, 0.0f, db (0.01) },
        { "silent inputs: sums of squares", { 0.6f, 0.3f, 0.2f, 0.9f }, 0.0f, 0.0f, 0.0f, db (0.6 * 0.6 + 0.3 * 0.3) },
        { "identical channels summed: no cut", { 0.5f, 0.5f, 0.5f, 0.5f }, 1.0f, 1.0f, 1.0f, 0.0f },
        { "opposite channels summed: the floor",
          { 0.5f, 0.5f, 0.5f, 0.5f },
          1.0f,
          1.0f,
          -1.0f,
          db (0.5 * half / (1.0 + half)),
          0.1f },
        { "one loud input",
          { 0.5f, 0.5f, 0.0f, 1.0f },
          1.0f,
          0.0f,
          0.0f,
          db (std::min (0.25 + 0.25 * half / (1.0 + half), 1.0)) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (displayedDb (c.m, c.p0, c.p1, c.x), c.expectedDb, c.tolerance) << c.name;
}
