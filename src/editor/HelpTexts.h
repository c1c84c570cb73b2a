// The editor's help texts: one short lower-case sentence per zone, with the short key that names
// the zone. Fixed texts live in tables; a few are put together from the editor's state (the "sc"
// button, the settings button, the picture, the wordmark). Pure functions, message thread.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
// The help text and its key for the zone under a point; both empty where there is none.
struct HelpHit
{
    juce::String text, key;

    bool isEmpty() const { return key.isEmpty(); }
    bool operator== (const HelpHit& other) const { return text == other.text && key == other.key; }
};

// The fixed text of a key of the strip, settings, browser, header, band and meter tables (the
// eight band handles "b0" to "b7" share one text); empty for keys whose text is composed or
// belongs to another part, and for unknown keys.
juce::String helpTextForKey (const juce::String& key);
HelpHit fixedHelp (const juce::String& key);
// Every key of the fixed texts, in table order ("b0" standing for the eight band handles).
juce::StringArray fixedHelpKeys();

// The strip controls' help by StripControlId; empty for controls without help (11, 14 to 17,
// -1). TILT (13) is the tilt section's own help and gives nothing here.
HelpHit stripControlHelp (int control);

// "hs": the sidechain button, with the duck amount (whole percent, halves to even) and whether a
// key signal arrives.
HelpHit sidechainHelp (bool duckOn, float duckAmount, bool keySignal);
// "hg": the settings button, listing the settings rows' labels.
HelpHit settingsButtonHelp (const juce::StringArray& rowLabels);
// "dp": the picture, in the look that is drawn.
HelpHit pictureHelp (bool skin16);
// "hL": the wordmark, naming the maker's web domain.
HelpHit wordmarkHelp (const juce::String& webDomain);
// "nb": the refused ninth band.
HelpHit bandLimitHelp();
juce::String bandLimitMessage();
// "b0" to "b7": a work band's handle.
HelpHit bandHandleHelp (int band);

// The key names a zone of an overlay sheet: a settings row ("st") or the preset browser ("br").
bool isSheetHelpKey (const juce::String& key);
}  // namespace Wembrix::Hushwarden
