// Fuzz target for the readers of preset-tree text: a preset file as the list, the install and the
// digest read it (note, stamp, canonical rack text, summary), and the notes file's rows.
#include "presets/PresetFiles.h"
#include "presets/PresetNotes.h"
#include "presets/PresetSummary.h"
#include "presets/RackTexts.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;

    const auto parsed = Wembrix::Hushwarden::parsePresetText (data, size);
    if (! parsed.has_value())
        return 0;
    const auto rack = parsed->getProperty ("rack", {});
    (void) parsed->getProperty ("note", {}).toString();
    (void) Wembrix::Hushwarden::factoryStamp (Wembrix::Hushwarden::canonicalRackText (rack));
    (void) Wembrix::Hushwarden::summariseRack (rack);

    Wembrix::Hushwarden::PresetNotes notes;
    Wembrix::Hushwarden::readPresetNotes (*parsed, parsed->getProperty ("build", {}).toString(), notes);
    return 0;
}
