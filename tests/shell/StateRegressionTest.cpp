// Hostile state texts that once crashed, stalled or fooled the state reader: each is refused and
// changes nothing, or, for numbers beyond the float range, is clamped as any out-of-range value.
#include "HostileJson.h"
#include "shell/RackState.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace Wembrix;
using Hushwarden::HushwardenProcessor;

namespace
{
// Corpus files sit in fuzz/corpus/state, reached from the source directory the build passes in
// HUSH_TEST_SOURCE_DIR.
juce::File corpusFile (const juce::String& name)
{
    return juce::File (HUSH_TEST_SOURCE_DIR).getChildFile ("../fuzz/corpus/state").getChildFile (name);
}

// Returns the file's bytes, or an empty string when the file is missing or empty, which callers
// assert against.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.isEmpty() ? std::string() : std::string ((const char*) block.getData(), block.getSize());
}

// The processor's current state as written bytes, so two states compare byte for byte.
juce::MemoryBlock written (HushwardenProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void load (HushwardenProcessor& p, const std::string& bytes)
{
    p.setStateInformation (bytes.data(), (int) bytes.size());
}
}  // namespace

TEST (StateRegression, HostileTextsAreRefusedAndChangeNothing)
{
    std::vector<HostileJson::Input> inputs = HostileJson::generatedInputs();
    for (const auto* name :
         { "regress-single-quote-depth-small.json", "regress-bom-twice.json", "regress-bom-then-single-quotes.json",
           "regress-nul-after-document.json", "regress-nul-in-string.json", "regress-lone-surrogate.json",
           "regress-lone-low-surrogate.json" })
    {
        inputs.push_back ({ name, bytesOf (corpusFile (name)) });
        ASSERT_FALSE (inputs.back().bytes.empty()) << name;
    }

    HushwardenProcessor p;
    // A non-default state with a preset name, so that any partial load shows up as changed bytes.
    load (p, R"({"rack": {"slots": [{"t": 14, "p": [0.3, 0.4], "m4": "SPLIT"}]}, "ui": {"w": 900}, "preset": "KEPT"})");
    const auto before = written (p);
    for (const auto& input : inputs)
    {
        // Both entry points, the full load and the restore that keeps the UI, must refuse each
        // input and leave the written state equal to the snapshot.
        load (p, input.bytes);
        EXPECT_EQ (written (p), before) << input.name;
        p.restoreStateKeepingUi (input.bytes.data(), (int) input.bytes.size());
        EXPECT_EQ (written (p), before) << input.name;
    }
    EXPECT_EQ (p.getPresetName(), "KEPT");
}

TEST (StateRegression, NumbersBeyondFloatRangeClamp)
{
    HushwardenProcessor p;
    // Each seed value differs from its expected result below, so a pass shows that the second load
    // took effect.
    load (p, R"({"rack": {"slots": [{"t": 14, "p": [0.3, 0.5, 0.6], "hushduck": 0.5, "g": 3}]}, "ui": {}})");
    load (p, bytesOf (corpusFile ("regress-number-1e400.json")));
    const auto& slot = p.getRack().slots[0];
    // Each overflowing number lands on an end of its range: 1 or 0 for the macros, 1 for the duck
    // and -24 dB for the output gain.
    EXPECT_EQ (slot.macroTarget[0].load(), 1.0f);
    EXPECT_EQ (slot.macroTarget[2].load(), 0.0f);
    EXPECT_EQ ((float) slot.duck, 1.0f);
    EXPECT_EQ ((float) slot.outputGainDb, -24.0f);

    // A kind number beyond the range names no kind: the slot loads empty, whichever way it is out.
    DSP::FxRack rack;
    // Slots 1 and 2 start as DRIVE, so EMPTY afterwards shows that the read reset them rather than
    // leaving them as they were.
    DSP::setSlotKind (rack, 1, DSP::FxRack::DRIVE);
    DSP::setSlotKind (rack, 2, DSP::FxRack::DRIVE);
    DSP::readRackState (rack, juce::JSON::parse (R"([{}, {"t": 1e400}, {"t": -1e400}])"));
    EXPECT_EQ (rack.slots[1].kind.load(), DSP::FxRack::EMPTY);
    EXPECT_EQ (rack.slots[2].kind.load(), DSP::FxRack::EMPTY);
}

// A leading byte-order mark, and UTF-16 with one, still load as the same document.
TEST (StateRegression, ByteOrderMarksLoadAsBefore)
{
    const auto text = bytesOf (corpusFile ("full-rack.json"));
    ASSERT_FALSE (text.empty());
    HushwardenProcessor plain, marked, wide;
    load (plain, text);
    // EF BB BF is the UTF-8 byte-order mark.
    load (marked, "\xef\xbb\xbf" + text);
    // FF FE marks little-endian UTF-16, and pairing each byte with a zero byte encodes ASCII text
    // that way.
    std::string utf16 = "\xff\xfe";
    for (char c : text)
        utf16 += std::string ({ c, '\0' });
    load (wide, utf16);
    EXPECT_EQ (written (marked), written (plain));
    EXPECT_EQ (written (wide), written (plain));
}
