// The help zones: a table of (point, editor state) to (help key, exact text) that visits every
// zone of the walk once, the composed texts, and the walk's order where zones overlap.
#include "editor/HelpZones.h"
#include "HeaderTestSupport.h"
#include "editor/HeaderGeometry.h"
#include "editor/HelpTexts.h"
#include "editor/TiltSection.h"
#include "engine/HushwardenEngine.h"
#include "look/LookMode.h"
#include "look/StripLayout.h"

#include <set>

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
using Setup = std::function<void (SizedRig&)>;

// One row of the zone table: a label used only in failure messages, a point in design units, a
// setup run on a fresh rig before the lookup, and the key and exact text that helpAt must return
// there. An empty key and text mean the point gives no help.
struct ZoneCase
{
    const char* zone;
    juce::Point<float> point;
    // Runs on the case's own SizedRig before helpAt, so a setup's changes never reach another
    // case.
    Setup setup;
    const char* key;
    juce::String text;
};

// Setup for zones that need only the rig's default state.
void none (SizedRig&) {}

// A band card at (600..700, 180..240) holding the shape field, and band 3's handle at (400, 300).
struct CardBands final : BandInput
{
    // The card counts as hit anywhere inside its rectangle, so it takes the point even where
    // cardHelpAt gives nothing.
    bool cardContains (juce::Point<float> p) override { return card.contains (p); }
    // Only the card's left part, x below 660, holds the shape field, so (640, 200) gives "b1c" and
    // (680, 200) gives an empty hit.
    HelpHit cardHelpAt (juce::Point<float> p) override { return p.x < 660.0f ? fixedHelp ("b1c") : HelpHit {}; }
    // Band 3's handle answers within 8 units of (400, 300), for example (405, 300) at distance 5.
    // Anywhere else the result is -1, meaning no handle.
    int bandHandleAt (juce::Point<float> p) override { return p.getDistanceFrom ({ 400, 300 }) < 8.0f ? 3 : -1; }
    // Left public so a test can move the card, for example over band 3's handle.
    juce::Rectangle<float> card { 600, 180, 100, 60 };
};

// Replaces the editor's band layer with a CardBands. The editor's unique_ptr owns the new layer
// and frees the old one.
void withCard (SizedRig& rig) { rig.editor->getLayers().bands = std::make_unique<CardBands>(); }

// Builds a separate default rig only to read the meter zone's rectangle. This works because every
// case also starts from a default rig with the same layout.
juce::Point<float> meterZone (int zone)
{
    SizedRig rig;
    return rig.context().help.meterZone (zone).getCentre();
}

// The first rack slot, where the tests switch a/b, tilt and the sidechain and set the held key
// level.
Wembrix::DSP::RackSlot& slot0 (SizedRig& rig) { return rig.processor.getRack().slots[0]; }

// Centre of strip control id, using the layout built for the 1200-unit design width that the rigs'
// points are given in.
juce::Point<float> stripControl (int id)
{
    return Wembrix::UI::StripPanelLayout::build (1200, true).control (id).getCentre();
}

// The undo shortcut is spelled per platform, so the copy-arrow texts are expected on macOS and
// elsewhere alike.
const juce::String ctrlZ =
#if JUCE_MAC
    "cmd+z";
#else
    "ctrl+z";
#endif
}  // namespace

// Walks the whole table, one fresh rig per case, and checks that no two cases land on the same
// help key.
TEST (HelpZones, EveryZoneOnceWithItsKeyAndText)
{
    // Held apart because the band 3 handle case, fixedHelp ("b3") and bandHandleHelp (7) must all
    // give this same text.
    const juce::String workBand = "work band: up = the hushwarden works harder here, down = softer, the floor = never. "
                                  "drag for frequency and how much, wheel for width, right-click for shape and target, "
                                  "delete removes.";
    const std::vector<ZoneCase> cases {
        { "previous arrow", { 420, 30 }, none, "h<", "previous preset." },
        { "next arrow", { 780, 30 }, none, "h>", "next preset." },
        { "name bar", { 600, 30 }, none, "hp", "presets. click the name to browse, the arrows step." },
        { "copy arrow showing a",
          { 153, 30 },
          none,
          "hca",
          "a -> b: copies a over to b. " + ctrlZ + " takes it back." },
        { "copy arrow showing b",
          { 153, 30 },
          [] (SizedRig& r) { slot0 (r).abActive = true; },
          "hcb",
          "b -> a: copies b over to a. " + ctrlZ + " takes it back." },
        { "a/b letters",
          { 120, 30 },
          none,
          "ha",
          "a / b: two full settings. click the other letter to switch, shift-click to copy this one over." },
        { "freeze", { 1098, 30 }, none, "hf", "freeze: holds the picture still. the sound keeps running." },
        { "frozen",
          { 1098, 30 },
          [] (SizedRig& r) { r.state().frozen = true; },
          "hfo",
          "frozen: the picture holds still. the sound keeps running. click to let it go." },
        { "settings",
          { 1154, 30 },
          none,
          "hg",
          "settings: speed, resolution, latency, version, update, report, crash reports." },
        { "band card field",
          { 640, 200 },
          [] (SizedRig& r) { withCard (r); },
          "b1c",
          "shape: bell works around one spot, low shelf and high shelf work everything below or above, low cut and "
          "high cut mean never below or never above. click to choose." },
        { "band handle", { 400, 300 }, [] (SizedRig& r) { withCard (r); }, "b3", workBand },
        { "tilt lamp", TiltSection::lampBounds (Wembrix::UI::StripPanelLayout::build (1200, true)).getCentre(), none,
          "ts",
          "tilt is off: every slope is bypassed and keeps its value. click to turn it on, or just move a slope." },
        { "loudness word", meterZone (meterLoudnessWord), none, "ml",
          "loudness. click the word to cycle integrated, short, momentary." },
        { "loudness restart", meterZone (meterLoudnessReset), none, "mn", "click to restart the integration." },
        { "level readout", meterZone (meterLevelReadout), none, "mr",
          "peak: the loudest sample since your last click. red means it reached 0 db. click to reset." },
        { "sidechain",
          { 230, 30 },
          none,
          "hs",
          "sc: sidechain off. makes room for the track you route into it. nothing arrives on its input now: route a "
          "track into it in the host." },
        { "stereo", stripControl (0), none, "ps",
          "stereo: linked treats both sides as one. left-right treats each side on its own. mid-side treats the "
          "middle and the edges on their own." },
        { "mix", stripControl (1), none, "pm",
          "mix: how much of the treated sound you hear. 100 % is all of it, 0 % is the untouched sound." },
        { "mode", stripControl (2), none, "pk",
          "mode: soft is gentle and only touches what sticks out. hard judges against a wider landscape and cuts far "
          "deeper. at full amount it is extreme." },
        { "delta", stripControl (3), none, "pc", "delta: hear just what is being taken away." },
        { "bypass", stripControl (4), none, "py", "bypass: the plugin off, without a click." },
        { "amount", stripControl (5), none, "p0", "amount: how much is taken away. low is gentle, high is heavy." },
        { "sharpness", stripControl (6), none, "p1",
          "sharpness: how narrow the cuts are. low is wide and soft, high is a needle on what sticks out most." },
        { "sensitivity", stripControl (7), none, "p2",
          "sensitivity: how easily a sound gets caught. low only takes what sticks out the most, high catches every "
          "bump." },
        { "attack", stripControl (8), none, "c0",
          "attack: how fast a cut comes in. short catches hits and consonants, long lets them through." },
        { "release", stripControl (9), none, "c1", "release: how fast a cut lets go when the problem is gone." },
        { "transients", stripControl (10), none, "c2",
          "transients: low leaves hits and consonants alone and waits for what rings. high treats them too." },
        { "resonance focus", stripControl (12), none, "c4",
          "resonance focus: above even, the strongest resonances get more and the mild ones less. below, everything "
          "is treated more alike." },
        { "out", stripControl (18), none, "po",
          "out: the level after everything. drag the number. double-click for 0 db." },
        { "band limit",
          { 510, 300 },
          [] (SizedRig& r)
          {
              // The band-limit hint lasts until this deadline, 2500 clock units ahead, and only
              // near its anchor. The case point (510, 300) is 10 units from the anchor, inside the
              // 24-unit reach checked in OrderLooksAndLimits.
              r.state().help.bandLimitUntil = r.clock.now + 2500.0;
              r.state().input.bandLimitHintAnchor = { 500, 300 };
          },
          "nb",
          "8 bands -- remove one to add another." },
        { "wordmark", { 50, 30 }, none, "hL", "wembrix. click to open wembrix.com, double-click for the build." },
        { "meter column",
          { 1106, 300 },
          none,
          "mc",
          "the solid part is rms. the dotted part above it reaches the peak. the tick holds the highest peak and "
          "turns red for 3 s after a clip." },
        { "picture",
          { 300, 300 },
          none,
          "dp",
          "above: what is removed from the input, in gold. below: what comes out. top left: the deepest cut. "
          "double-click for a work band -- at the edges, a cut." },
        { "nothing", { 600, 55 }, none, "", "" },
    };
    // Collects every returned key. The "nothing" case's empty key is also in this set, so only one
    // case in the table may give no help.
    std::set<juce::String> keys;
    for (const auto& c : cases)
    {
        SizedRig rig;
        c.setup (rig);
        const auto help = rig.editor->helpAt (c.point);
        EXPECT_EQ (help.key, juce::String (c.key)) << c.zone;
        EXPECT_EQ (help.text, c.text) << c.zone;
        // insert's second is false when the key is already in the set, and that failure names the
        // later zone.
        EXPECT_TRUE (keys.insert (help.key).second) << "zone visited twice: " << c.zone;
    }
    // The fixed text for handle 3, the text built for handle 7 and the handle case must all match.
    // Index 8 gives an empty hit.
    EXPECT_EQ (fixedHelp ("b3").text, workBand);
    EXPECT_EQ (bandHandleHelp (7), (HelpHit { workBand, "b7" }));
    EXPECT_TRUE (bandHandleHelp (8).isEmpty());
}

TEST (HelpZones, SidechainTextRoundsHalvesToEvenAndNamesTheInput)
{
    const juce::String room = "makes room for the track you route into it. ";
    const juce::String arriving = "click for on or off, drag for how much.";
    const juce::String silent = "nothing arrives on its input now: route a track into it in the host.";
    EXPECT_EQ (sidechainHelp (true, 0.375f, true).text, "sc: sidechain 38 %. " + room + arriving);
    EXPECT_EQ (sidechainHelp (true, 0.125f, true).text, "sc: sidechain 12 %. " + room + arriving);
    EXPECT_EQ (sidechainHelp (true, 0.625f, false).text, "sc: sidechain 62 %. " + room + silent);
    EXPECT_EQ (sidechainHelp (false, 0.375f, true).text, "sc: sidechain off. " + room + arriving);
    // An amount of 4.0 shows as 100 %, so values above one are capped.
    EXPECT_EQ (sidechainHelp (true, 4.0f, true).text, "sc: sidechain 100 %. " + room + arriving);

    // From the slot and the engine's held key level.
    SizedRig rig;
    auto& slot = slot0 (rig);
    slot.sidechainOn = true;
    slot.duck = 0.375f;
    // Guards the dereference just below. Without an engine on the slot there is no held key level
    // to set.
    ASSERT_NE (slot.hushwarden, nullptr);
    // At a held key level of -20 dB the help counts the key as arriving. At -120 dB it counts it
    // as silent.
    slot.hushwarden->heldKeyLevelDb = -20.0f;
    EXPECT_EQ (rig.editor->helpAt ({ 230, 30 }).text, "sc: sidechain 38 %. " + room + arriving);
    slot.hushwarden->heldKeyLevelDb = -120.0f;
    EXPECT_EQ (rig.editor->helpAt ({ 230, 30 }).text, "sc: sidechain 38 %. " + room + silent);
    slot.sidechainOn = false;
    // With the sidechain off the amount is dropped, but the ending still follows the key level,
    // which is still -120 dB here.
    EXPECT_EQ (rig.editor->helpAt ({ 230, 30 }).text, "sc: sidechain off. " + room + silent);
}

TEST (HelpZones, OrderLooksAndLimits)
{
    // One rig is shared by every step below, so their order matters. The card layer and the open
    // sheet come last because they hide the zones checked before them.
    SizedRig rig;
    // The band-limit hint holds only within 2c of the refused point and until its deadline.
    rig.state().input.bandLimitHintAnchor = { 500, 300 };
    rig.state().help.bandLimitUntil = rig.clock.now + 2500.0;
    // The hint reaches just under 24 units: x 523.9 is 23.9 from the anchor and gives "nb", while
    // 524.0 is 24 away and falls through to the picture.
    EXPECT_EQ (rig.editor->helpAt ({ 523.9f, 300 }).key, "nb");
    EXPECT_EQ (rig.editor->helpAt ({ 524.0f, 300 }).key, "dp");
    // Moving the clock exactly to the deadline ends the hint, so the hint needs now to be strictly
    // before bandLimitUntil.
    rig.clock.now += 2500.0;
    EXPECT_EQ (rig.editor->helpAt ({ 510, 300 }).key, "dp");

    // The old look: the picture text names the ice and the thin line, and the meter strip gives no help.
    {
        // The setter restores pictureMode when the block ends, so the later steps run in the
        // default look again.
        const juce::ScopedValueSetter<int> dome (Wembrix::UI::pictureMode, Wembrix::UI::pictureModeDome);
        EXPECT_EQ (rig.editor->helpAt ({ 300, 300 }).text,
                   "above: what is removed, as ice. below: what comes out; the thin line is the input. top left: the "
                   "deepest cut. double-click for a work band -- at the edges, a cut.");
        // In the dome look the meter column at (1106, 300) gives no help at all.
        EXPECT_TRUE (rig.editor->helpAt ({ 1106, 300 }).isEmpty());
    }

    // The DOME look's loudness target and output trim readout.
    {
        const juce::ScopedValueSetter<int> dome (Wembrix::UI::pictureMode, Wembrix::UI::pictureModeDome);
        const auto& zones = rig.context().help.meterZone;
        EXPECT_EQ (rig.editor->helpAt (zones (meterLoudnessTarget).getCentre()),
                   (HelpHit { "loudness target. drag in whole lu, double-click for -14.", "mt" }));
        EXPECT_EQ (rig.editor->helpAt (zones (meterOutputTrim).getCentre()),
                   (HelpHit { "output trim. drag, double-click for 0 db.", "mo" }));
    }

    // A band card point on no field gives nothing, although the picture lies under it; a band
    // handle inside the card gives the card's help.
    withCard (rig);
    // The point lies in the card's right part, which has no field. The card still takes the point,
    // so the picture under it gives no help either.
    EXPECT_TRUE (rig.editor->helpAt ({ 680, 200 }).isEmpty());
    rig.editor->getLayers().bands = std::make_unique<CardBands>();
    // The cast is valid because the line above has just installed a CardBands. The card is moved
    // to (380..480, 280..340), which covers band 3's handle.
    static_cast<CardBands&> (*rig.editor->getLayers().bands).card = { 380, 280, 100, 60 };
    // With the card over the handle, the card's field help wins over the handle's work-band help.
    EXPECT_EQ (rig.editor->helpAt ({ 400, 300 }).key, "b1c");

    // A strip point on no control gives nothing and ends the walk.
    const auto layout = Wembrix::UI::StripPanelLayout::build (1200, true);
    // One unit inside the bottom-left corner of the first panel. The two asserts confirm the point
    // is inside the strip yet on no control.
    const juce::Point<float> panelCorner (layout.panels[0].getX() + 1.0f, layout.panels[0].getBottom() - 1.0f);
    ASSERT_TRUE (layout.contains (panelCorner));
    ASSERT_EQ (layout.controlAt (panelCorner), -1);
    // The walk stops at the strip here rather than going on to a zone beneath it.
    EXPECT_TRUE (rig.editor->helpAt (panelCorner).isEmpty());

    // With a sheet open the main view gives no help.
    rig.state().overlay = overlayBrowser;
    // With the browser open, (420, 30), which gave "h<" in the table, now gives nothing.
    EXPECT_TRUE (rig.editor->helpAt ({ 420, 30 }).isEmpty());
}

TEST (HelpZones, EditedPresetNameGivesTheRingsText)
{
    SizedRig rig;
    auto& presets = rig.editor->getPresets();
    // The factory bank is stamped so that a preset is current before the edit. The assert checks
    // for that.
    presets.ensureFactoryBankStamp();
    ASSERT_GE (presets.currentPresetIndex(), 0);
    // With the preset untouched, the name bar gives its plain help.
    EXPECT_EQ (rig.editor->helpAt ({ 600, 30 }).key, "hp");
    auto* amount = findParameter (rig.processor, "p0");
    ASSERT_NE (amount, nullptr);
    // Moves amount far from its current value: to 0.1 if it was above 0.5, otherwise to 0.9. This
    // makes the preset differ from what was loaded.
    amount->setValueNotifyingHost (amount->getValue() > 0.5f ? 0.1f : 0.9f);
    rig.processor.getRack().slots[0].macroTarget[0] = amount->getValue();
    rig.clock.now += 600.0;
    // The edited preset gets its own key, "hpe", and its text explains the ring.
    EXPECT_EQ (rig.editor->helpAt ({ 600, 30 }),
               (HelpHit { "presets. the ring: changed since it was loaded. click the name to browse, the arrows step.",
                          "hpe" }));
}
