// Reading slot 0 and its engine for the picture.
#include "picture/ProcessorPictureSource.h"

#include "engine/HushwardenEngine.h"
#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <algorithm>

namespace Wembrix::UI
{
namespace
{
// The MIX entry of slot 0's macroTarget, read only when the "p3" parameter was not found.
constexpr int mixMacro = 3;

// Every engine-backed method comes through here and falls back to its empty value when slot 0
// holds another kind. The kind is re-read on each call, so two calls in one paint may see
// different answers.
const DSP::HushwardenEngine* engineOf (const Hushwarden::HushwardenProcessor& processor)
{
    const auto& slot = processor.getRack().slots[0];
    return slot.kind.load() == DSP::FxRack::HUSHWARDEN ? slot.hushwarden.get() : nullptr;
}
}  // namespace

ProcessorPictureSource::ProcessorPictureSource (Hushwarden::HushwardenProcessor& p)
    : processor (p), mixParameter (Hushwarden::findParameter (p, "p3"))
{
}

bool ProcessorPictureSource::hasEngine() const { return engineOf (processor) != nullptr; }

float ProcessorPictureSource::copyDisplay (float* input, float* processed, float* gains) const
{
    const auto* engine = engineOf (processor);
    if (engine == nullptr)
        return 0.0f;
    const auto& d = engine->display;
    const float binHz = d.binHz;
    // The negated test also rejects NaN. The arrays are left untouched then.
    if (! (binHz > 0.0f))
        return 0.0f;
    // The count comes from the engine's gainDb size, so the caller's arrays must hold that many
    // values. processed receives the detection reference levels.
    for (size_t k = 0; k < d.gainDb.size(); ++k)
    {
        input[k] = d.inputDb[k];
        processed[k] = d.detectionReferenceDb[k];
        gains[k] = d.gainDb[k];
    }
    return binHz;
}

int32_t ProcessorPictureSource::displayFrameCounter() const
{
    const auto* engine = engineOf (processor);
    return engine != nullptr ? engine->pictureRowCount.load() : 0;
}

int32_t ProcessorPictureSource::analysisHopCount() const
{
    const auto* engine = engineOf (processor);
    return engine != nullptr ? engine->analysisHopCount.load() : 0;
}

int32_t ProcessorPictureSource::analysisHistoryCount() const
{
    const auto* engine = engineOf (processor);
    return engine != nullptr ? engine->monoHistoryCount.load() : 0;
}

bool ProcessorPictureSource::copyAnalysisHistory (float* dst, int n) const
{
    const auto* engine = engineOf (processor);
    if (engine == nullptr || dst == nullptr || n <= 0)
        return false;
    const auto& ring = engine->monoHistory;
    const int size = (int) ring.size();
    // An empty ring, or a request longer than the ring, fails without writing dst.
    if (size == 0 || n > size)
        return false;
    // The write position is the oldest sample; the newest n end just before it.
    const int w = std::clamp (engine->monoHistoryPos.load(), 0, size - 1);
    for (int k = 0; k < n; ++k)
        dst[k] = ring[(size_t) ((w - n + k + size) % size)];
    return true;
}

double ProcessorPictureSource::sampleRate() const
{
    const double rate = processor.getSampleRate();
    // A processor not yet prepared reports 0, so the picture still gets a usable rate.
    return rate > 0.0 ? rate : 48000.0;
}

float ProcessorPictureSource::engineMaxCutDb() const
{
    const auto* engine = engineOf (processor);
    return engine != nullptr ? engine->pictureCutDb.load() : -71.0f;
}

bool ProcessorPictureSource::bypassed() const { return processor.getRack().slots[0].bypass.load(); }

float ProcessorPictureSource::mix() const
{
    // The parameter's normalised value comes first. Clamping maps negatives and NaN to 0 and
    // anything above 1 to 1.
    const float value =
        mixParameter != nullptr ? mixParameter->getValue() : processor.getRack().slots[0].macroTarget[mixMacro].load();
    return value > 0.0f ? std::min (value, 1.0f) : 0.0f;
}

bool ProcessorPictureSource::deltaOn() const { return processor.getRack().slots[0].delta.load() >= 1; }

int32_t ProcessorPictureSource::slotHistoryCount() const { return processor.getRack().slots[0].historyCount.load(); }

bool ProcessorPictureSource::slotHistoryAdvanced()
{
    // The analyser remembers the count, so this call consumes the change. A second call with no
    // new samples returns false.
    return UI::slotHistoryAdvanced (analyser, processor.getRack(), 0);
}

bool ProcessorPictureSource::analyseSlotHistory (float* levels)
{
    // Always windowed, since noWindow is false.
    return UI::analyseSlotHistory (analyser, processor.getRack(), 0, levels, false);
}
}  // namespace Wembrix::UI
