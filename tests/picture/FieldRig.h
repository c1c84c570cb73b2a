// A picture field on fake curves and per-bin gains, the way the picture painter feeds it: a flat
// -50 dB level, no cut, fresh data at 1200 units wide unless told otherwise.
#pragma once

#include "picture/PictureAxes.h"
#include "picture/PictureField.h"

#include <algorithm>
#include <array>

namespace Wembrix::Testing
{
using namespace Wembrix::UI;

struct FieldRig
{
    explicit FieldRig (bool needle, float width = 1200.0f)
    {
        level.fill (-50.0f);
        const auto plot = pictureBounds (width);
        in.plot = plot;
        in.levelArea = plot.withTrimmedTop (270.0f * width / 1200.0f);
        in.dotPitch = std::max (1.0f, 0.936f * width / 1200.0f);
        in.binGainDb = gains.data();
        in.binHz = 23.4375f;
        in.firstBin = 1;
        in.lastBin = 683;
        in.fresh = true;
        in.audioArrived = true;
        in.now = 1000.0;
        in.editorWidth = width;
        in.needle = needle;
        in.skin16Active = needle;
        in.hasEngine = true;
        in.levelCurve420 = level.data();
        in.cutCurve1680 = cut.data();
    }

    void measure (double now)
    {
        in.now = now;
        field.measure (in);
    }

    float maxColumnCut() const { return *std::max_element (field.columnCut.begin(), field.columnCut.end()); }

    std::array<float, 1025> gains {};
    std::array<float, 420> level {};
    std::array<float, 1680> cut {};
    FieldInputs in;
    PictureField field;
};
}  // namespace Wembrix::Testing
