// The editor's value texts against the host parameters' texts across each parameter's whole
// range: wherever the host moves a value, the strip, the tilt readout and the band card show the
// number the host shows, in the editor's own words.
#include "BandTestSupport.h"
#include "editor/BandCard.h"
#include "editor/MeterControls.h"
#include "editor/StripModel.h"
#include "editor/TiltSection.h"
#include "shell/ValueMappings.h"
#include "support/ValueTextReading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Wembrix;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;

namespace
{
constexpr int steps = 4000;

// Sweeps a parameter over its range from the host; the editor's text at each step must read as
// the same number as the host's text (or the same word, whatever its case).
void sweep (juce::AudioProcessor& processor, const juce::String& id, const std::function<void()>& settle,
            const std::function<juce::String()>& editorText)
{
    auto* p = parameter (processor, id);
    ASSERT_NE (p, nullptr) << id;
    for (int i = 0; i <= steps; ++i)
    {
        p->setValueNotifyingHost ((float) i / (float) steps);
        settle();
        const auto host = p->getCurrentValueAsText(), editor = editorText();
        const auto shownByHost = readValueText (host), shownByEditor = readValueText (editor);
        const auto where = id + " at " + juce::String (p->getValue(), 6) + ": host " + host + ", editor " + editor;
        ASSERT_EQ (shownByHost.valid, shownByEditor.valid) << where;
        if (shownByHost.valid)
            ASSERT_EQ (shownByHost.value, shownByEditor.value) << where;
        else
            ASSERT_EQ (host.toUpperCase(), editor.toUpperCase()) << where;
    }
}
}  // namespace

TEST (EditorValueTexts, StripAndTiltShowTheHostsValues)
{
    InputRig rig;
    auto& strip = rig.editor->getInput().getStrip();
    const auto nothing = [] {};
    const std::pair<const char*, int> controls[] = {
        { "p0", UI::stripAmount },         { "p1", UI::stripSharpness },
        { "p2", UI::stripSensitivity },    { "p3", UI::stripMix },
        { "p4", UI::stripStereo },         { "p5", UI::stripTransients },
        { "p7", UI::stripResonanceFocus }, { "p8", UI::stripAttack },
        { "p9", UI::stripRelease },        { "p10", UI::stripMode },
        { "trim", UI::stripOut },
    };
    for (const auto& c : controls)
        sweep (rig.processor, c.first, nothing, [&strip, &c] { return strip.controlValueWord (c.second); });

    for (const char* id : { "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo" })
        sweep (rig.processor, id, nothing,
               [&rig, id] { return Hushwarden::percentText (plainValue (rig.processor, id)); });
}

TEST (EditorValueTexts, BandCardShowsTheHostsValues)
{
    BandEditorRig rig;
    rig.processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    // A host write reaches the band the card shows with the next block.
    const auto settle = [&]
    {
        block.clear();
        rig.processor.processBlock (block, midi);
    };
    setParameter (rig.processor, "wb3shape", parameter (rig.processor, "wb3shape")->convertTo0to1 (1.0f));  // BELL
    settle();
    rig.state().selectedBand = 2;
    ASSERT_EQ (rig.bands().card.bandCardText (Hushwarden::cardFieldShape), "BELL");

    const std::pair<const char*, int> lanes[] = { { "wb3hz", Hushwarden::cardFieldFrequency },
                                                  { "wb3amt", Hushwarden::cardFieldAmount },
                                                  { "wb3w", Hushwarden::cardFieldWidth } };
    for (const auto& lane : lanes)
        sweep (rig.processor, lane.first, settle,
               [&rig, &lane] { return rig.bands().card.bandCardText (lane.second); });
}

TEST (EditorValueTexts, TrimAndTiltReadoutsAreTheHostsTextsAtFineSteps)
{
    // Steps finer than a host sweep reaches, with the quarter-dB ties of the trim (-23.25 dB reads
    // -23.2 both ways) and the tilt values whose percent is a half in single precision.
    for (int i = -9600; i <= 9600; ++i)
    {
        const float dB = (float) i / 400.0f;
        const auto editor = Hushwarden::dbText (dB), host = DSP::trimText (dB);
        ASSERT_EQ (readValueText (editor).value, readValueText (host).value) << dB << ": " << host << ", " << editor;
    }
    for (int i = -20000; i <= 20000; ++i)
    {
        const float x = (float) i / 20000.0f;
        ASSERT_EQ (Hushwarden::percentText (x).toUpperCase(), DSP::tiltPercentText (x)) << x;
    }
}
