// The editor's input dispatch: the pointer handlers (press, drag, release, double-click, hover),
// the wheel and the keys decide by zone what an event means and hand it to the part that owns the
// zone: the strip model and tilt section, the output trim and meter zones, the header's buttons,
// the sheets (OverlayLayer hooks), the help (TooltipLayer hooks) and the work bands (BandInput).
// It keeps the undo history and takes a snapshot before every edit it starts. Message thread.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/EditorParameters.h"
#include "editor/HeaderGeometry.h"
#include "editor/MeterControls.h"
#include "editor/StripModel.h"
#include "editor/TiltSection.h"
#include "editor/UndoHistory.h"
#include "picture/PictureAxes.h"

namespace Wembrix::Hushwarden
{
class HushwardenEditor;
class EditorGestures;

// Header and picture zones in design units.
namespace Zones
{
const juce::Rectangle<float> wordmark { 24.0f, 8.126213f, 73.52289f, 45.747574f };
using HeaderUnits::abCopyArrow;
using HeaderUnits::abLetters;
using HeaderUnits::freezeButton;
using HeaderUnits::letterBFrom;
using HeaderUnits::nameBar;
using HeaderUnits::nextArrow;
using HeaderUnits::previousArrow;
using HeaderUnits::scButton;
using HeaderUnits::settingsButton;
const juce::Rectangle<float> picturePanel { 24.0f, 62.0f, 1044.0f, 544.0f };
const juce::Rectangle<float> pictureBounds = UI::pictureBounds (1200.0f);
const juce::Rectangle<float> browserList { 176.0f, 136.0f, 536.0f, 384.0f };
constexpr float headerHeight = HeaderUnits::height;
}  // namespace Zones

// The work bands that are selected and active: the selected band's bit and the multi-selection.
uint8_t selectionMask (const EditorState& state, const juce::AudioProcessor& processor);

class EditorInput
{
public:
    explicit EditorInput (HushwardenEditor& editor);

    void mouseMove (const juce::MouseEvent& event);
    void mouseExit (const juce::MouseEvent& event);
    void mouseDown (const juce::MouseEvent& event);
    void mouseDrag (const juce::MouseEvent& event);
    void mouseUp (const juce::MouseEvent& event);
    void mouseDoubleClick (const juce::MouseEvent& event);
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);
    bool keyPressed (const juce::KeyPress& key);

    // The frame tick's part: the logo's web link opens once no second click can follow.
    void frameTick (double now);

    // The undo history: a snapshot of the processor's present state before an edit; undo and redo.
    void pushUndoState();
    void undo();
    void redo();

    // Notes the zone a press reacted to: rect grown by c/2 (an empty rect: a 2c square at point).
    void startTip (juce::Rectangle<float> rect, juce::Point<float> point, int kind);
    // "8 bands -- remove one to add another." at point, at once, for 2500 ms.
    void showBandLimitHint (juce::Point<float> point);
    // The "frozen" label in the NEEDLE picture while frozen and no sheet is open or closing.
    juce::Rectangle<float> frozenLabelBounds() const;

    UndoHistory& getUndo() noexcept { return history; }
    StripModel& getStrip() noexcept { return strip; }
    TiltSection& getTilt() noexcept { return tilt; }
    MeterControls& getMeters() noexcept { return meters; }

private:
    HushwardenEditor& editor;
    EditorContext& context;
    EditorState& state;
    EditorGestures& gestures;
    EditorParameters parameters;
    TiltSection tilt;
    StripModel strip;
    MeterControls meters;
    UndoHistory history;

    double now() const;  // high-resolution ms
    float unit() const { return context.unit(); }
    float c() const { return context.unit() * 12.0f; }
    juce::Rectangle<float> zone (juce::Rectangle<float> designUnits) const { return designUnits * unit(); }
    static double doubleClickMs();
    void repaint();
    void clearHelp();
    void resetDrag();
    void closeOverlayByPress();

    // Press steps.
    bool pressHeader (const PointerInput& input);
    void clickStripControl (int control, const PointerInput& input, const UI::StripPanelLayout& layout);
    void releaseMultiDrag();

    // Drags and releases by kind.
    void knobDragStep (float dy, float speed);
    void releaseKnob();

    bool doubleClickStrip (const PointerInput& input);

    void wheelStrip (const PointerInput& input, const juce::MouseWheelDetails& wheel);
    void groupWheelUndo (int key);
    void applyUndo (bool redoing);
};
}  // namespace Wembrix::Hushwarden
