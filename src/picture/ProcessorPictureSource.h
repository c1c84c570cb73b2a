// The picture's source in the editor: slot 0 of a HushwardenProcessor's rack and its engine, read
// without locks, with the editor's own analyser of the slot history.
#pragma once

#include "picture/PictureSource.h"
#include "picture/SlotHistory.h"

namespace juce
{
class RangedAudioParameter;
}

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
}

namespace Wembrix::UI
{
class ProcessorPictureSource final : public PictureSource
{
public:
    explicit ProcessorPictureSource (Hushwarden::HushwardenProcessor& processor);

    bool hasEngine() const override;
    float copyDisplay (float* input, float* processed, float* gains) const override;
    int32_t displayFrameCounter() const override;
    int32_t analysisHopCount() const override;
    int32_t analysisHistoryCount() const override;
    bool copyAnalysisHistory (float* dst, int n) const override;
    double sampleRate() const override;
    float engineMaxCutDb() const override;
    bool bypassed() const override;
    float mix() const override;
    bool deltaOn() const override;
    int32_t slotHistoryCount() const override;
    bool slotHistoryAdvanced() override;
    bool analyseSlotHistory (float* levels) override;

private:
    Hushwarden::HushwardenProcessor& processor;
    juce::RangedAudioParameter* mixParameter = nullptr;
    SlotAnalyser analyser;
};
}  // namespace Wembrix::UI
