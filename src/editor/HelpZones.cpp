// The help zones' walk.
#include "editor/HelpZones.h"

#include "editor/HeaderGeometry.h"
#include "editor/HeaderText.h"
#include "editor/SheetHelp.h"
#include "engine/HushwardenEngine.h"
#include "look/BackgroundArt.h"
#include "look/LookMode.h"
#include "look/StripLayout.h"
#include "look/Wordmark.h"
#include "picture/PictureAxes.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
// StripControlId of the tilt section; the strip walk hands it to the tilt hook instead of
// stripControlHelp, which gives nothing for it.
constexpr int tiltControl = 13;

bool inside (juce::Rectangle<float> r, juce::Point<float> p) { return UI::containsHalfOpen (r, p); }

// The header's zones, left to right as the walk takes them; empty when p is on none.
HelpHit headerHelp (EditorContext& context, juce::Point<float> p)
{
    // The first header zone holding p wins, so the preset arrows are tested before the name bar;
    // the name bar's key is "hpe" rather than "hp" while the edited marker shows.
    const int w = context.width;
    if (inside (presetArrowBounds (w, false), p))
        return fixedHelp ("h<");
    if (inside (presetArrowBounds (w, true), p))
        return fixedHelp ("h>");
    if (inside (nameBarBounds (w), p))
        return fixedHelp (showsEditedMarker (gatherHeaderFacts (context)) ? "hpe" : "hp");
    // Rack slot 0 supplies the A/B state, the sidechain switch and the duck amount the header help
    // reports.
    const auto& slot = context.processor.getRack().slots[0];
    if (inside (abCopyArrowBounds (w), p))
        return fixedHelp (slot.abActive ? "hcb" : "hca");
    if (inside (headerRectFor (w, headerAbLetters), p))
        return fixedHelp ("ha");
    if (inside (headerRectFor (w, headerSettings), p))
        return settingsButtonHelp (settingsRowLabels (context.processor.isLawOffered()));
    if (inside (headerRectFor (w, headerFreeze), p))
        return fixedHelp (context.state.frozen ? "hfo" : "hf");
    if (inside (scButtonBounds (w), p))
    {
        // A key signal counts only when slot 0 holds a Hushwarden effect with a live engine
        // pointer; any other slot kind reports no key.
        const bool key = slot.kind.load() == DSP::FxRack::HUSHWARDEN && slot.hushwarden != nullptr
            && keySignalPresent (slot.hushwarden->heldKeyLevelDb.load());
        return sidechainHelp (duckIsOn (slot.sidechainOn.load(), slot.duck.load()), slot.duck.load(), key);
    }
    return {};
}

// The host of a web address without its "www." ("https://www.wembrix.com/x" gives "wembrix.com").
juce::String webDomainOf (const juce::String& address)
{
    const auto host = juce::URL (address).getDomain();
    return host.startsWithIgnoreCase ("www.") ? host.substring (4) : host;
}

// The meter column's strip of the skin16 look: (1097, 82, 18, 462) units, at least a pixel high.
juce::Rectangle<float> meterStripBounds (int width)
{
    // u maps the 1200-unit design canvas to pixels: at width 600, u is 0.5 and the strip is
    // (548.5, 41, 9, 231).
    const float u = (float) width / 1200.0f;
    return { 1097.0f * u, 82.0f * u, 18.0f * u, std::max (1.0f, 462.0f * u) };
}

// The band-limit hint stays while it lasts and the pointer keeps within 2c of the refused point.
bool bandLimitHintHolds (const EditorContext& context, juce::Point<float> p)
{
    const auto& help = context.state.help;
    // The hint holds only while bandLimitUntil is set and still ahead of now; at width 1200, 2c is
    // 24 pixels around the anchor.
    const float c = (float) context.width / 100.0f;
    return help.bandLimitUntil > 0.0 && context.now() < help.bandLimitUntil
        && p.getDistanceFrom (context.state.input.bandLimitHintAnchor) < 2.0f * c;
}
}  // namespace

HelpHit helpAt (EditorContext& context, juce::Point<float> p)
{
    const int w = context.width;
    const auto& hooks = context.help;
    // While a sheet is open, only the sheet hook answers, even with nothing, so no zone of the
    // main view can give help behind it.
    if (context.state.overlay != overlayNone)
        return hooks.sheet ? hooks.sheet (p) : HelpHit {};

    if (auto header = headerHelp (context, p); ! header.isEmpty())
        return header;

    // Once the card holds the point, the walk ends there, with empty help if the card hook is
    // absent.
    if (hooks.cardContains && hooks.cardContains (p))
        return hooks.card ? hooks.card (p) : HelpHit {};

    // Any point inside the strip ends the walk; controls without help answer empty rather than
    // letting zones below show through.
    if (const auto strip = UI::StripPanelLayout::build (w, context.tall); strip.contains (p))
    {
        const int control = strip.controlAt (p);
        if (control == tiltControl)
            return hooks.tilt ? hooks.tilt (p) : HelpHit {};
        return stripControlHelp (control);
    }

    // The band-limit hint is tested before the band handles, so a handle near the refused point
    // cannot replace it while it lasts.
    if (bandLimitHintHolds (context, p))
        return bandLimitHelp();

    if (const int band = hooks.bandHandleAt ? hooks.bandHandleAt (p) : -1; band >= 0)
        return bandHandleHelp (band);

    if (inside (UI::wordmarkBounds (w), p))
        return wordmarkHelp (webDomainOf (hooks.makerWebAddress));

    // An absent meter hook gives an empty rectangle for every meter zone.
    const auto meterZone = [&] (int zone)
    { return hooks.meterZone ? hooks.meterZone (zone) : juce::Rectangle<float>(); };
    constexpr std::pair<int, const char*> meterKeys[] = { { meterLoudnessTarget, "mt" },
                                                          { meterLoudnessWord, "ml" },
                                                          { meterLoudnessReset, "mn" },
                                                          { meterLevelReadout, "mr" } };
    // Table order decides overlaps: the first meter zone holding p gives its key.
    for (const auto& [zone, key] : meterKeys)
        if (inside (meterZone (zone), p))
            return fixedHelp (key);

    // The meter strip exists only in the skin16 look and comes after the four meter zones, so they
    // win where they overlap it.
    if (UI::isSkin16() && inside (meterStripBounds (w), p))
        return fixedHelp ("mc");

    if (inside (meterZone (meterOutputTrim), p))
        return fixedHelp ("mo");

    // The picture is tested last, so every zone drawn over it takes precedence.
    if (inside (UI::pictureBounds ((float) w), p))
        return pictureHelp (UI::isSkin16());
    return {};
}
}  // namespace Wembrix::Hushwarden
