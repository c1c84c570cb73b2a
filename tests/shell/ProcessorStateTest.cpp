// The processor state document: product keys, law and view defaults, internal loads, bad input.
#include "engine/HushwardenEngine.h"
#include "presets/PresetAliases.h"
#include "shell/StateText.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace Wembrix;
using namespace Wembrix::Testing;
using Hushwarden::HushwardenProcessor;

namespace
{
// Saves the processor's state and parses it as JSON, so tests read keys instead of text.
juce::var stateOf (HushwardenProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::JSON::parse (block.toString());
}

void load (HushwardenProcessor& p, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the trailing NUL, so one is taken off and the processor gets the text
    // alone, as a saved state carries no terminator.
    p.setStateInformation (utf8.getAddress(), (int) utf8.sizeInBytes() - 1);
}

juce::String withRack (const juce::String& extra)
{
    // The smallest document the tests use: unit HUSHWARDEN and one slot of kind 14. extra goes in
    // before the closing brace, so it must start with a comma; withRack (R"(, "law": 0)") ends in
    // "slots": [{"t": 14}]}, "law": 0}.
    return R"({"unit": "HUSHWARDEN", "rack": {"slots": [{"t": 14}]})" + extra + "}";
}
}  // namespace

TEST (ProcessorState, DocumentLayoutAndLineEnds)
{
    HushwardenProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto text = block.toString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once every CRLF is removed no newline may remain, so no line ends in a bare LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_NE (block[(int) block.getSize() - 1], 0);  // no terminating zero

    const auto state = juce::JSON::parse (text);
    juce::StringArray keys;
    for (const auto& property : state.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    // StringArray equality is ordered, so this also fixes the order in which the writer emits the
    // keys.
    EXPECT_EQ (keys, juce::StringArray ({ "unit", "rack", "ui", "preset", "law" }));
    EXPECT_EQ (state["unit"].toString(), "HUSHWARDEN");
    EXPECT_EQ (state["preset"].toString(), "FRESH START");
    EXPECT_EQ ((int) state["law"], 2);
    // A fresh instance saves a width of 0 and an hd of -1, the same values a load without ui sets.
    EXPECT_EQ ((int) state["ui"]["w"], 0);
    EXPECT_EQ ((int) state["ui"]["hd"], -1);
}

TEST (ProcessorState, PresetNameAndLaw)
{
    HushwardenProcessor p;
    // A document with a ui object but no law key reads as law 1 and offers the law; saving that
    // instance then leaves law out.
    load (p, withRack (R"(, "ui": {}, "preset": "")"));
    EXPECT_EQ (stateOf (p)["preset"].toString(), "");
    EXPECT_EQ (p.getLaw(), 1);
    EXPECT_TRUE (p.isLawOffered());
    EXPECT_FALSE (stateOf (p).hasProperty ("law"));

    struct Case
    {
        const char* extra;
        int law;
    };
    // The same instance loads each case in turn, so the first case also shows that a document
    // without ui brings the law back to 2 rather than keeping 1. With ui, law 0 reads as 1 while 7
    // and 1e30 read as 2.
    for (const auto& c : { Case { R"(, "factory": 1)", 2 }, Case { "", 2 }, Case { R"(, "ui": {}, "law": 0)", 1 },
                           Case { R"(, "ui": {}, "law": 7)", 2 }, Case { R"(, "ui": {}, "law": 1e30)", 2 } })
    {
        load (p, withRack (c.extra));
        EXPECT_EQ (p.getLaw(), c.law) << c.extra;
    }
}

TEST (ProcessorState, ViewValuesDefaultWithoutUi)
{
    HushwardenProcessor p;
    load (p, withRack (R"(, "ui": {"w": 900, "h": 600, "sv": 3, "hd": 2})"));
    EXPECT_EQ (p.uiWidth.load(), 900);
    EXPECT_EQ (p.uiSv.load(), 3);
    // This load has no ui object; none of the values the first load set may survive it.
    load (p, withRack (""));
    EXPECT_EQ (p.uiWidth.load(), 0);
    EXPECT_EQ (p.uiHeight.load(), 0);
    for (auto* v : { &p.uiSv, &p.uiSp, &p.uiSz, &p.uiNt, &p.uiMt, &p.uiPk, &p.uiHd })
        EXPECT_EQ (v->load(), -1);
}

TEST (ProcessorState, ForeignUnitKeepsTheProcessorsKind)
{
    HushwardenProcessor p;
    // A document from another unit, with an EQ slot of kind 24, still leaves slot 0 a HUSHWARDEN
    // with its engine, but its first macro value 0.1 is taken.
    load (p, R"({"unit": "EQ", "rack": {"slots": [{"t": 24, "p": [0.1, 0.2, 0.3]}]}})");
    const auto& slot = p.getRack().slots[0];
    EXPECT_EQ (slot.kind.load(), DSP::FxRack::HUSHWARDEN);
    ASSERT_NE (slot.hushwarden, nullptr);
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), 0.1f);
    EXPECT_NEAR (plainValue (p, "p0"), 0.1f, 1e-6f);
}

TEST (ProcessorState, SidechainModeAndAliases)
{
    HushwardenProcessor p;
    auto& engine = *p.getRack().slots[0].hushwarden;
    // The mode text is trimmed and read without regard to case, and saving writes it back in
    // capitals.
    load (p, withRack (R"(, "scmode": " unmask ")"));
    EXPECT_EQ (engine.sidechainMode, 1);
    EXPECT_EQ (stateOf (p)["scmode"].toString(), "UNMASK");
    // A bare document with no scmode leaves the mode as it was.
    load (p, withRack (""));
    EXPECT_EQ (engine.sidechainMode, 1);
    load (p, withRack (R"(, "scmode": "DETECT")"));
    EXPECT_EQ (engine.sidechainMode, 0);
    // A state this program saved in DETECT carries no "scmode", and still brings DETECT back.
    HushwardenProcessor detecting;
    const auto saved = stateOf (detecting);
    // The mode is set to UNMASK first so that DETECT coming back is a visible change; unlike the
    // bare document above, this full saved document without scmode does restore DETECT.
    load (p, withRack (R"(, "scmode": "UNMASK")"));
    load (p, juce::JSON::toString (saved));
    EXPECT_EQ (engine.sidechainMode, 0);

    for (const auto& alias : Hushwarden::presetAliases())
    {
        // Each old preset name loads as its new name, or as an empty name when the alias gives
        // none.
        load (p, withRack (R"(, "preset": ")" + juce::String (alias.oldName) + "\""));
        EXPECT_EQ (p.getPresetName(), alias.newName != nullptr ? alias.newName : "") << alias.oldName;
    }
}

TEST (ProcessorState, InternalLoadKeepsBypassViewAndResolution)
{
    HushwardenProcessor p;
    p.uiWidth = 1100;
    p.uiHeight = 720;
    // The slot now asks for bypass and macro 0 at 0.9, so the internal load has one value to keep
    // out and one to take in.
    const auto text = withRack (R"(, "ui": {"w": 10, "h": 20}, "resolution": "HIGH")")
                          .replace (R"({"t": 14})", R"({"t": 14, "b": true, "p": [0.9]})");
    const auto utf8 = text.toUTF8();

    // Counts the host notifications p sends while the state is restored, per parameter and event.
    HostRecorder recorder (p);
    // The internal load ignores the slot's bypass, the ui size and the resolution, but applies the
    // macro inside a host gesture.
    p.restoreStateKeepingUi (utf8.getAddress(), (int) utf8.sizeInBytes() - 1);
    EXPECT_FALSE (p.getRack().slots[0].bypass.load());
    EXPECT_EQ (p.uiWidth.load(), 1100);
    EXPECT_EQ (p.uiHeight.load(), 720);
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution, 0);
    EXPECT_EQ (recorder.count ("p0", HostEvent::begin), 1);  // a user action: inside a gesture
    // The flag is cleared on return, so it does not outlast this one call.
    EXPECT_FALSE (p.internalLoad);

    // A host load of the same text applies everything the internal one kept out.
    load (p, text);
    EXPECT_TRUE (p.getRack().slots[0].bypass.load());
    EXPECT_TRUE (p.isBypassed());
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution, 1);
    EXPECT_EQ (p.uiWidth.load(), 10);
}

TEST (ProcessorState, UnreadableDataChangesNothing)
{
    HushwardenProcessor p;
    juce::MemoryBlock before;
    p.getStateInformation (before);
    // 100000 nested arrays take 200000 bytes. The next text is 40 objects deep in only 241 bytes
    // (40 × 5 + 1 + 40), so it is refused for depth, not size.
    const juce::String deep = juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000);
    const juce::String tooDeepButSmall =
        juce::String::repeatedString ("{\"a\":", 40) + "1" + juce::String::repeatedString ("}", 40);
    for (const auto& text :
         { juce::String(), juce::String ("not json"), juce::String ("{\"rack\": "), deep, tooDeepButSmall })
        load (p, text);
    // A null pointer with a non-zero size must count as no data.
    p.setStateInformation (nullptr, 10);
    juce::MemoryBlock huge (DSP::maxStateBytes + 1, true);
    p.setStateInformation (huge.getData(), (int) huge.getSize());

    juce::MemoryBlock after;
    p.getStateInformation (after);
    // Only the preset's placeholder name differs: a state load was attempted.
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (before.toString())["rack"]),
               juce::JSON::toString (juce::JSON::parse (after.toString())["rack"]));
    // The flag is set even though every attempt failed.
    EXPECT_TRUE (p.stateLoaded);
}

// What the processor keeps of each state it is handed, for our own host to tell its user.
TEST (ProcessorState, EachLoadLeavesItsVerdict)
{
    HushwardenProcessor p;
    EXPECT_EQ (p.lastStateVerdict().loads, 0);
    const struct
    {
        juce::String text;
        const char* refusal;
    } cases[] = {
        { "{\"rack\": ]", "the text is not strict json (at byte 9)" },
        { "{\"preset\": \"a\\u0000\"}", "an escape holds a NUL character (at byte 13)" },
        { "", "the text is empty" },
        { "7", "the text is not a json object or array" },
        { "{}", "" },
        { "[]", "" },
    };
    // Counted here and pre-incremented, so the n-th load expects a count of n, failed loads
    // included.
    int loads = 0;
    for (const auto& c : cases)
    {
        load (p, c.text);
        EXPECT_EQ (p.lastStateVerdict().loads, ++loads) << c.text;
        EXPECT_EQ (p.lastStateVerdict().refusal, c.refusal) << c.text;
    }
    p.setStateInformation (nullptr, 10);
    // A null pointer reads as empty text, with the same refusal as "".
    EXPECT_EQ (p.lastStateVerdict().refusal, "the text is empty");
}

TEST (ProcessorState, SaveAndRestoreRoundTrip)
{
    HushwardenProcessor a;
    parameter (a, "p0")->setValueNotifyingHost (0.3f);
    // The choice value 2 goes to the host in its 0-to-1 form; after the round trip it reads as LOW
    // CUT.
    parameter (a, "wb4shape")->setValueNotifyingHost (parameter (a, "wb4shape")->convertTo0to1 (2.0f));
    parameter (a, "wb4hz")->setValueNotifyingHost (0.7f);
    a.setPresetName ("SOME NAME");
    juce::MemoryBlock saved;
    a.getStateInformation (saved);

    HushwardenProcessor b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (b.getRack().slots[0].macroTarget[0].load(), 0.3f);
    EXPECT_EQ (b.getPresetName(), "SOME NAME");
    EXPECT_EQ (parameter (b, "wb4shape")->getCurrentValueAsText(), "LOW CUT");
    EXPECT_NEAR (parameter (b, "wb4hz")->getValue(), 0.7f, 1e-6f);
    // The document comes back byte for byte, choice macros included (STEREO stays 0.1667).
    juce::MemoryBlock again;
    b.getStateInformation (again);
    EXPECT_EQ (again.toString(), saved.toString());

    HushwardenProcessor fresh, other;
    juce::MemoryBlock first, second;
    fresh.getStateInformation (first);
    // A default document must also pass through a load into another instance unchanged.
    other.setStateInformation (first.getData(), (int) first.getSize());
    other.getStateInformation (second);
    EXPECT_EQ (second.toString(), first.toString());
}

TEST (ProcessorState, EveryParameterReadsItsSavedValueAfterALoad)
{
    // Seed 0 saves a fresh instance, as a validator does; the others save values the host set at
    // random, once a load has put them in the form the state holds (an off band's other lanes at
    // their defaults, an on/off parameter at 0 or 1). Between save and load the host moves every
    // parameter in a random order, blocks run, and on/off values stay in between (0.48 reads as
    // off). Seed 0 comes back exactly; a host's own value that went through the slot comes back
    // within float rounding.
    for (int seed = 0; seed < 4; ++seed)
    {
        HushwardenProcessor p;
        // Blocks run so the values must hold while the processor plays, not only straight after a
        // load.
        p.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> silence (4, 256);
        juce::MidiBuffer midi;
        auto block = [&]
        {
            silence.clear();
            p.processBlock (silence, midi);
        };
        auto& parameters = p.getParameters();
        juce::Random random (seed);
        if (seed > 0)
        {
            for (auto* q : parameters)
                q->setValueNotifyingHost (random.nextFloat());
            block();
            juce::MemoryBlock raw;
            p.getStateInformation (raw);
            p.setStateInformation (raw.getData(), (int) raw.getSize());
        }
        std::vector<float> saved;
        for (auto* q : parameters)
            saved.push_back (q->getValue());
        juce::MemoryBlock state;
        p.getStateInformation (state);

        std::vector<int> order ((size_t) parameters.size());
        std::iota (order.begin(), order.end(), 0);
        // The order is seeded by the loop's seed, so a failure repeats.
        std::shuffle (order.begin(), order.end(), std::mt19937 ((unsigned) seed));
        for (const int i : order)
        {
            parameters[i]->setValueNotifyingHost (parameters[i]->isBoolean() ? 0.48f : random.nextFloat());
            // A block every fifth index lets the processor see the host's values part way through.
            if (i % 5 == 0)
                block();
        }
        block();
        p.setStateInformation (state.getData(), (int) state.getSize());
        // Forty blocks run after the load, so the check sees the values after playback, not just
        // the load's own result.
        for (int b = 0; b < 40; ++b)
            block();

        const float tolerance = seed == 0 ? 0.0f : 1e-7f;
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), saved[(size_t) i], tolerance)
                << seed << " " << parameters[i]->getName (32);
        juce::MemoryBlock again;
        p.getStateInformation (again);
        // The state saved after all this equals the one loaded, byte for byte.
        EXPECT_EQ (again.toString(), state.toString()) << seed;
    }
}

TEST (ProcessorState, SlotsOfUnknownKindsPassTheAudioUntouched)
{
    // Twenty-three slots whose kind numbers name no kind, behind the plug-in's own lane switched
    // off: the rack is empty, so the block comes out as it went in, at once and at its level.
    const char* numbers[] = { "26", "99", "2147483647", "25.5", "1e999", "-1e999", "\"NaN\"", "1e10" };
    juce::String slots = R"({"t": 14})";
    // Slots 1 to 23 cycle through the eight numbers by s % 8, each with all twelve macros at 1.
    for (int s = 1; s < DSP::rackSlotCount; ++s)
        slots << ", {\"t\": " << numbers[s % 8] << ", \"p\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}";
    HushwardenProcessor p;
    // Lane 0 is switched off and the other three on.
    load (p, R"({"unit": "HUSHWARDEN", "rack": {"slots": [)" + slots
                 + R"(], "racks": [{"e": false}, {"e": true}, {"e": true}, {"e": true}]}})");
    for (int s = 1; s < DSP::rackSlotCount; ++s)
        EXPECT_EQ (p.getRack().slots[(size_t) s].kind.load(), DSP::FxRack::EMPTY) << s;

    p.prepareToPlay (48000.0, 512);
    // With lane 0 off and every other slot empty, no latency is reported.
    EXPECT_EQ (p.getLatencySamples(), 0);
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    juce::Random random (5);
    for (int b = 0; b < 40; ++b)
    {
        // Fresh random input for each block, copied into the two main channels of a cleared
        // four-channel buffer.
        juce::AudioBuffer<float> input (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                input.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));  // about -12 dBFS peaks
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, 0, 512);
        p.processBlock (block, midi);
        // Exact equality, so any gain change or delay fails the test.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << b << " " << ch << " " << i;
    }
}
