// The NEEDLE picture's dot canvas alone: a moving spectrum-like level layer with glow and a cut
// curtain raised on the picture panel's grid, composited (renderToImage) and drawn over an editor
// image, or painted straight into it, at 1200 and 2400 wide. What the frame bench's picture share
// is made of, without the noise of the rest of the editor.
#include "look/PixelGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace Wembrix::UI;

void raiseFrame (PixelGrid& grid, float width, int frame)
{
    const SkinColours skin;
    const float u = width / 100.0f;
    grid.begin ({ 2.0f * u, 5.3f * u, 86.7f * u, 45.0f * u }, 1.0f, u, skin);
    const int level = grid.addLayer (skin.skinInk, 1.6f);
    const int ghost = grid.addLayer (skin.skinAmber, 0.0f);
    const int cut = grid.addLayer (skin.skinAmber, 3.5f);
    const int cols = grid.columns(), rows = grid.rows();
    const float phase = 0.05f * (float) frame;
    for (int x = 0; x < cols; ++x)
    {
        const float t = (float) x / (float) cols;
        const float level01 = 0.35f + 0.2f * std::sin (19.0f * t + phase) + 0.1f * std::sin (53.0f * t - 2.0f * phase);
        const int top = (int) ((1.0f - level01) * (float) rows);
        for (int y = top; y < rows; ++y)
        {
            const float q = (float) (rows - y) / (float) std::max (1, rows - top);
            grid.raiseCell (level, x, y, y - top < 4 ? 0.95f : 0.16f + 0.58f * q * q);
        }
        if (t > 0.45f)
        {
            const int length = (int) ((0.08f + 0.06f * std::sin (31.0f * t + phase)) * (float) rows);
            for (int y = 0; y < length; ++y)
            {
                grid.raiseCell (ghost, x, y, 0.1f);
                grid.raiseCell (cut, x, y, 0.34f + 0.56f * (float) y / (float) std::max (1, length));
            }
        }
    }
}

// Args: editor width; draw 0: the canvas alone, 1: the canvas drawn over an editor-sized image,
// 2: painted over that image as the picture does (straight into it).
void pictureGrid (benchmark::State& state)
{
    const float width = (float) state.range (0);
    const int draw = (int) state.range (1);
    juce::Image editor (juce::Image::ARGB, (int) width, (int) (width * 786.0f / 1200.0f), true,
                        juce::SoftwareImageType());
    PixelGrid grid;
    int frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        raiseFrame (grid, width, frame++);
        state.ResumeTiming();
        if (draw == 2)
        {
            juce::Graphics g (editor);
            grid.paint (g);
            continue;
        }
        grid.renderToImage();
        if (draw == 1)
        {
            juce::Graphics g (editor);
            grid.drawImage (g);
        }
    }
}
BENCHMARK (pictureGrid)
    ->ArgNames ({ "width", "draw" })
    ->ArgsProduct ({ { 1200, 2400 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);
}  // namespace
