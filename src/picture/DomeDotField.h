// The DOME picture's cells, drawn inside the field between the cut scale and the level curves: the
// level of the spectrum as a dithered fill, the cut of every column as a bar hanging from the top
// of the cut area with its falling trails below, and the band cells. The cells of one paint go
// into one dot image that is drawn at once. Message thread only.
#pragma once

#include "picture/DomeBandCells.h"
#include "picture/DotImage.h"
#include "picture/PictureStages.h"

#include <functional>
#include <optional>
#include <vector>

namespace Wembrix::UI
{
// Whether a value of WEM_HUSH_PAINT_SKIP leaves the band cells out: it contains "bandcells".
bool paintSkipNamesBandCells (const juce::String& value);
// The variable as this process read it, once, at the first call.
bool bandCellsSkippedByEnvironment();

class DomeDotField final : public PictureStage
{
public:
    // bands: the bands as the picture shows them and their selection, asked once per paint.
    explicit DomeDotField (std::function<DomeBands()> bands);

    void paint (juce::Graphics& g, PictureFrame& frame) override;

    DotImage dots;
    DomeBandCells bandCells;
    // False: no band cell is drawn. Taken from the environment at the first paint unless set.
    std::optional<bool> drawBandCells;

private:
    void paintLevel (const PictureFrame& frame, const Palette& palette);
    void paintCuts (const PictureFrame& frame, const Palette& palette);

    std::function<DomeBands()> shownBands;
    std::vector<float> barDensity;
};
}  // namespace Wembrix::UI
