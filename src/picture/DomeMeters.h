// The DOME look of the meter column: a scale, a left bar split into a left and a right channel
// half and a right loudness bar with white-fading level layers in coarse dithered cells, peak ticks,
// a clip mark, the loudness target line and a dashed line at the integrated loudness, in the
// palette's colours. Message thread only.
#pragma once

#include "picture/MeterFrame.h"
#include "picture/MeterImage.h"
#include "picture/StraightBlit.h"

#include <array>
#include <memory>
#include <vector>

namespace Wembrix::UI
{
// How a level layer's white fades from the bottom of the bar area (h = 0) to its top (h = 1):
// falling as 1 - h², rising as h².
enum class MeterFade
{
    falling,
    rising
};

// What a level layer draws: the bar geometry and the levels rounded to 0.05 dB.
struct DomeLevels
{
    juce::Rectangle<float> barArea, leftBar, rightBar, leftHalf, rightHalf;
    float pitch = 1.0f;  // logical pixels per cell
    float peak = -120.0f, rmsLeft = -200.0f, rmsRight = -200.0f, shortTerm = -200.0f;
};

// Draws one level layer's segments in white into g (logical pixels).
void paintMeterLevels (juce::Graphics& g, const DomeLevels& levels, MeterFade fade);
// Renders one level layer over the bar area at the pitch into coarse dithered cells of colour.
void renderMeterLayerPixelated (const DomeLevels& levels, juce::Image& target, MeterFade fade, juce::Colour colour);

class MeterLayerCells;

class DomeMeters
{
public:
    DomeMeters();
    ~DomeMeters();
    // Draws the column (not the readouts). Where the frame would take the cached layers as plain
    // blits (see StraightBlit), their pixels go straight into it: the scale's inked pixels blended,
    // the level layers' lit cells written; else the layers are drawn as images.
    void paint (juce::Graphics& g, const MeterFrame& frame, const MeterDisplay& shown);

    MeterImage staticLayer;
    // The two level layers share one key; the count is of their common rebuilds. The images are
    // made from the cells only when a paint draws them as images.
    std::array<juce::Image, 2> levelLayers;
    juce::uint64 levelKey = 0;
    int levelRenders = 0;
    // Whether the last paint wrote the scale and the level layers straight into the frame.
    bool wroteStraight = false;
    // False draws the layers as images whatever the frame (the way to compare both).
    bool straightAllowed = true;

private:
    struct Run
    {
        int x, y, count;
    };
    void findStaticRuns();
    bool drawStaticStraight (juce::Graphics& g, juce::Point<float> origin, float scale);
    bool drawLevelsStraight (juce::Graphics& g, juce::Rectangle<float> area,
                             const std::array<juce::Colour, 2>& colours);

    std::array<std::unique_ptr<MeterLayerCells>, 2> levelCells;
    bool cellsCurrent = false;  // the cells hold the layers (else the images do)
    bool imagesCurrent = false;  // the images match the cells
    std::vector<Run> staticRuns;  // the static layer's pixels that are not transparent, by rows
    // The ARGB frame pixels under the runs at the last blend and what it made of them, run after
    // run: the scale lies on the same art paint after paint.
    std::vector<uint32_t> under, over;
    bool remembered = false;
    StraightBlit blit;
};
}  // namespace Wembrix::UI
