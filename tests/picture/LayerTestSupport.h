// A picture frame for the picture layers without an editor: the dot canvas begun over the panel
// of an editor width pixels wide, an empty field, and band views built by hand.
#pragma once

#include "look/SkinColours.h"
#include "picture/BandLayerView.h"
#include "picture/PictureAxes.h"
#include "picture/PictureStages.h"
#include "picture/SpectrumCurves.h"
#include "shell/ValueMappings.h"

namespace Wembrix::Testing
{
struct LayerRig
{
    explicit LayerRig (float width = 1200.0f, bool needle = true)
    {
        frame.width = width;
        frame.c = width / 100.0f;
        frame.needle = needle;
        frame.panel = UI::picturePanelBounds (width);
        frame.plot = UI::pictureBounds (width);
        frame.look = &look;
        grid.begin (frame.panel, 1.0f, frame.c, look.skin);
    }

    float unit() const { return frame.width / 1200.0f; }

    UI::LookColours look;
    UI::PixelGrid grid;
    UI::PictureField field;
    UI::AnalysisSpectrum analysis;
    UI::CutCurve cut;
    UI::PictureFrame frame { grid, field, analysis, cut };
};

inline DSP::WorkBand bandAt (float hz, float amountDb, int shape = DSP::WorkBand::bell,
                             int target = DSP::WorkBand::stereo, float width = 1.6f)
{
    DSP::WorkBand band;
    band.hz = hz;
    band.weight = DSP::amountDbToWeight (amountDb);
    band.width = width;
    band.shape = shape;
    band.target = target;
    return band;
}

// A view of the given bands as they are (fully present, at rest), with their dots placed.
inline UI::BandLayerView viewOf (std::initializer_list<DSP::WorkBand> bands, float width = 1200.0f)
{
    UI::BandLayerView view;
    int i = 0;
    for (const auto& band : bands)
    {
        view.shown[(size_t) i] = band;
        view.slot[(size_t) i] = band;
        ++i;
    }
    for (size_t k = 0; k < view.shown.size(); ++k)
    {
        const auto& b = view.shown[k];
        view.anyBand = view.anyBand || b.hz > 0.0f;
        const float height = b.isCutShape() ? 0.0f : DSP::weightToAmountDb (b.weight);
        view.dot[k] = { UI::frequencyToX (UI::pictureBounds (width), b.hz > 0.0f ? b.hz : 1000.0),
                        UI::amountToY (width, height) };
    }
    return view;
}
}  // namespace Wembrix::Testing
