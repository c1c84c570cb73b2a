// The picture's other texts: the frequency grid's labels (and its lines in DOME), rendered into
// one image that is kept while its key stays the same; the DOME FROZEN tag; and the DOME readout
// line joining the state text and the readout. Message thread only.
#pragma once

#include "look/CachedText.h"
#include "picture/PictureStages.h"

namespace Wembrix::UI
{
// "50", "100", "200", "500", "1K", "2K", "5K", "10K": below 1000 Hz whole Hz, else whole kHz and K.
juce::String gridLabelText (double hz);

class FrequencyGridStage final : public PictureStage
{
public:
    void paint (juce::Graphics& g, PictureFrame& frame) override;

    int renderCount() const noexcept { return renders; }

private:
    juce::Image labels;
    juce::uint64 keyHash = 0;
    int renders = 0;
};

class FrozenTagStage final : public PictureStage
{
public:
    void paint (juce::Graphics& g, PictureFrame& frame) override;
};

// The DOME readout line's text and colour.
juce::String domeReadoutText (const juce::String& stateText, const juce::String& readoutText);

class DomeReadoutStage final : public PictureStage
{
public:
    void paint (juce::Graphics& g, PictureFrame& frame) override;

    const juce::String& lastText() const noexcept { return text; }

private:
    CachedTextLayer image;
    juce::String text;
};
}  // namespace Wembrix::UI
