// The background art's render at the editor's common sizes and display scales (what a paint would
// wait for if it rendered itself), its pieces (noise fields, a frosted blur, the wordmark stamp),
// and a sheet frame's first render.
#include "look/BackgroundArt.h"
#include "look/Blur.h"
#include "look/SheetFrames.h"
#include "look/Wordmark.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Wembrix::UI;

void renderBackground (benchmark::State& state)
{
    const int width = (int) state.range (0);
    const float scale = (float) state.range (1) / 100.0f;
    const int height = width * 786 / 1200;
    const auto panels = backgroundPanels (width, true);
    const SkinColours skin;
    const auto wordmark = wordmarkImage();
    for (auto _ : state)
        benchmark::DoNotOptimize (
            renderBackgroundArt (width, height, scale, panels, skin, wordmark, wordmarkBounds (width)));
}
BENCHMARK (renderBackground)
    ->Args ({ 1200, 100 })
    ->Args ({ 1200, 200 })
    ->Args ({ 1200, 400 })
    ->Args ({ 2400, 100 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

void noiseFields (benchmark::State& state)
{
    std::vector<float> r, g, b;
    for (auto _ : state)
        makeNoiseFields (1200, 786, 720, r, g, b, { nullptr, (int) state.range (0) });
}
BENCHMARK (noiseFields)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();

void sheetFrameFirstRender (benchmark::State& state)
{
    const SkinColours skin;
    const juce::Rectangle<float> sheet (246.0f, 74.0f, 600.0f, 520.0f);
    juce::Image page (juce::Image::ARGB, 1200, 786, true);
    for (auto _ : state)
    {
        SheetFrames frames;
        juce::Graphics g (page);
        frames.paintSheetShadow (g, { 1200, skin, nullptr }, sheet, 16.0f, true, true);
    }
}
BENCHMARK (sheetFrameFirstRender)->Unit (benchmark::kMillisecond);
}  // namespace

namespace
{
// One frosted field's blur at 2400 x 1572 (sigma 3.5 units), three of which each render runs.
void frostedBlur2400 (benchmark::State& state)
{
    std::vector<float> field ((size_t) 2400 * 1572, 0.3f), temp (field.size());
    for (auto _ : state)
        gaussianBlur (field.data(), temp.data(), 2400, 1572, 7.0f, true);
}
BENCHMARK (frostedBlur2400)->Unit (benchmark::kMillisecond);

void wordmarkStamp2400 (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 2400, 1572, true);
    for (auto _ : state)
    {
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
        stampWordmark (wordmarkImage(), wordmarkBounds (2400), 1.0f, 2400, 1572, bitmap, juce::Colours::white,
                       { 0.5f, 0.5f, 0.5f });
    }
}
BENCHMARK (wordmarkStamp2400)->Unit (benchmark::kMillisecond);
}  // namespace
