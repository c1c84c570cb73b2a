// The switch files that change slot 0's resonance engine: the listening switches, the sidechain
// switch and the research names. Each copies the engine's switch block, changes it by the file's
// words and hands the whole block back.
#include "engine/HushwardenEngine.h"
#include "services/SwitchFiles.h"
#include "services/SwitchLog.h"
#include "services/SwitchText.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ResearchSwitches.h"

#include <span>

namespace Wembrix::Hushwarden
{
namespace
{
using DSP::EngineSwitches;

// Null when slot 0 holds another kind of effect; every reader below then returns an empty string
// without reading its file.
DSP::HushwardenEngine* slotZeroEngine (HushwardenProcessor& processor)
{
    auto& slot = processor.getRack().slots[0];
    return slot.kind.load() == DSP::FxRack::Type::HUSHWARDEN ? slot.hushwarden.get() : nullptr;
}

// Appended to a shown value when it matches the default switch block.
juce::String defaultMark (bool isDefault) { return isDefault ? " (default)" : ""; }

struct SwitchSetting
{
    int index;  // -1: none
    // The value written to the switch at index; a setting with index -1 is skipped.
    uint8_t value;
};

struct ListeningWord
{
    const char* word;
    SwitchSetting first, second;
};

struct ListeningFile
{
    const char* fileWord;
    const char* subject;
    const char* emptyMeans;  // the word an empty file counts as; null: an empty file is unknown
    bool recordsOverride;  // a match is kept across law changes
    std::span<const ListeningWord> words;
};

// Each word writes both switches, so this file never leaves levelTrack and fastFall on together,
// and "old" turns both off.
constexpr ListeningWord onsetWords[] = {
    { "levelTrack", { EngineSwitches::levelTrack, 1 }, { EngineSwitches::fastFall, 0 } },
    { "fastFall", { EngineSwitches::levelTrack, 0 }, { EngineSwitches::fastFall, 1 } },
    { "old", { EngineSwitches::levelTrack, 0 }, { EngineSwitches::fastFall, 0 } },
};
constexpr ListeningWord rebuildWords[] = {
    { "on", { EngineSwitches::rebuild, 1 }, { -1, 0 } },
    { "off", { EngineSwitches::rebuild, 0 }, { -1, 0 } },
};
// Both ceiling switches are always set together, so this file by itself cannot produce the "MIXED"
// state that listeningValues can show.
constexpr ListeningWord ceilingWords[] = {
    { "exact", { EngineSwitches::exactLeakage, 1 }, { EngineSwitches::exactMargin, 1 } },
    { "old", { EngineSwitches::exactLeakage, 0 }, { EngineSwitches::exactMargin, 0 } },
};
constexpr ListeningWord bankTargetWords[] = {
    { "on", { EngineSwitches::bankOwnTargets, 1 }, { -1, 0 } },
    { "off", { EngineSwitches::bankOwnTargets, 0 }, { -1, 0 } },
};

// In the order they are read.
constexpr ListeningFile listeningFiles[] = {
    { "onset", "reference", nullptr, false, onsetWords },
    { "rebuild", "re-entry", "on", false, rebuildWords },
    { "ceiling", "ceiling model", "exact", false, ceilingWords },
    { "banktargets", "bank targets", "on", true, bankTargetWords },
};

// Reads one listening file into the block; returns its messages.
juce::String readListeningFile (HushwardenProcessor& processor, const juce::File& home, const ListeningFile& spec,
                                EngineSwitches& block)
{
    // An unreadable file only adds a message and leaves the block unchanged.
    const auto read = readSwitchFile (switchFile (home, spec.fileWord));
    if (! read.readable)
        return unreadableMessage (spec.fileWord, spec.subject);

    const auto word = read.text.isEmpty() && spec.emptyMeans != nullptr ? juce::String (spec.emptyMeans) : read.text;
    // Matching ignores case, so "ON" selects the "on" row.
    for (const auto& choice : spec.words)
        if (word.equalsIgnoreCase (choice.word))
        {
            for (const auto& setting : { choice.first, choice.second })
                if (setting.index >= 0)
                    block[setting.index] = setting.value;
            // Only the bank-targets file records its choice through setInstanceFlag, using the
            // first setting's switch and value.
            if (spec.recordsOverride)
                setInstanceFlag (processor, choice.first.index, choice.first.value != 0);
            return {};
        }
    return unknownWordMessage (spec.fileWord, read.text, spec.subject);
}

juce::StringArray listeningValues (const EngineSwitches& s, bool routedAtRead)
{
    const auto d = defaultSwitchBlock();
    auto same = [&] (int index) { return s[index] == d[index]; };

    // levelTrack wins when both onset switches are on.
    const auto onset = s.isOn (EngineSwitches::levelTrack)
        ? "LEVEL TRACK"
        : (s.isOn (EngineSwitches::fastFall) ? "FAST FALL" : "OLD REFERENCE");
    const auto reentry = s.isOn (EngineSwitches::rebuild) ? "REBUILD OVERLAP" : "PLAIN WARM-UP";
    const bool leakage = s.isOn (EngineSwitches::exactLeakage), margin = s.isOn (EngineSwitches::exactMargin);
    // "MIXED" is shown when exactly one of the two ceiling switches is on.
    const auto ceiling = leakage && margin ? "EXACT LEAKAGE" : (! leakage && ! margin ? "OLD MODEL" : "MIXED");
    juce::String bank = s.isOn (EngineSwitches::bankOwnTargets) ? "ON (own-domain targets reach the bass bank)" : "OFF";
    bank << defaultMark (same (EngineSwitches::bankOwnTargets));
    // routedAtRead holds the routing contract's state before these files were read; when it was
    // on, a bank-targets OFF still gets the note.
    if (! s.isOn (EngineSwitches::bankOwnTargets) && routedAtRead)
        bank << " -- the routing contract (research switch) carries them to the bass bank anyway";

    // A pair of switches gets the default mark only when both of its switches equal the default.
    return { juce::String (onset) + defaultMark (same (EngineSwitches::levelTrack) && same (EngineSwitches::fastFall)),
             juce::String (reentry) + defaultMark (same (EngineSwitches::rebuild)),
             juce::String (ceiling)
                 + defaultMark (same (EngineSwitches::exactLeakage) && same (EngineSwitches::exactMargin)),
             bank };
}
}  // namespace

juce::String readListeningSwitches (HushwardenProcessor& processor, const juce::File& home)
{
    bool anyFile = false;
    for (const auto& spec : listeningFiles)
        anyFile = anyFile || switchFile (home, spec.fileWord).exists();
    auto* engine = slotZeroEngine (processor);
    if (! anyFile || engine == nullptr)
        return {};

    // The files change a copy, which is handed to the engine in one applySwitches call after all
    // of them have been read.
    auto block = engine->switches;
    const bool routedAtRead = block.isOn (EngineSwitches::routingContract);
    juce::String messages;
    for (const auto& spec : listeningFiles)
        if (switchFile (home, spec.fileWord).exists())
            messages << readListeningFile (processor, home, spec, block);
    engine->applySwitches (block);

    // The shown values come from the engine's switches after the apply, not from the local copy.
    const auto values = listeningValues (engine->switches, routedAtRead);
    const juce::StringArray lines { "onset reference: " + values[0], "re-entry: " + values[1],
                                    "ceiling model: " + values[2], "bank targets: " + values[3] };
    const bool written = writeSwitchLog (home, "listen", "listening switches", lines, messages, true);

    auto summary = lines.joinIntoString ("; ");
    // A failed log write is still reported through the summary line, which is logged and returned
    // in either case.
    if (! written)
        summary << " (the listen log could not be written)";
    logSwitchLine (summary);
    return summary;
}

juce::String readUnmaskSwitch (HushwardenProcessor& processor, const juce::File& home)
{
    const auto file = switchFile (home, "unmask");
    auto* engine = slotZeroEngine (processor);
    if (! file.exists() || engine == nullptr)
        return {};

    auto block = engine->switches;
    juce::String messages;
    const auto read = readSwitchFile (file);
    if (! read.readable)
        messages = unreadableMessage ("unmask", "sidechain");
    else
    {
        const auto& word = read.text;
        // An empty file, "on" or "unmask" means unmask. "detect" also turns the unmask switch on
        // but sets sidechainMode to 0, and "off" turns the switch off.
        const bool unmask = word.isEmpty() || word.equalsIgnoreCase ("on") || word.equalsIgnoreCase ("unmask");
        const bool detect = word.equalsIgnoreCase ("detect");
        if (unmask || detect || word.equalsIgnoreCase ("off"))
        {
            block[EngineSwitches::unmask] = unmask || detect ? 1 : 0;
            engine->applySwitches (block);
            // sidechainMode is set after applySwitches, and only for a known word.
            engine->sidechainMode = unmask ? 1 : 0;
        }
        else
            messages = unknownWordMessage ("unmask", word, "sidechain");
    }

    const bool keyAnalysis = engine->switches.isOn (EngineSwitches::unmask);
    const auto line = juce::String ("sidechain: ")
        + (keyAnalysis && engine->sidechainMode == 1 ? "UNMASK (target/key overlap, DUCK = priority)"
                                                     : "DETECT EXTERNAL (resonances measured on the key)")
        + defaultMark (! keyAnalysis);
    return reportSwitchState (home, "unmask", "sidechain switch", line, messages);
}

juce::String readResearchSwitches (HushwardenProcessor& processor, const juce::File& home)
{
    const auto file = switchFile (home, "research");
    auto* engine = slotZeroEngine (processor);
    if (! file.exists() || engine == nullptr)
        return {};

    juce::String messages;
    const auto read = readSwitchFile (file);
    if (! read.readable)
        messages = "research file: could not be read, every switch left untouched\n";
    else
    {
        // A research file can only turn switches on.
        auto block = engine->switches;
        bool namedUnmask = false;
        // Each token is compared without regard to case against every research name; a token
        // matching no name only adds a message.
        for (const auto& token : switchTokens (read.text))
        {
            bool known = false;
            for (const auto& row : researchFileNames())
                if (token.equalsIgnoreCase (row.name))
                {
                    known = true;
                    // A research name only ever sets its switch to 1, and the instance flag
                    // records it as on.
                    block[row.index] = 1;
                    setInstanceFlag (processor, row.index, true);
                    namedUnmask = namedUnmask || row.index == EngineSwitches::unmask;
                }
            if (! known)
                messages << "research file: unknown name '" << withoutControlCharacters (token) << "' ignored\n";
        }
        engine->applySwitches (block);
        // Naming the unmask switch here also puts the sidechain into unmask mode, the same as an
        // "unmask" file holding "on".
        if (namedUnmask)
            engine->sidechainMode = 1;
    }

    const auto d = defaultSwitchBlock();
    juce::StringArray on, off;
    // Every research name is listed under ON or OFF by the engine's current value, whether or not
    // the file named it.
    for (const auto& row : researchFileNames())
    {
        const auto value = engine->switches[row.index];
        (value != 0 ? on : off).add (juce::String (row.name) + defaultMark (value == d[row.index]));
    }
    const auto line =
        "research switches: ON [" + on.joinIntoString (", ") + "] OFF [" + off.joinIntoString (", ") + "]";
    return reportSwitchState (home, "research", "research switches", line, messages);
}
}  // namespace Wembrix::Hushwarden
