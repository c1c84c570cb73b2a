// Two rigs for the work bands. BandRig: a 1200-wide editor on a fake clock whose processor exposes
// its band grips, with work-band parts of its own driven directly (undo snapshots counted, focus
// grabs and repaints noted). BandEditorRig: the editor's own parts reached through its pointer
// and key handlers.
#pragma once

#include "EditorTestSupport.h"
#include "InputTestSupport.h"
#include "editor/EditorBands.h"
#include "editor/EditorGestures.h"
#include "editor/HushwardenEditor.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"
#include "support/TestSignals.h"

#include <memory>

namespace Wembrix::Testing
{
class BandRig
{
public:
    // The processor starts without bands (its start-up preset has some).
    explicit BandRig (int width = 1200)
    {
        for (int i = 0; i < DSP::workBandCount; ++i)
            processor.editWorkBand (i, {});
        processor.bandListenMask = 0;
        Hushwarden::HushwardenEditor::Environment environment;
        environment.clock = clock.source();
        environment.windowShowing = [] { return true; };
        environment.services = {};
        environment.followDisplay = false;
        editor = std::make_unique<Hushwarden::HushwardenEditor> (processor, environment);
        editor->getLayers().background = std::make_unique<QuietBackground>();
        editor->setSize (width, width * 786 / 1200);
        Hushwarden::EditorBands::Hooks hooks;
        hooks.editing.pushUndo = [this]
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            undo.push_back (block);
        };
        hooks.editing.repaint = [this] { ++repaints; };
        hooks.editing.grabFocus = [this] { ++focusGrabs; };
        hooks.editing.bumpViewChange = [this] { editor->bumpViewChange(); };
        bands = std::make_unique<Hushwarden::EditorBands> (editor->getContext(), editor->getGestures(), hooks);
    }

    ~BandRig()
    {
        bands.reset();
        editor.reset();
    }

    Hushwarden::EditorState& state() { return editor->getState(); }
    Hushwarden::BandEditing& editing() { return bands->editing; }
    float unit() const { return (float) editor->getWidth() / 1200.0f; }
    // A point given in design units.
    juce::Point<float> at (float x, float y) const { return { x * unit(), y * unit() }; }

    void setBand (int i, float hz, float weight = 0.0f, int shape = DSP::WorkBand::bell,
                  int target = DSP::WorkBand::stereo, float width = 1.6f)
    {
        processor.editWorkBand (i, makeBand (hz, weight, width, shape, target));
    }
    DSP::WorkBand band (int i) { return bands->editing.band (i); }
    juce::Point<float> handle (int i) { return bands->editing.bandHandlePosition (i); }

    // The end of a drag as the pointer handler leaves it.
    void resetDrag() { state().drag = {}; }

    FakeClock clock;
    ProbedProcessor processor;
    std::unique_ptr<Hushwarden::HushwardenEditor> editor;
    std::unique_ptr<Hushwarden::EditorBands> bands;
    std::vector<juce::MemoryBlock> undo;
    int repaints = 0, focusGrabs = 0;
};

// A 1200-wide editor taking synthetic pointer and key events, whose processor starts without
// bands; its own work-band parts answer.
struct BandEditorRig : InputRig
{
    BandEditorRig()
    {
        for (int i = 0; i < DSP::workBandCount; ++i)
            processor.editWorkBand (i, {});
        processor.bandListenMask = 0;
    }

    Hushwarden::EditorBands& bands() { return *editor->getContext().bands; }
    Hushwarden::EditorState& state() { return editor->getState(); }
    DSP::WorkBand band (int i) { return DSP::workBand (processor.getRack(), 0, i); }
    void setBand (int i, float hz, float weight = 0.0f, int shape = DSP::WorkBand::bell, int target = 0)
    {
        processor.editWorkBand (i, makeBand (hz, weight, 1.6f, shape, target));
    }
    juce::Point<float> handle (int i) { return bands().editing.bandHandlePosition (i); }
    size_t undos() { return undo().undos().size(); }

    // A press on p, moved to `to` in steps, and released there.
    void dragFrom (juce::Point<float> p, juce::Point<float> to, juce::ModifierKeys m = mods(), int steps = 8)
    {
        press (p.x, p.y, m);
        for (int s = 1; s <= steps; ++s)
        {
            const auto q = p + (to - p) * ((float) s / (float) steps);
            drag (q.x, q.y, m);
        }
        release (to.x, to.y, m);
    }
    void clickAt (juce::Point<float> p, juce::ModifierKeys m = mods()) { click (p.x, p.y, m); }
    juce::Point<float> cardField (int field) { return bands().card.bandCardFieldBounds (field).getCentre(); }
};
}  // namespace Wembrix::Testing
