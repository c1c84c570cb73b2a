// Fuzz target for the processor state reader: any bytes a host project or a preset file could hand
// over, applied to a live processor and written back.
#include "shell/HushwardenProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new Wembrix::Hushwarden::HushwardenProcessor();
    (void) juce;

    processor->setStateInformation (data, (int) std::min<size_t> (size, 1u << 30));
    juce::MemoryBlock written;
    processor->getStateInformation (written);
    return 0;
}
