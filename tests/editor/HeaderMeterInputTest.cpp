// Presses outside the strip: the A/B letters and copy arrow, the "sc" button, the logo and its
// link, the sheets' buttons, the meter column's zones in both looks, the bands' drags (nothing
// before the pointer moves) and the band-limit hint.
#include "InputTestSupport.h"
#include "look/LookMode.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;
namespace DSP = Wembrix::DSP;

namespace
{
const juce::Point<float> letterA { 125.0f, 30.0f }, letterB { 180.0f, 30.0f }, sc { 230.0f, 30.0f },
    logo { 50.0f, 30.0f };

// The look for one test, restored afterwards.
struct LookScope
{
    explicit LookScope (int mode) : saved (UI::pictureMode) { UI::pictureMode = mode; }
    ~LookScope() { UI::pictureMode = saved; }
    int saved;
};

void runBlock (juce::AudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (4, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
}  // namespace

TEST (HeaderInput, LetterBSwapsAndClearsTheSoloShiftLetterACopies)
{
    InputRig rig;
    auto& p = rig.processor;
    auto& slot = p.getRack().slots[0];
    p.bandListenMask.store (0b101);
    rig.click (letterA.x, letterA.y);  // the letter that shows: nothing
    EXPECT_EQ (rig.undo().undos().size(), 0u);
    EXPECT_EQ (p.bandListenMask.load(), 0b101);

    parameter (p, "p0")->setValueNotifyingHost (0.9f);
    rig.click (letterB.x, letterB.y);
    EXPECT_TRUE (slot.abActive);
    EXPECT_EQ (p.bandListenMask.load(), 0);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    EXPECT_FLOAT_EQ (slot.alt.macroTarget[0], 0.9f);

    parameter (p, "p0")->setValueNotifyingHost (0.3f);
    p.bandListenMask.store (0b10);
    rig.click (letterA.x, letterA.y, InputRig::mods (true));
    EXPECT_TRUE (slot.abActive);  // a copy keeps B showing
    EXPECT_FLOAT_EQ (slot.alt.macroTarget[0], 0.3f);
    EXPECT_EQ (p.bandListenMask.load(), 0);
    EXPECT_EQ (rig.undo().undos().size(), 2u);

    // The copy arrow copies on the press and keeps its undo entry.
    rig.click (153.0f, 30.0f);
    EXPECT_EQ (rig.undo().undos().size(), 3u);
    EXPECT_FALSE (rig.editor->getState().input.abCopyDirection);  // b to a
    EXPECT_GE (rig.editor->getAnimations().abCopiedReceipt, 0.0);
}

TEST (HeaderInput, TheScButtonSwitchesAndDragsTheDuck)
{
    InputRig rig;
    auto& slot = rig.processor.getRack().slots[0];
    slot.duck.store (0.0f);
    slot.sidechainOn.store (false);
    rig.press (sc.x, sc.y);
    rig.drag (sc.x, sc.y - 0.5f);
    EXPECT_FALSE (slot.sidechainOn.load());
    rig.drag (sc.x, sc.y - 26.4f);
    EXPECT_NEAR (slot.duck.load(), 0.1f, 1e-5f);
    EXPECT_TRUE (slot.sidechainOn.load());
    rig.release (sc.x, sc.y - 26.4f);
    EXPECT_EQ (rig.undo().undos().size(), 1u);

    // A click switches it off (amount above 0), and on again; the click keeps its undo entry.
    rig.clock.now += 1000.0;
    rig.click (sc.x, sc.y);
    EXPECT_FALSE (slot.sidechainOn.load());
    EXPECT_EQ (rig.undo().undos().size(), 2u);
    slot.duck.store (0.0f);
    rig.clock.now += 1000.0;
    rig.click (sc.x, sc.y);
    EXPECT_TRUE (slot.sidechainOn.load());
    EXPECT_FLOAT_EQ (slot.duck.load(), 0.5f);

    rig.clock.now += 1000.0;
    rig.doubleClick (sc.x, sc.y);
    EXPECT_FLOAT_EQ (slot.duck.load(), 0.0f);
    EXPECT_TRUE (slot.sidechainOn.load());
}

TEST (HeaderInput, TheLogoOpensItsLinkOnlyForASingleClick)
{
    std::vector<juce::String> opened;
    EditorServices services;
    services.openUrl = [&opened] (const juce::URL& url) { opened.push_back (url.toString (false)); };
    services.makerWebAddress = "https://maker.example";
    InputRig rig (services);
    const double t = rig.clock.now;

    rig.click (logo.x, logo.y);
    rig.frame (t + 300.0);
    EXPECT_TRUE (opened.empty());
    rig.frame (t + 420.0);
    EXPECT_EQ (opened, (std::vector<juce::String> { "https://maker.example" }));

    // A double-click shows the about box and opens nothing.
    rig.clock.now = t + 2000.0;
    rig.doubleClick (logo.x, logo.y);
    EXPECT_GT (rig.editor->getState().aboutUntil, rig.clock.now + 3900.0);
    rig.frame (t + 3000.0);
    EXPECT_EQ (opened.size(), 1u);
    // A logo press that moved opens nothing either.
    rig.press (logo.x, logo.y);
    rig.drag (logo.x + 5.0f, logo.y);
    rig.release (logo.x + 5.0f, logo.y);
    rig.frame (t + 4000.0);
    EXPECT_EQ (opened.size(), 1u);
}

TEST (HeaderInput, SheetButtonsFreezeAndPressesOutsideASheet)
{
    InputRig rig;
    auto& state = rig.editor->getState();
    rig.click (600.0f, 30.0f);  // name bar
    EXPECT_EQ (state.overlay, overlayBrowser);
    rig.click (1150.0f, 30.0f);  // settings replaces it
    EXPECT_EQ (state.overlay, overlaySettings);
    rig.click (1150.0f, 30.0f);
    EXPECT_EQ (state.overlay, overlayNone);
    rig.run (10, 60.0, true);  // the sheet's fade-out ends
    rig.click (1100.0f, 30.0f);
    EXPECT_TRUE (state.frozen);

    // The "frozen" label in the picture clears it.
    rig.click (80.0f, 80.0f);
    EXPECT_FALSE (state.frozen);

    // A sheet that closes on the first press of a double-click: the second press and the
    // double-click do nothing.
    struct ClosingSheet final : OverlayLayer
    {
        explicit ClosingSheet (EditorState& s) : state (s) {}
        void paint (juce::Graphics&) override {}
        void openOverlay (int kind) override { state.overlay = kind; }
        void closeOverlay() override { state.overlay = overlayNone; }
        void mouseDown (const PointerInput&) override { closeOverlay(); }
        EditorState& state;
    };
    rig.editor->getLayers().overlay = std::make_unique<ClosingSheet> (state);
    rig.editor->getLayers().overlay->openOverlay (overlaySettings);
    parameter (rig.processor, "p1")->setValueNotifyingHost (0.9f);
    rig.doubleClick (300.0f, 650.0f);
    EXPECT_EQ (state.overlay, overlayNone);
    EXPECT_FLOAT_EQ (parameter (rig.processor, "p1")->getValue(), 0.9f);
    EXPECT_EQ (rig.undo().undos().size(), 0u);
}

TEST (HeaderInput, APressWithTheBandMenuOpenOnlyClosesItOrAppliesItsItem)
{
    InputRig rig;
    struct MenuBands final : BandInput
    {
        int bandMenuItemAt (juce::Point<float> p) override { return p.x < 100.0f ? 4 : -1; }
        void applyMenuItem (int band, int item) override { applied.push_back ({ band, item }); }
        std::vector<std::pair<int, int>> applied;
    };
    auto bands = std::make_unique<MenuBands>();
    auto& menu = *bands;
    rig.editor->getLayers().bands = std::move (bands);
    auto& state = rig.editor->getState();
    DSP::WorkBand band;
    band.hz = 300.0f;
    rig.processor.editWorkBand (2, band);

    state.input.bandMenuBand = 2;
    rig.click (50.0f, 300.0f);
    EXPECT_EQ (menu.applied, (std::vector<std::pair<int, int>> { { 2, 4 } }));
    EXPECT_EQ (state.input.bandMenuBand, -1);
    // Away from an item the press closes the menu and does nothing else (here: no knob drag).
    state.input.bandMenuBand = 2;
    rig.press (300.0f, 650.0f);
    EXPECT_EQ (state.drag.kind, dragNone);
    rig.release (300.0f, 650.0f);
    EXPECT_EQ (menu.applied.size(), 1u);
}

TEST (MeterInput, NeedleZonesAreRequestsTheAudioThreadCarriesOut)
{
    LookScope look (UI::pictureModeNeedle);
    InputRig rig;
    auto& p = rig.processor;
    p.prepareToPlay (48000.0, 256);
    auto& meter = p.meter;
    auto& slot = p.getRack().slots[0];

    meter.clipLatched.store (true);
    meter.clipHold.store (2.0f);
    meter.maxSinceClear.store (0.9f);
    rig.click (1100.0f, 560.0f);  // level readout
    EXPECT_TRUE (meter.clipLatched.load());  // untouched on the message thread
    runBlock (p);
    EXPECT_FALSE (meter.clipLatched.load());
    EXPECT_EQ (meter.clipHold.load(), 0.0f);
    EXPECT_EQ (meter.maxSinceClear.load(), 0.0f);

    meter.histogram[500].store (7);
    meter.histogramCount.store (7);
    meter.integratedLufs.store (-20.0f);
    rig.click (1150.0f, 560.0f);  // restart
    EXPECT_EQ (meter.histogramCount.load(), 7);
    runBlock (p);
    EXPECT_EQ (meter.histogramCount.load(), 0);
    EXPECT_EQ (meter.histogram[500].load(), 0);
    EXPECT_EQ (meter.integratedLufs.load(), -100.0f);

    // The mode word cycles integrated, short-term, momentary; the choice is saved.
    for (const int expected : { 1, 2, 0, 1 })
    {
        rig.click (1150.0f, 575.0f);
        EXPECT_EQ (slot.eqSettings.loudnessMode.load(), expected);
    }
    juce::MemoryBlock block;
    p.getStateInformation (block);
    EXPECT_TRUE (block.toString().contains ("\"eqlumode\""));

    // No target marker and no trim readout in this look: nothing happens there.
    rig.click (1150.0f, 300.0f);
    rig.click (1100.0f, 590.0f);
    EXPECT_EQ (rig.editor->getState().drag.kind, dragNone);
    EXPECT_EQ (rig.undo().undos().size(), 0u);
}

TEST (MeterInput, DomeTargetAndTrimReadout)
{
    LookScope look (UI::pictureModeDome);
    InputRig rig;
    auto& slot = rig.processor.getRack().slots[0];
    ASSERT_FLOAT_EQ (slot.eqSettings.lufsTarget.load(), -14.0f);
    // The marker sits around -14 dB on the -60..0 scale: y = 88.4 + 458.8 x (46 / 60).
    const float y = 88.4f + 458.8f * (1.0f - 46.0f / 60.0f);
    rig.press (1150.0f, y);
    rig.drag (1150.0f, 88.4f + 458.8f * 0.5f);  // the middle of the bar: -30 dB
    EXPECT_FLOAT_EQ (slot.eqSettings.lufsTarget.load(), -30.0f);
    rig.drag (1150.0f, 600.0f);
    EXPECT_FLOAT_EQ (slot.eqSettings.lufsTarget.load(), -40.0f);
    rig.drag (1150.0f, 60.0f);
    EXPECT_FLOAT_EQ (slot.eqSettings.lufsTarget.load(), -3.0f);
    rig.release (1150.0f, 60.0f);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    rig.clock.now += 1000.0;
    rig.doubleClick (1150.0f, 300.0f);
    EXPECT_FLOAT_EQ (slot.eqSettings.lufsTarget.load(), -14.0f);

    // The trim readout: 1 dB per c (12 units), a quarter with Ctrl.
    rig.press (1120.0f, 590.0f);
    rig.drag (1120.0f, 590.0f - 24.0f);
    rig.release (1120.0f, 590.0f - 24.0f);
    EXPECT_NEAR (plainValue (rig.processor, "trim"), 2.0f, 1e-5f);
    rig.clock.now += 1000.0;
    rig.doubleClick (1120.0f, 590.0f);
    EXPECT_EQ (plainValue (rig.processor, "trim"), 0.0f);
}

TEST (BandInputDispatch, NothingReachesABandBeforeThePointerMoves)
{
    InputRig rig;
    auto& bands = rig.fakeBands();
    bands.handles = { { 3, { 400.0f, 300.0f } } };
    rig.press (402.0f, 301.0f);
    ASSERT_EQ (rig.editor->getState().drag.kind, dragBand);
    ASSERT_EQ (rig.undo().undos().size(), 1u);
    rig.drag (402.6f, 301.8f);
    rig.drag (401.2f, 300.4f);
    EXPECT_TRUE (bands.drags.empty());
    rig.release (401.2f, 300.4f);
    EXPECT_EQ (bands.releases, 1);
    // A click gives its snapshot back: no band change, no entry.
    EXPECT_EQ (rig.undo().undos().size(), 0u);

    rig.press (402.0f, 301.0f);
    rig.drag (402.0f, 303.5f);
    rig.drag (410.0f, 303.5f);
    rig.release (410.0f, 303.5f);
    EXPECT_EQ (bands.drags.size(), 2u);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
}

TEST (BandInputDispatch, AFullPictureShowsTheBandLimitHint)
{
    InputRig rig;
    auto& bands = rig.fakeBands();
    auto& help = rig.editor->getState().help;
    rig.doubleClick (500.0f, 300.0f);
    EXPECT_EQ (bands.adds, 1);
    EXPECT_NE (help.key, "nb");  // the picture is not full: no hint

    DSP::WorkBand band;
    for (int i = 0; i < 8; ++i)
    {
        band.hz = 100.0f * (float) (i + 1);
        rig.processor.editWorkBand (i, band);
    }
    rig.clock.now += 1000.0;
    rig.doubleClick (500.0f, 300.0f);
    EXPECT_EQ (help.key, "nb");
    EXPECT_EQ (help.text, "8 bands -- remove one to add another.");
    EXPECT_DOUBLE_EQ (help.start, rig.clock.now - 551.0);
    EXPECT_DOUBLE_EQ (help.bandLimitUntil, rig.clock.now + 2500.0);
    // The hint stays while the pointer is within 2c of the point.
    rig.move (520.0f, 300.0f);
    EXPECT_EQ (help.key, "nb");
    rig.move (540.0f, 300.0f);
    EXPECT_EQ (help.key, "dp");
}
