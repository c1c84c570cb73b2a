// Fuzz target for the processor state reader: any bytes a host project or a preset file could hand
// over, applied to a live processor and written back. Bytes the JSON gate refuses must change
// nothing that the processor writes.
#include "shell/HushwardenProcessor.h"
#include "shell/OutsideJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new Wembrix::Hushwarden::HushwardenProcessor();
    static auto* lastWritten = new juce::MemoryBlock();
    (void) juce;

    const bool refused = ! Wembrix::Standalone::parseOutsideJson (data, size).accepted();
    processor->setStateInformation (data, (int) std::min<size_t> (size, 1u << 30));
    juce::MemoryBlock written;
    processor->getStateInformation (written);
    // The first load turns the unsaved preset name's placeholder into an empty name.
    if (refused && ! lastWritten->isEmpty() && written != *lastWritten)
        std::abort();
    *lastWritten = written;
    return 0;
}
