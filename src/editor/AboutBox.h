// The about box: a small box under the wordmark that names the running build, shown for four
// seconds after a double-click on the wordmark. In the skin16 look a one-line sheet drawn from a
// cached image; in the old look a two-line pixel-text box with the latency.
#pragma once

#include "editor/EditorLayers.h"
#include "look/SheetFrames.h"

namespace Wembrix::Hushwarden
{
// The version shown: the product version with the build's test-stage letter when it has one.
juce::String aboutVersionText();
// The compiler's build date, lower-cased ("nov  7 2026").
juce::String buildDateText();
// "hushwarden // build " + version + " // " + date with single blanks: the skin16 box's lines.
juce::StringArray versionLine();
juce::StringArray versionLine (const juce::String& version, const juce::String& buildDate);
// The old look's two lines: the build with its date as the compiler wrote it, and the latency in
// ms (against 48000 Hz while no sample rate is known) and samples.
juce::StringArray oldLookAboutLines (int latencySamples, double sampleRate);

// The box's rectangle in logical pixels: under the wordmark, 0.8 x width/100 in from its left
// edge and below the header.
juce::Rectangle<float> aboutBoxBounds (int width, bool skin16, int lines);

class AboutBox
{
public:
    static constexpr double showMs = 4000.0;

    // Draws the box while the UI clock is before the about deadline; nothing otherwise.
    void paint (juce::Graphics& g, EditorContext& context);

    // Times the skin16 image was rendered.
    int renderCount() const noexcept { return renders; }

private:
    void paintSkin (juce::Graphics& g, EditorContext& context);
    void paintOld (juce::Graphics& g, EditorContext& context);

    UI::SheetFrames frames;
    juce::Image image;
    juce::uint64 key = 0;
    int renders = 0;
};
}  // namespace Wembrix::Hushwarden
