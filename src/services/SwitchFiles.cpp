// The processor's one-word switch files (band law, gesture, host writes) and its switch overrides.
#include "services/SwitchFiles.h"

#include "engine/BandResponse.h"
#include "services/WordSwitch.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
using Standalone::GestureMode;
using Standalone::HostWriteMode;

// The default folder for every reader: the user's home folder, where the hidden switch files and
// their logs both lie.
juce::File switchHome() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

juce::String readBandLawSwitch (HushwardenProcessor&, const juce::File& home)
{
    // Each word the file may hold is paired with a band law value, and the setter below receives
    // an int.
    static constexpr WordChoice words[] = { { "add", DSP::bandLawAddValue }, { "max", DSP::bandLawMax } };
    // The processor goes unused because the band law is one process-wide atomic: the setter stores
    // it with exchange and the state line reads it back with load.
    return readWordSwitch (
        home, { "bands", "band law", "band law switch", words },
        [] (int law) { DSP::bandLawSetting.exchange ((uint8_t) law); },
        []
        {
            // Any stored value other than bandLawMax is reported as ADD, the default.
            return juce::String ("band law: ")
                + (DSP::bandLawSetting.load() == DSP::bandLawMax ? "MAX (the highest band wins)"
                                                                 : "ADD (bands build on each other) (default)");
        });
}

juce::String readGestureSwitch (HushwardenProcessor& processor, const juce::File& home)
{
    static constexpr WordChoice words[] = { { "lanes", (int) GestureMode::LANES },
                                            { "band", (int) GestureMode::BAND } };
    return readWordSwitch (
        home, { "gesture", "gesture mode", "gesture switch", words },
        [&processor] (int mode)
        {
            // publishPendingBands runs before the mode changes, so it still runs under the old
            // gesture mode.
            processor.publishPendingBands();
            processor.gestureMode = (GestureMode) mode;
        },
        [&processor]
        {
            // Any mode other than LANES is reported as BAND.
            return juce::String ("band gesture: ")
                + (processor.gestureMode == GestureMode::LANES ? "LANES (only the lanes that move) (default)"
                                                               : "BAND (all six lanes)");
        });
}

juce::String readHostWritesSwitch (HushwardenProcessor& processor, const juce::File& home)
{
    static constexpr WordChoice words[] = { { "run", (int) HostWriteMode::RUN }, { "all", (int) HostWriteMode::ALL } };
    return readWordSwitch (
        home, { "hostwrites", "host writes", "host writes switch", words },
        [&processor] (int mode)
        {
            // Pending bands are published under the old host-write mode before the new one is
            // stored, in the same order as the gesture switch.
            processor.publishPendingBands();
            processor.hostWriteMode = (HostWriteMode) mode;
        },
        [&processor]
        {
            // Any mode other than ALL is reported as RUN, the default.
            return juce::String ("host writes in a grip: ")
                + (processor.hostWriteMode == HostWriteMode::ALL
                       ? "ALL (every lane on every event)"
                       : "RUN (one lane a frame, the rest at release) (default)");
        });
}

void setInstanceFlag (HushwardenProcessor& processor, int index, bool on)
{
    // The search keeps at most one override per index: setting index 24 on and then off rewrites
    // the one entry instead of adding a second.
    for (auto& entry : processor.switchOverrides)
        if (entry.index == index)
        {
            entry.on = on;
            return;
        }
    // An index not seen before is appended, so overrides keep the order they were first set in.
    processor.switchOverrides.push_back ({ index, on });
}
}  // namespace Wembrix::Hushwarden
