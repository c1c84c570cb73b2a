// The NEEDLE picture's cut readout and state line: the deepest cut of the last 100 ms with where
// it sits ("cut 6.0 db // 1.25k"), shown with a 0.4/0.5 dB hysteresis, lit while it means
// something, cross-faded when its state changes and underlined while frozen; and the state line
// centred on the same line, flipping between texts. Message thread only.
#pragma once

#include "look/CachedText.h"
#include "look/Tween.h"
#include "picture/PictureStages.h"

#include <array>
#include <functional>

namespace Wembrix::UI
{
struct ReadoutEntry
{
    double time = -1.0;
    float cut = 0.0f;
    float hz = 0.0f;
    uint8_t above = 0;
};

// The last 64 measurements, oldest first from index first.
struct ReadoutRing
{
    std::array<ReadoutEntry, 64> entries {};
    int first = 0, count = 0;

    const ReadoutEntry& at (int k) const { return entries[(size_t) ((first + k) % 64)]; }
    // Overwrites the newest entry when it has time now, else appends (dropping the oldest when
    // full) and then drops entries at least 100 ms old while more than one remains.
    void add (const ReadoutEntry& entry);
};

// The deepest cut of the ring (the newest on a tie); an empty ring gives {-1, 0, 0, false}.
ReadoutEntry deepestRecentCut (const ReadoutRing& ring);

// "cut 6.0 db", with " // " and the place when shown, "frozen // " in front when frozen.
juce::String readoutText (float cut, float hz, bool above, bool shown, bool frozen);
// The state line's text: the delta words, or the state text in lower case with " // ".
juce::String stateLineText (const juce::String& stateText, bool deltaOn, bool bypassed);

// The readout's animation channels ("readout light", "readout words", "readout frozen line") and
// the state line's ("state line flip").
struct ReadoutChannels
{
    Tween& light;
    Tween& words;
    Tween& frozenLine;
    Tween& stateFlip;
};

class CutReadout
{
public:
    struct Inputs
    {
        double now = 0.0;
        float cutDb = 0.0f, hz = 0.0f;
        bool above = false;
        bool frozen = false;
        bool deltaOn = false, bypassed = false;
        juce::String stateText;
        float deltaView = -1.0f;  // the editor's delta display, -1 before its first step
        float visibility = 1.0f;
        float width = 1200.0f;
        juce::Rectangle<float> plot;
        SkinColours skin;
    };

    // What the last paint drew (for tests).
    struct Drawn
    {
        juce::String text, previousText, stateText, previousStateText;
        float opacity = 0.0f, previousOpacity = 0.0f, stateOpacity = 0.0f, previousStateOpacity = 0.0f;
        float light = 0.0f, frozenLine = 0.0f;
        juce::Colour colour, stateColour;
        juce::Rectangle<float> area;
        bool visible = false;
    };

    void paint (juce::Graphics& g, const Inputs& in, ReadoutChannels channels);

    const Drawn& drawn() const noexcept { return last; }
    const ReadoutRing& history() const noexcept { return ring; }

private:
    void paintStateLine (juce::Graphics& g, const Inputs& in, ReadoutChannels channels, float y);

    ReadoutRing ring;
    bool shown = false;
    int lastLayerState = -1;
    CachedTextLayer current, previous;
    juce::String currentText, previousText;
    juce::Colour currentColour, previousColour;
    juce::Rectangle<float> currentArea, previousArea;
    juce::String stateText, previousStateText;
    juce::Colour stateColour, previousStateColour;
    CachedTextLayer stateImage, previousStateImage;
    Drawn last;
};

class ReadoutStage final : public PictureStage
{
public:
    ReadoutStage (std::function<ReadoutChannels()> channels, std::function<float()> deltaView);
    void paint (juce::Graphics& g, PictureFrame& frame) override;

    const CutReadout& readout() const noexcept { return cut; }

private:
    std::function<ReadoutChannels()> channels;
    std::function<float()> deltaView;
    CutReadout cut;
};
}  // namespace Wembrix::UI
