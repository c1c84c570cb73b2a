// Band edits: add, remove, the three setters, the band menu's opening.
#include "editor/BandEditing.h"

#include "editor/EditorGestures.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr float lowCutBelowHz = 100.0f;
constexpr float highCutFromHz = 14000.0f;

void call (const std::function<void()>& hook)
{
    if (hook)
        hook();
}
}  // namespace

void BandEditing::edit (int i, const DSP::WorkBand& rec) { context.processor.editWorkBand (i, rec); }

void BandEditing::pushUndo() const { call (hooks.pushUndo); }

void BandEditing::repaint() const { call (hooks.repaint); }

void BandEditing::grabFocus() const { call (hooks.grabFocus); }

void BandEditing::bumpViewChange() const { call (hooks.bumpViewChange); }

void BandEditing::clearSoloBit (int i) const { context.processor.bandListenMask.fetch_and (~(int32_t) (1u << i)); }

void BandEditing::clearHelp() const
{
    state().help.key.clear();
    state().help.text.clear();
}

// Returns the slot the new band went into, or -1 when all slots hold bands; the first free slot is
// taken, so the lowest free index wins.
int BandEditing::addBandAt (juce::Point<float> point)
{
    const auto all = bands();
    // The test is written as "not above 0" so a frequency of zero, a negative value or NaN all
    // mark the slot free, which matches activeMask and handleAt.
    const auto free = std::find_if (all.begin(), all.end(), [] (const DSP::WorkBand& b) { return ! (b.hz > 0.0f); });
    if (free == all.end())
    {
        // The band-limit hint that follows ends the placement highlight at once.
        state().placedTime = -1.0;
        return -1;
    }
    const int i = (int) (free - all.begin());

    DSP::WorkBand added;
    added.hz = BandGeometry::frequencyAtX (width(), point.x);
    // The pointer's frequency picks the shape: 60 Hz gives a low cut, 14000 Hz or more a high cut,
    // and 1000 Hz a bell.
    added.shape = added.hz < lowCutBelowHz ? DSP::WorkBand::lowCut
        : added.hz >= highCutFromHz        ? DSP::WorkBand::highCut
                                           : DSP::WorkBand::bell;
    // A second band at an edge becomes a shelf rather than a second cut.
    if (added.isCutShape()
        && std::any_of (all.begin(), all.end(),
                        [&] (const DSP::WorkBand& b)
                        { return b.hz > 0.0f && b.shape == added.shape && b.target == DSP::WorkBand::stereo; }))
        added.shape = added.shape == DSP::WorkBand::lowCut ? DSP::WorkBand::lowShelf : DSP::WorkBand::highShelf;
    // Cuts get weight 0, matching the 0 dB height bandHeightDb gives them; shelves and bells take
    // the weight that puts their handle at the pointer's height.
    added.weight = added.isCutShape() ? 0.0f : BandGeometry::weightForHeight (added.shape, yToBandDb (point.y));

    // The new band starts with its listen bit off, whatever bit the slot held before.
    clearSoloBit (i);
    bumpViewChange();
    // The snapshot comes before the write, so an undo brings back the free slot.
    pushUndo();
    edit (i, added);
    validateBandSelection();
    repaint();

    // placedBand and placedTime together start the placement highlight for slot i at this moment.
    const double now = context.now();
    selectOnly (i);
    state().placedBand = i;
    state().placedTime = now;
    grabFocus();
    return i;
}

void BandEditing::removeBand (int i)
{
    // An empty slot or an out-of-range index leaves everything unchanged, with no undo step.
    if (! isActive (i))
        return;
    // The width wheel and the menu are let go before the slot is cleared, so neither is left
    // pointing at an empty slot.
    if (gestures.widthWheel.band == i)
        gestures.endWidthWheel();
    if (state().input.bandMenuBand == i)
        closeBandMenu();
    pushUndo();
    bumpViewChange();
    // The slot is overwritten with a default-constructed band.
    edit (i, {});
    clearSoloBit (i);
    if (state().selectedBand == i)
        state().selectedBand = -1;
    // The multi-selection mask loses only bit i: for i = 3 it is ANDed with ~8.
    state().selectedBandsMask &= (uint8_t) ~(1u << i);
    validateBandSelection();
    repaint();
}

void BandEditing::removeSelectedBands()
{
    const uint8_t m = selectionMask();
    if (m == 0)
        return;
    // Exactly one bit is set when m & (m - 1) is 0: m = 0b0100 gives 0b0100 & 0b0011 = 0, the loop
    // finds only = 2, and removeBand does the work.
    if ((m & (m - 1)) == 0)
    {
        int only = 0;
        while (((m >> only) & 1) == 0)
            ++only;
        removeBand (only);
        state().selectedBandsMask = 0;
        return;
    }
    // The index test comes before the shift, so the -1 meaning no wheel or no menu is never
    // shifted by.
    const auto inMask = [m] (int band) { return band >= 0 && ((m >> band) & 1) != 0; };
    if (inMask (gestures.widthWheel.band))
        gestures.endWidthWheel();
    if (inMask (state().input.bandMenuBand))
        closeBandMenu();
    // One snapshot covers every band removed here, so a single undo brings them all back.
    pushUndo();
    bumpViewChange();
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (inMask (i))
            edit (i, {});
    // The listen bits are cleared only after every selected slot has been written.
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (inMask (i))
            clearSoloBit (i);
    selectOnly (-1);
    validateBandSelection();
    repaint();
}

void BandEditing::replaceValue (int i, const std::function<void (DSP::WorkBand&)>& replace)
{
    // An index outside the slots still opens the view-change window and repaints, but writes
    // nothing and takes no undo step.
    bumpViewChange();
    // Every call on a band slot is one undo step, even when the value stays: a click on the shape
    // the band has is still an edit the user made.
    if (i >= 0 && i < DSP::workBandCount)
    {
        // The whole record is read, changed in one field and written back, so the other fields
        // keep their present values.
        auto rec = band (i);
        replace (rec);
        pushUndo();
        edit (i, rec);
        validateBandSelection();
    }
    repaint();
}

namespace
{
// Builds an edit that stores value into the member field points at: setter (&DSP::WorkBand::on, 1)
// sets rec.on to 1.
template <typename Field>
std::function<void (DSP::WorkBand&)> setter (Field DSP::WorkBand::*field, Field value)
{
    return [field, value] (DSP::WorkBand& rec) { rec.*field = value; };
}
}  // namespace

void BandEditing::setBandOn (int i, bool on) { replaceValue (i, setter (&DSP::WorkBand::on, (uint8_t) (on ? 1 : 0))); }

void BandEditing::setBandShape (int i, int shape)
{
    // Shapes outside 0..4 are pulled into range: 7 becomes 4 and -1 becomes 0.
    replaceValue (i, setter (&DSP::WorkBand::shape, (int32_t) std::clamp (shape, 0, 4)));
}

void BandEditing::setBandTarget (int i, int target)
{
    // Targets are clamped to 0..4 in the same way, the five menu targets from STEREO to RIGHT.
    replaceValue (i, setter (&DSP::WorkBand::target, (int32_t) std::clamp (target, 0, 4)));
}

void BandEditing::openBandMenu (int i)
{
    // Only a band that exists gets a menu; the anchor is taken from its handle at this moment and
    // is not updated when the band later moves.
    if (! isActive (i))
        return;
    auto& input = state().input;
    input.bandMenuBand = i;
    input.bandMenuAnchor = bandHandlePosition (i);
    input.bandMenuHoverItem = -1;
    selectOnly (i);
    clearHelp();
}

void BandEditing::closeBandMenu()
{
    // Only the band and the hover are reset; the anchor stays, which lets itemAtAnchor measure the
    // menu after a press has closed it.
    state().input.bandMenuBand = -1;
    state().input.bandMenuHoverItem = -1;
}
}  // namespace Wembrix::Hushwarden
