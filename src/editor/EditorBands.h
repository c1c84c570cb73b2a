// Everything of the work bands the editor owns: the editing, the band card and menu models, the
// display bands, and the painters of the card overlay, the selection rectangle, the DOME dots and
// the menu. The frame, the input dispatch and the picture and overlay painters call in here.
// Message thread only.
#pragma once

#include "editor/BandCard.h"
#include "editor/BandEditing.h"
#include "editor/BandMenu.h"
#include "editor/BandMenuPainter.h"
#include "editor/DisplayBands.h"
#include "picture/BandCardOverlay.h"

namespace Wembrix::Hushwarden
{
class EditorBands
{
public:
    struct Hooks
    {
        BandEditing::Hooks editing;
        std::function<bool()> animates;  // no window, or the window shows: cards unroll and fold
        std::function<float()> mainViewVisibility;  // what a sheet leaves of the main view; empty: 1
    };

    EditorBands (EditorContext& context, EditorGestures& gestures, Hooks hooks);

    BandEditing editing;
    BandCard card;
    BandMenu menu;

    // Once per paint, before the painters: the display bands follow the processor.
    void syncDisplayBands();
    // Once per paint (animate) and when animations snap (not animate): the card's side ("card
    // flip") and finish ("card solid") channels.
    void updateCardChannels (double now, bool animate);
    // Animations snap to rest: the display bands refill without glides, the card's caches go.
    void resetAnimations();

    // The band as the picture draws it, and its dot.
    DSP::WorkBand displayBand (int band) const;
    juce::Point<float> bandDotPosition (int band) const;

    // The card overlay of the picture panel, and the selection rectangle over it.
    void paintPictureOverlay (juce::Graphics& g);
    void paintRubberBand (juce::Graphics& g);
    // A DOME band dot for band i as displayBand gives it.
    void paintBandDot (juce::Graphics& g, int i, const DSP::WorkBand& band);
    // The band menu while it is open; a menu whose band has gone closes and draws nothing.
    void paintBandMenu (juce::Graphics& g);

    UI::BandCardOverlay& getOverlay() { return overlay; }
    BandMenuPainter& getMenuPainter() { return menuPainter; }

private:
    EditorContext& context;
    Hooks hooks;
    UI::BandCardOverlay overlay;
    BandMenuPainter menuPainter;

    float mainViewVisibility() const { return hooks.mainViewVisibility ? hooks.mainViewVisibility() : 1.0f; }
};
}  // namespace Wembrix::Hushwarden
