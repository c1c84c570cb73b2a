// The editor's life: visible editors counted across instances with real windows, the first-open
// marker and the factory install kept off the paint path, gestures ended when the editor is hidden,
// loses focus or is destroyed, pending band writes pushed by the tick, and the report box.
#include "EditorTestSupport.h"
#include "editor/FirstOpenMarker.h"
#include "look/LookMode.h"
#include "presets/BankStamp.h"
#include "services/PaintDiagnostics.h"
#include "shell/StateFiles.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::Hushwarden;
namespace DSP = Wembrix::DSP;
using Wembrix::Testing::EditorRig;
using Wembrix::Testing::HostEvent;
using Wembrix::Testing::HostRecorder;

namespace
{
// Every parameter saw as many gesture ends as begins; returns the number of begins.
int expectBalancedGestures (const HostRecorder& recorder, juce::AudioProcessor& processor)
{
    int begins = 0;
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        const int b = recorder.count (id, HostEvent::begin);
        EXPECT_EQ (b, recorder.count (id, HostEvent::end)) << id;
        begins += b;
    }
    return begins;
}

DSP::WorkBand bandAt (float hz)
{
    DSP::WorkBand band;
    band.hz = hz;
    band.weight = 1.0f;
    return band;
}
}  // namespace

TEST (EditorLifecycle, VisibleEditorsAreCountedAcrossInstances)
{
    const int base = HushwardenEditor::visibleEditorCount();
    HushwardenProcessor first, second;
    double now = 1000.0;
    HushwardenEditor::Environment environment;
    environment.clock = [&now] { return now; };
    environment.followDisplay = false;
    auto a = std::make_unique<HushwardenEditor> (first, environment);
    auto b = std::make_unique<HushwardenEditor> (second, environment);
    const auto tick = [&]
    {
        now += 16.7;
        for (auto* e : { a.get(), b.get() })
            if (e != nullptr)
                e->onVBlank (now / 1000.0);
    };

    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
    for (auto* e : { a.get(), b.get() })
    {
        e->addToDesktop (0);
        e->setVisible (true);
    }
    ASSERT_TRUE (a->isShowing());
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 2);
    a.reset();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);
    b->setVisible (false);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
    EXPECT_FALSE (b->isCountedVisible());
    // Recent pointer input keeps an editor counted as showing for two seconds.
    b->getState().pointer.lastInput = now;
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);
    now += 2000.0;
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
}

TEST (EditorLifecycle, FirstOpenMarkerAndFactoryInstallRunFromATickAfterTheFirstPaint)
{
    const auto folder = Wembrix::Standalone::stateFolder();
    const auto marker = firstOpenMarkerFile (folder);
    marker.deleteFile();

    int installs = 0;
    bool installedInPaint = false;
    EditorRig* current = nullptr;
    EditorServices services;
    services.ensureFactoryBankStamp = [&] (HushwardenEditor&)
    {
        ++installs;
        installedInPaint = installedInPaint || current->editor->getClock().inPaint();
    };
    {
        EditorRig rig (true, services);
        current = &rig;
        rig.editor->onVBlank (1.0);  // asks for the first paint; nothing is written yet
        EXPECT_FALSE (marker.exists());
        rig.paint();
        EXPECT_FALSE (marker.exists());
        EXPECT_EQ (installs, 0);
        rig.run (3, 60.0);
        EXPECT_EQ (installs, 1);
        EXPECT_FALSE (installedInPaint);
        ASSERT_TRUE (marker.existsAsFile());
    }
    juce::MemoryBlock bytes;
    marker.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.endsWith ("\r\n"));
    EXPECT_EQ (text.indexOfChar ('\n'), text.length() - 1);
    const auto stamp = juce::Time::fromISO8601 (text.trim());
    EXPECT_LT (std::abs ((juce::Time::getCurrentTime() - stamp).inSeconds()), 60.0);

    // A marker that exists is left alone; each editor installs once.
    marker.replaceWithText ("kept");
    {
        EditorRig rig (true, services);
        current = &rig;
        rig.run (10, 60.0);
    }
    EXPECT_EQ (marker.loadFileAsString(), "kept");
    EXPECT_EQ (installs, 2);
}

TEST (EditorLifecycle, DestroyingTheEditorEndsEveryGestureItBegan)
{
    EditorRig rig;
    auto& processor = rig.processor;
    processor.gestureMode = Wembrix::Standalone::GestureMode::BAND;
    processor.editWorkBand (0, bandAt (1000.0f));
    processor.editWorkBand (2, bandAt (4000.0f));
    // The processor takes an editor frame older than 100 ms on its own clock as a closed editor
    // and writes a held band itself. The editor's clock runs a day ahead of it, so its frames stay
    // recent however long this test waits for the machine.
    rig.clock.now = juce::Time::getMillisecondCounterHiRes() + 8.64e7;
    rig.run (2, 60.0);

    HostRecorder recorder (processor);
    auto& gestures = rig.editor->getGestures();
    auto& drag = rig.editor->getState().drag;
    // A width-wheel burst on band 0, a trim-wheel burst with a value waiting, a knob drag on AMOUNT
    // and band 2 held in a multi-band drag.
    gestures.startWidthWheel (0, 0.25f, rig.clock.now);
    gestures.trim.wheelActive = true;
    gestures.trim.wheelTime = rig.clock.now;
    gestures.beginTrimGesture (GestureOwner::trimWheel);
    gestures.setOutputTrimPending (3.0f);
    drag.kind = dragKnob;
    drag.index = 0;
    gestures.ledger.begin (findParameter (processor, "p0"), GestureOwner::drag);
    processor.gripBand (2, true);
    drag.multiDragMask = 1 << 2;

    rig.editor.reset();

    EXPECT_EQ (expectBalancedGestures (recorder, processor), 6 + 1 + 1 + 6);
    EXPECT_NEAR (DSP::workBand (processor.getRack(), 0, 0).width, 1.6f * std::exp (0.25f), 1e-4f);
    EXPECT_NEAR (Wembrix::Testing::plainValue (processor, "trim"), 3.0f, 1e-4f);
    EXPECT_EQ (processor.bandGripCount (0), 0);
    EXPECT_EQ (processor.bandGripCount (2), 0);
}

TEST (EditorLifecycle, HidingEndsGesturesAndFocusLossEndsOnlyATrimDrag)
{
    EditorRig rig;
    auto& processor = rig.processor;
    processor.gestureMode = Wembrix::Standalone::GestureMode::BAND;
    processor.editWorkBand (0, bandAt (1000.0f));
    HostRecorder recorder (processor);
    auto& editor = *rig.editor;
    auto& gestures = editor.getGestures();
    auto& drag = editor.getState().drag;

    // A knob drag survives a focus loss; a trim drag does not.
    drag.kind = dragKnob;
    drag.index = 1;
    gestures.ledger.begin (findParameter (processor, "p1"), GestureOwner::drag);
    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (drag.kind, dragKnob);
    EXPECT_EQ (gestures.ledger.openCount(), 1);
    gestures.endGrip();

    drag.kind = dragTrim;
    drag.index = 2;
    gestures.beginTrimGesture (GestureOwner::drag);
    gestures.trim.pending = true;
    gestures.trim.pendingValue = 5.0f;
    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (drag.kind, dragNone);
    EXPECT_FALSE (gestures.trim.pending);  // the unwritten value is dropped
    EXPECT_EQ (recorder.count ("trim", HostEvent::value), 0);

    // Hidden during a width-wheel burst: the burst ends at once.
    gestures.startWidthWheel (0, -0.5f, rig.clock.now);
    editor.setVisible (true);
    editor.setVisible (false);
    EXPECT_EQ (gestures.widthWheel.band, -1);
    EXPECT_EQ (processor.bandGripCount (0), 0);
    EXPECT_EQ (gestures.ledger.openCount(), 0);
    EXPECT_EQ (expectBalancedGestures (recorder, processor), 1 + 1 + 6);
}

TEST (EditorLifecycle, TickWritesBurstsAndPendingBandsToTheHost)
{
    EditorRig rig;
    auto& processor = rig.processor;
    processor.editWorkBand (3, bandAt (500.0f));
    // A day ahead of the processor's clock: the editor's frames stay recent to it (see above).
    rig.clock.now = juce::Time::getMillisecondCounterHiRes() + 8.64e7;
    rig.run (2, 60.0);
    HostRecorder recorder (processor);

    // A band held in a grip: the edit waits for the frame tick.
    processor.gripBand (3, true);
    auto moved = bandAt (800.0f);
    processor.editWorkBand (3, moved);
    EXPECT_TRUE (processor.bandHostWritePending (3));
    EXPECT_EQ (recorder.count ("wb4hz", HostEvent::value), 0);
    rig.run (1, 60.0);
    EXPECT_FALSE (processor.bandHostWritePending (3));
    EXPECT_EQ (recorder.count ("wb4hz", HostEvent::value), 1);
    processor.gripBand (3, false);

    // A width-wheel burst is written on the next tick and closed 250 ms after its last step.
    auto& gestures = rig.editor->getGestures();
    gestures.startWidthWheel (3, 0.5f, rig.clock.now);
    rig.run (1, 60.0);
    EXPECT_NEAR (DSP::workBand (processor.getRack(), 0, 3).width, std::min (3.0f, 1.6f * std::exp (0.5f)), 1e-4f);
    EXPECT_EQ (gestures.widthWheel.band, 3);
    rig.run (15, 60.0);
    EXPECT_EQ (gestures.widthWheel.band, -1);
    EXPECT_EQ (processor.bandGripCount (3), 0);

    // The UI heartbeat is the tick's time.
    EXPECT_DOUBLE_EQ (processor.uiHeartbeatMs.load(), rig.clock.now);
}

TEST (EditorLifecycle, ReportBoxSettingsAndEscape)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& box = editor.getReportBox();
    EXPECT_EQ (box.getParentComponent(), &editor);
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (box.isMultiLine());
    EXPECT_TRUE (box.getReturnKeyStartsNewLine());
    EXPECT_EQ (box.getTextToShowWhenEmpty(), "> what happened, and what you expected");
    EXPECT_EQ (box.findColour (juce::TextEditor::textColourId), juce::Colour (0xffe4e5e1));
    EXPECT_EQ (box.findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffd8b94a).withAlpha (0.25f));
    EXPECT_EQ (box.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffd8b94a));
    EXPECT_EQ (box.findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor.getState().report.status, "-");

    // Escape with the form closed does nothing; with it open it closes the form.
    box.setVisible (true);
    editor.onReportEscape();
    EXPECT_TRUE (box.isVisible());
    editor.getState().report.open = true;
    editor.getState().report.revealPending = true;
    editor.onReportEscape();
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (editor.getState().report.open);
    EXPECT_FALSE (editor.getState().report.revealPending);
}

TEST (EditorLifecycle, DefaultServicesReadThePictureSwitchLogVisibilityAndInstallPresets)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto pictureSwitch = home.getChildFile (".wembrix-hush-picture");
    const auto statsSwitch = home.getChildFile (".wembrix-paint-stats");
    const auto paintLog = PaintDiagnostics::process().paintLogFile();
    pictureSwitch.replaceWithText ("dome");
    statsSwitch.create();
    paintLog.deleteFile();
    const int mode = Wembrix::UI::pictureMode;

    // A clock far ahead of any other editor's, so that the process-wide switches are looked at again.
    double now = juce::Time::getMillisecondCounterHiRes() + 1.0e7;
    HushwardenEditor::Environment environment;
    environment.clock = [&now] { return now; };
    environment.windowShowing = [] { return true; };
    environment.followDisplay = false;
    {
        HushwardenProcessor processor;
        HushwardenEditor editor (processor, environment);
        EXPECT_EQ (Wembrix::UI::pictureMode, Wembrix::UI::pictureModeDome);
        now += 16.7;
        editor.onVBlank (now / 1000.0);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        editor.paint (g);
        // The tick after the first paint installs the factory presets and lists them.
        EXPECT_TRUE (editor.getPresets().presetEntries.empty());
        now += 16.7;
        editor.onVBlank (now / 1000.0);
        EXPECT_TRUE (bankStampFile().existsAsFile());
        EXPECT_GE (editor.getPresets().presetEntries.size(), 100u);
    }
    const auto log = paintLog.loadFileAsString();
    EXPECT_TRUE (log.contains ("[WEM_HUSH_WIN]  shown: frames again | win ")) << log;
    EXPECT_TRUE (log.contains (" 1000x655 | showing editors ")) << log;

    pictureSwitch.deleteFile();
    statsSwitch.deleteFile();
    paintLog.deleteFile();
    home.getChildFile ("wembrix-hush-picture.log").deleteFile();
    PaintDiagnostics::process().refresh (now + 5000.0, {});
    Wembrix::UI::pictureMode = mode;
}
