// The meter column layer: reads the processor's loudness meter and slot 0's loudness settings each
// paint, hands them with the look and the pointer to the column's painter, and publishes when a
// peak hold starts to fall so that the frame tick repaints then.
#pragma once

#include "editor/EditorLayers.h"
#include "picture/MeterColumn.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Wembrix::Hushwarden
{
class MeterColumnLayer final : public MeterLayer
{
public:
    explicit MeterColumnLayer (EditorContext& context);

    void paint (juce::Graphics& g) override;
    void resume (double clock) override { column.resume (clock); }

    UI::MeterColumn column;
    // What the last paint handed the column.
    UI::MeterFrame lastFrame;

private:
    EditorContext& context;
    juce::RangedAudioParameter* trimParameter = nullptr;
};
}  // namespace Wembrix::Hushwarden
