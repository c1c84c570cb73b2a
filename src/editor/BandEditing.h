// Work-band selection and editing in the editor: what the pointer, the wheel, the keys, the band
// card and the band menu all funnel into. Bands are read from the processor's slot 0 every time
// and written whole through its band writer, each edit after an undo snapshot; the selection and
// the drag state live in the editor's view state. Message thread only.
#pragma once

#include "editor/BandGeometry.h"
#include "editor/EditorLayers.h"

#include <functional>

namespace Wembrix::Hushwarden
{
class EditorGestures;

class BandEditing
{
public:
    struct Hooks
    {
        std::function<void()> pushUndo;  // a snapshot of the processor state before an edit
        std::function<void()> repaint;
        std::function<void()> grabFocus;  // the editor takes the keyboard focus
        std::function<void()> bumpViewChange;  // the next band changes glide: they are the editor's own
    };

    BandEditing (EditorContext& context, EditorGestures& gestures, Hooks hooks);

    // Reading the processor's bands and placing them.
    WorkBands8 bands() const;
    DSP::WorkBand band (int i) const;
    bool isActive (int i) const;
    float width() const { return (float) context.width; }
    juce::Point<float> bandHandlePosition (int i) const;
    int bandHandleAt (juce::Point<float> point) const;
    float yToBandDb (float y) const { return BandGeometry::yToBandDb (width(), y); }

    // Selection queries; they always reflect the processor's present bands.
    uint8_t selectionMask() const;
    int currentBand() const;
    int cardBand() const;
    int activeBandIndex() const;
    // Clears a hover help that names a band ("b" and digits) that is gone or no longer under the
    // pointer.
    void validateBandSelection();

    // Edits.
    int addBandAt (juce::Point<float> point);
    void removeBand (int i);
    void removeSelectedBands();
    void setBandOn (int i, bool on);
    void setBandShape (int i, int shape);
    void setBandTarget (int i, int target);
    void openBandMenu (int i);
    void closeBandMenu();

    // Pointer rules. A press on handle i (Shift toggles it in the selection, the right button opens
    // its menu, else a band drag starts).
    void pressHandle (int i, juce::Point<float> point, bool shift, bool rightButton);
    // A press in the picture away from the handles: Shift starts a selection rectangle (true),
    // anything else clears the selection.
    bool pressPicture (juce::Point<float> point, bool shift, bool rightButton);
    // A drag event of a band drag; speed 0.25 with Ctrl.
    void dragBands (juce::Point<float> point, bool ctrl);
    // The release of a band drag: the grips end; an unmoved press selects the pressed band alone.
    void releaseBands();
    void dragRubberBand (juce::Point<float> point);
    void releaseRubberBand();
    // A wheel step over the picture on the band under the pointer, else the selected band: true
    // when it changed a width.
    bool wheelBandWidth (juce::Point<float> point, float deltaY, bool ctrl);

    EditorContext& getContext() const { return context; }
    const Hooks& getHooks() const { return hooks; }
    // The hooks, each only when it is set.
    void pushUndo() const;
    void repaint() const;
    void grabFocus() const;

private:
    EditorContext& context;
    EditorGestures& gestures;
    Hooks hooks;

    EditorState& state() const { return context.state; }
    void edit (int i, const DSP::WorkBand& band);
    // A setter: the view-change window opens, and band slot i (active or not) is written with the
    // one value replaced, after an undo snapshot.
    void replaceValue (int i, const std::function<void (DSP::WorkBand&)>& replace);
    void bumpViewChange() const;
    void clearSoloBit (int i) const;
    void clearHelp() const;
    // Takes the drag's moved flag up to date with point.
    void noteDragPoint (juce::Point<float> point);
    void selectOnly (int i);
    // Applies a selection query to slot 0's present bands.
};

const char* bandShapeName (int shape);
const char* bandTargetName (int target);
}  // namespace Wembrix::Hushwarden
