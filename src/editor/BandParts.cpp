// The work bands' input, display, overlay and DOME dots as the editor's layers call them.
#include "editor/BandParts.h"

#include "editor/HelpTexts.h"
#include "look/LookMode.h"

namespace Wembrix::Hushwarden
{
namespace
{
void call (const std::function<void()>& f)
{
    if (f)
        f();
}

class Input final : public BandInput
{
public:
    explicit Input (std::shared_ptr<EditorBands> b) : bands (std::move (b)) {}

    int bandHandleAt (juce::Point<float> p) override { return editing().bandHandleAt (p); }
    // The pointer handler closes the menu before it asks for the item its press hit.
    int bandMenuItemAt (juce::Point<float> p) override { return bands->menu.itemAtAnchor (p); }
    bool cardContains (juce::Point<float> p) override
    {
        return editing().cardBand() >= 0 && bands->card.bandCardAtHandle().contains (p);
    }
    // The shape and band fields have the help texts' own keys; the other fields the card's.
    HelpHit cardHelpAt (juce::Point<float> p) override
    {
        const int field = bands->card.bandCardFieldAt (p);
        if (field == 0 || field == 1)
            return fixedHelp (field == 1 ? "b1c" : "b0c");
        const auto entry = BandCard::bandCardHelp (field);
        return { entry.text, entry.key };
    }

    bool mouseDown (const PointerInput& input) override
    {
        const auto p = input.position;
        const auto card = editing().cardBand() >= 0 ? bands->card.bandCardAtHandle() : juce::Rectangle<float>();
        if (bands->card.press (p, input.shift))
        {
            keepMenuClearOfCard();
            // The card reacted to this press: a double-click on it does nothing more.
            auto& tip = state().input.pressTip;
            tip.time = editing().getContext().clock.currentTime();
            tip.kind = PressTip::zone;
            tip.area = card.expanded (editing().width() / 200.0f);
            return true;
        }
        if (const int i = editing().bandHandleAt (p); i >= 0)
        {
            editing().pressHandle (i, p, input.shift, input.rightButton);
            keepMenuClearOfCard();
            return true;
        }
        const float width = editing().width();
        const bool inPicture = BandGeometry::pictureBounds (width).contains (p)
            || (UI::isSkin16() && BandGeometry::picturePanel (width).contains (p));
        return inPicture && input.shift && ! input.rightButton && editing().pressPicture (p, true, false);
    }

    void mouseDrag (const PointerInput& input) override
    {
        switch (state().drag.kind)
        {
            case dragBand:
                editing().dragBands (input.position, input.ctrl);
                state().pointer.position = input.position;  // the dots' hover follows the drag
                break;
            case dragCardField: bands->card.dragField (input.position, input.ctrl); break;
            case dragSelection: editing().dragRubberBand (input.position); break;
            default: break;
        }
    }

    void mouseUp (const PointerInput&) override
    {
        switch (state().drag.kind)
        {
            case dragBand: editing().releaseBands(); break;
            case dragCardField: bands->card.releaseField(); break;
            case dragSelection: editing().releaseRubberBand(); break;
            default: break;
        }
    }

    void mouseMove (const PointerInput& input) override
    {
        bands->menu.hover (input.position);
        bands->card.hover (input.position);
    }

    bool mouseWheel (const PointerInput& input, float deltaY) override
    {
        return editing().wheelBandWidth (input.position, deltaY, input.ctrl);
    }

    void applyMenuItem (int band, int item) override { bands->menu.applyItem (band, item); }
    int addBandAt (juce::Point<float> p) override { return editing().addBandAt (p); }
    void removeSelectedBands() override { editing().removeSelectedBands(); }

private:
    std::shared_ptr<EditorBands> bands;

    BandEditing& editing() { return bands->editing; }
    EditorState& state() { return bands->editing.getContext().state; }
    // A menu just opened lies beside its band's card, not over it.
    void keepMenuClearOfCard()
    {
        if (state().input.bandMenuBand >= 0)
            bands->menu.keepClearOf (bands->card.bandCardAtHandle());
    }
};

class Display final : public PictureBandDisplay
{
public:
    explicit Display (std::shared_ptr<EditorBands> b) : bands (std::move (b)) {}

    void syncDisplayBands() override { bands->syncDisplayBands(); }
    void updateBandDots (double now, bool stepping) override { bands->updateCardChannels (now, stepping); }
    void resetAnimations() override { bands->resetAnimations(); }
    void validateBandSelection() override { bands->editing.validateBandSelection(); }

private:
    std::shared_ptr<EditorBands> bands;
};

class Overlay final : public EditorLayer
{
public:
    explicit Overlay (std::shared_ptr<EditorBands> b) : bands (std::move (b)) {}

    void paint (juce::Graphics& g) override
    {
        bands->paintPictureOverlay (g);
        bands->paintRubberBand (g);
        // The menu opens and closes with presses in the main view, so no sheet can show over an
        // open menu; it stays hidden while one does.
        if (bands->editing.getContext().state.overlay == overlayNone)
            bands->paintBandMenu (g);
    }

private:
    std::shared_ptr<EditorBands> bands;
};
}  // namespace

std::shared_ptr<EditorBands> makeEditorBands (EditorContext& c)
{
    if (c.gestures == nullptr)
        return nullptr;
    // The editor fills its commands after its parts are made, so they are looked up at each call.
    EditorBands::Hooks hooks;
    hooks.editing.pushUndo = [&c] { call (c.commands.pushUndoState); };
    hooks.editing.repaint = [&c] { call (c.commands.repaint); };
    hooks.editing.grabFocus = [&c] { call (c.commands.grabKeyboardFocus); };
    hooks.editing.bumpViewChange = [&c] { call (c.commands.bumpViewChange); };
    hooks.animates = [&c] { return c.cardsAnimate ? c.cardsAnimate() : true; };
    hooks.mainViewVisibility = [&c] { return mainViewVisibility (c); };
    return std::make_shared<EditorBands> (c, *c.gestures, std::move (hooks));
}

std::unique_ptr<BandInput> makeBandInput (std::shared_ptr<EditorBands> bands)
{
    if (bands == nullptr)
        return std::make_unique<BandInput>();
    return std::make_unique<Input> (std::move (bands));
}

std::unique_ptr<PictureBandDisplay> makeBandDisplay (std::shared_ptr<EditorBands> bands)
{
    if (bands == nullptr)
        return nullptr;
    return std::make_unique<Display> (std::move (bands));
}

std::unique_ptr<EditorLayer> makeBandOverlay (std::shared_ptr<EditorBands> bands)
{
    if (bands == nullptr)
        return nullptr;
    return std::make_unique<Overlay> (std::move (bands));
}
}  // namespace Wembrix::Hushwarden
