// The help text tables and the composed texts.
#include "editor/HelpTexts.h"

#include "engine/WorkBand.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The shortcut and the file browser by the platform's own names.
#if JUCE_MAC
#define HUSH_UNDO_KEYS "cmd+z"
// These names are pasted into the texts by literal concatenation and undefined again after the
// table.
#define HUSH_FILE_BROWSER "finder"
#else
// Every platform other than the Mac gets ctrl+z and the generic "file manager".
#define HUSH_UNDO_KEYS "ctrl+z"
#define HUSH_FILE_BROWSER "file manager"
#endif

// Both fields point to string literals, so the table can be constexpr and the pointers stay valid
// for the whole run.
struct KeyedText
{
    // Matched with juce::String's ==, which is case-sensitive, so "hL" and "hl" are different
    // keys.
    const char* key;
    const char* text;
};

// One text shared by all eight band handles b0..b7. Both helpTextForKey and bandHandleHelp return
// it.
constexpr const char* bandHandleText = "work band: up = the hushwarden works harder here, down = softer, the floor = "
                                       "never. drag for frequency and how much, wheel for width, right-click for "
                                       "shape and target, delete removes.";

// Fixed texts by key, in the order of the tables they come from.
constexpr KeyedText fixedTexts[] = {
    // Strip controls.
    { "ps",
      "stereo: linked treats both sides as one. left-right treats each side on its own. mid-side treats the "
      "middle and the edges on their own." },
    { "pm", "mix: how much of the treated sound you hear. 100 % is all of it, 0 % is the untouched sound." },
    { "pk",
      "mode: soft is gentle and only touches what sticks out. hard judges against a wider landscape and cuts "
      "far deeper. at full amount it is extreme." },
    { "pc", "delta: hear just what is being taken away." },
    { "py", "bypass: the plugin off, without a click." },
    { "p0", "amount: how much is taken away. low is gentle, high is heavy." },
    { "p1", "sharpness: how narrow the cuts are. low is wide and soft, high is a needle on what sticks out most." },
    { "p2",
      "sensitivity: how easily a sound gets caught. low only takes what sticks out the most, high catches every "
      "bump." },
    { "c0", "attack: how fast a cut comes in. short catches hits and consonants, long lets them through." },
    { "c1", "release: how fast a cut lets go when the problem is gone." },
    { "c2", "transients: low leaves hits and consonants alone and waits for what rings. high treats them too." },
    { "c4",
      "resonance focus: above even, the strongest resonances get more and the mild ones less. below, "
      "everything is treated more alike." },
    { "po", "out: the level after everything. drag the number. double-click for 0 db." },
    // Settings rows.
    { "st2", "how fast the picture follows the sound." },
    { "st9", "high: a window twice as long -- narrower cuts, slower to follow. it doubles the latency." },
    { "st10", "latest: the newest sound. current: how this project sounded when it was saved." },
    { "st6", "it asks first. nothing installs without your yes." },
    { "st6r", "reload the plug-in to run it." },
    { "st7", "opens a form here. your words, nothing else of yours." },
    { "st8", "anonymous. update checks are separate." },
    // Preset browser.
    { "brs", "type a name. typing never loads." },
    { "brf", "shows one folder. loads nothing." },
    { "brr", "loaded, and changed since." },
    { "brn", "loaded, as saved." },
    { "brv", "writes your changes into this file." },
    { "bra", "saves the sound as a new preset." },
    { "brl", "shows the file in " HUSH_FILE_BROWSER "." },
    { "brd", "a factory preset deleted here does not come back." },
    { "bru", "moves the file to the trash." },
    { "bro", "loads this preset. return does the same." },
    // Header and band card.
    { "h<", "previous preset." },
    { "h>", "next preset." },
    { "hpe", "presets. the ring: changed since it was loaded. click the name to browse, the arrows step." },
    { "hp", "presets. click the name to browse, the arrows step." },
    { "hcb", "b -> a: copies b over to a. " HUSH_UNDO_KEYS " takes it back." },
    { "hca", "a -> b: copies a over to b. " HUSH_UNDO_KEYS " takes it back." },
    { "ha", "a / b: two full settings. click the other letter to switch, shift-click to copy this one over." },
    { "hfo", "frozen: the picture holds still. the sound keeps running. click to let it go." },
    { "hf", "freeze: holds the picture still. the sound keeps running." },
    { "b1c",
      "shape: bell works around one spot, low shelf and high shelf work everything below or above, low cut and "
      "high cut mean never below or never above. click to choose." },
    { "b0c", "the band this card belongs to. click for the next one." },
    // Meter column and output trim.
    { "mt", "loudness target. drag in whole lu, double-click for -14." },
    { "ml", "loudness. click the word to cycle integrated, short, momentary." },
    { "mn", "click to restart the integration." },
    { "mr", "peak: the loudest sample since your last click. red means it reached 0 db. click to reset." },
    { "mc",
      "the solid part is rms. the dotted part above it reaches the peak. the tick holds the highest peak and "
      "turns red for 3 s after a clip." },
    { "mo", "output trim. drag, double-click for 0 db." },
};

#undef HUSH_UNDO_KEYS
#undef HUSH_FILE_BROWSER

// StripControlId to key; null for controls without a table entry.
constexpr const char* stripKeys[] = { "ps", "pm",    "pk", "pc",    "py",    "p0",    "p1",    "p2",    "c0", "c1",
                                      "c2", nullptr, "c4", nullptr, nullptr, nullptr, nullptr, nullptr, "po" };

// Exactly two characters, 'b' then a digit 0–7. "b8", "b10" and "b" fail, and the three-character
// "b0c" and "b1c" fall through to the table.
bool isBandHandleKey (const juce::String& key)
{
    return key.length() == 2 && key[0] == 'b' && key[1] >= '0' && key[1] <= '7';
}
}  // namespace

// Band handle keys are checked first, then the table is scanned in order and the first matching
// key wins. An unknown key returns an empty string.
juce::String helpTextForKey (const juce::String& key)
{
    if (isBandHandleKey (key))
        return bandHandleText;
    for (const auto& entry : fixedTexts)
        if (key == entry.key)
            return entry.text;
    return {};
}

// The table's keys in table order, then "b0" alone standing for the eight handles that share one
// text. The keys built by the composed functions ("hs", "hg", "dp", "hL", "nb") are not listed.
juce::StringArray fixedHelpKeys()
{
    juce::StringArray keys;
    for (const auto& entry : fixedTexts)
        keys.add (entry.key);
    keys.add ("b0");
    return keys;
}

// Pairs the text with its key, or returns a default-constructed HelpHit when the key has no text.
HelpHit fixedHelp (const juce::String& key)
{
    const auto text = helpTextForKey (key);
    return text.isNotEmpty() ? HelpHit { text, key } : HelpHit {};
}

// The control number indexes stripKeys in StripControlId order, so 18 gives "po", the out text.
// Negative numbers, numbers from 19 up, and the null slots 11 and 13..17 give an empty hit.
HelpHit stripControlHelp (int control)
{
    if (control < 0 || control >= (int) std::size (stripKeys) || stripKeys[control] == nullptr)
        return {};
    return fixedHelp (stripKeys[control]);
}

// Built at call time. With the duck on, the clamped amount is shown as a percent through
// DSP::nearestEven, so 0.25 gives "sc: sidechain 25 %."; a non-finite amount reads as 0 %. With
// the duck off it says "off.". The last sentence depends on whether a key signal arrives.
HelpHit sidechainHelp (bool duckOn, float duckAmount, bool keySignal)
{
    juce::String text = "sc: sidechain ";
    if (duckOn)
    {
        const float amount = std::isfinite (duckAmount) ? std::clamp (duckAmount, 0.0f, 1.0f) : 0.0f;
        text << DSP::nearestEven ((double) amount * 100.0) << " %. ";
    }
    else
        text << "off. ";
    text << "makes room for the track you route into it. ";
    text << (keySignal ? "click for on or off, drag for how much."
                       : "nothing arrives on its input now: route a track into it in the host.");
    return { text, "hs" };
}

// Each row label is lower-cased and the labels are joined with commas, so {"Speed", "Window"}
// gives "settings: speed, window.". An empty array gives "settings: .".
HelpHit settingsButtonHelp (const juce::StringArray& rowLabels)
{
    juce::StringArray labels;
    for (const auto& label : rowLabels)
        labels.add (label.toLowerCase());
    return { "settings: " + labels.joinIntoString (", ") + ".", "hg" };
}

// skin16 picks one of two descriptions of the picture. Both end with the same work-band hint.
HelpHit pictureHelp (bool skin16)
{
    juce::String text = skin16 ? "above: what is removed from the input, in gold. below: what comes out. top left: "
                                 "the deepest cut."
                               : "above: what is removed, as ice. below: what comes out; the thin line is the "
                                 "input. top left: the deepest cut.";
    text << " double-click for a work band -- at the edges, a cut.";
    return { text, "dp" };
}

// The domain is inserted exactly as passed, between fixed text, under the key "hL".
HelpHit wordmarkHelp (const juce::String& webDomain)
{
    return { "wembrix. click to open " + webDomain + ", double-click for the build.", "hL" };
}

// The count in the message comes from DSP::workBandCount, so it follows that constant.
juce::String bandLimitMessage() { return juce::String (DSP::workBandCount) + " bands -- remove one to add another."; }

HelpHit bandLimitHelp() { return { bandLimitMessage(), "nb" }; }

// A prefix test, so any key starting with "st" or "br" matches, whether or not the table has an
// entry for it.
bool isSheetHelpKey (const juce::String& key) { return key.startsWith ("st") || key.startsWith ("br"); }

// Accepts the same 0..7 range as isBandHandleKey and returns the shared text with the key "b" +
// band, so 3 gives "b3". Any other band gives an empty hit.
HelpHit bandHandleHelp (int band)
{
    if (band < 0 || band > 7)
        return {};
    return { bandHandleText, "b" + juce::String (band) };
}
}  // namespace Wembrix::Hushwarden
