// What the picture reads of the processor each paint, behind a narrow interface so that the
// painter can be driven by fake arrays: slot 0's HUSHWARDEN engine (display spectra, frame counter,
// analysis history, maximum cut) and slot 0's values (bypass, MIX, delta, history ring). The real
// source reads the audio thread's values without locks; a value may lag by one block and a copied
// frame may mix two engine frames.
#pragma once

#include <cstdint>

namespace Wembrix::UI
{
class PictureSource
{
public:
    virtual ~PictureSource() = default;

    // Slot 0 holds a HUSHWARDEN unit with its engine.
    virtual bool hasEngine() const = 0;
    // Copies the engine's three display arrays of 1025 values (input level, processed level, gain;
    // dB) and returns the bin spacing in Hz; 0, arrays untouched, without an engine or before it is
    // prepared.
    virtual float copyDisplay (float* input, float* processed, float* gains) const = 0;
    // Changes whenever the engine publishes a display frame; 0 without an engine.
    virtual int32_t displayFrameCounter() const = 0;
    // Advances with every analysis hop of the engine; 0 without an engine.
    virtual int32_t analysisHopCount() const = 0;
    // The running count of samples the engine wrote into its analysis history; 0 without an engine.
    virtual int32_t analysisHistoryCount() const = 0;
    // The newest n samples of the engine's analysis history, oldest first; false when it has none.
    virtual bool copyAnalysisHistory (float* dst, int n) const = 0;
    // The processor's sample rate, 48000 when not positive.
    virtual double sampleRate() const = 0;
    // The engine's current maximum cut (negative dB); -71 without an engine.
    virtual float engineMaxCutDb() const = 0;

    // Slot 0's bypass flag, its MIX value (0..1) and its delta switch.
    virtual bool bypassed() const = 0;
    virtual float mix() const = 0;
    virtual bool deltaOn() const = 0;
    // The count of samples slot 0's history ring has received (0 before any audio).
    virtual int32_t slotHistoryCount() const = 0;
    // slot 0's history received samples since the last call.
    virtual bool slotHistoryAdvanced() = 0;
    // The editor's own 1025-bin spectrum of slot 0's history; false, levels untouched, when the
    // history cannot be read.
    virtual bool analyseSlotHistory (float* levels) = 0;
};
}  // namespace Wembrix::UI
