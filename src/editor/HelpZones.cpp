// The help zones' walk.
#include "editor/HelpZones.h"

#include "editor/HeaderGeometry.h"
#include "editor/HeaderText.h"
#include "editor/PlotGeometry.h"
#include "engine/HushwardenEngine.h"
#include "look/BackgroundArt.h"
#include "look/LookMode.h"
#include "look/StripLayout.h"
#include "look/Wordmark.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
constexpr const char* makerWebDomain = "wembrix.com";

bool inside (juce::Rectangle<float> r, juce::Point<float> p) { return UI::containsHalfOpen (r, p); }

// The header's zones, left to right as the walk takes them; empty when p is on none.
HelpText headerHelp (EditorContext& context, juce::Point<float> p)
{
    const int w = context.width;
    if (inside (presetArrowBounds (w, false), p))
        return fixedHelp ("h<");
    if (inside (presetArrowBounds (w, true), p))
        return fixedHelp ("h>");
    if (inside (nameBarBounds (w), p))
        return fixedHelp (showsEditedMarker (gatherHeaderFacts (context)) ? "hpe" : "hp");
    const auto& slot = context.processor.getRack().slots[0];
    if (inside (abCopyArrowBounds (w), p))
        return fixedHelp (slot.abActive ? "hcb" : "hca");
    if (inside (headerRectFor (w, headerAbLetters), p))
        return fixedHelp ("ha");
    if (inside (headerRectFor (w, headerSettings), p))
        return {};
    if (inside (headerRectFor (w, headerFreeze), p))
        return fixedHelp (context.state.frozen ? "hfo" : "hf");
    if (inside (scButtonBounds (w), p))
    {
        const bool key = slot.kind.load() == DSP::FxRack::HUSHWARDEN && slot.hushwarden != nullptr
            && keySignalPresent (slot.hushwarden->heldKeyLevelDb.load());
        return sidechainHelp (duckIsOn (slot.sidechainOn.load(), slot.duck.load()), slot.duck.load(), key);
    }
    return {};
}

// The band-limit hint stays while it lasts and the pointer keeps within 2c of the refused point.
bool bandLimitHintHolds (const EditorContext& context, juce::Point<float> p)
{
    const auto& help = context.state.help;
    const float c = (float) context.width / 100.0f;
    return help.bandLimitUntil > 0.0 && context.now() < help.bandLimitUntil
        && p.getDistanceFrom (help.bandLimitAnchor) < 2.0f * c;
}
}  // namespace

HelpText helpAt (EditorContext& context, juce::Point<float> p)
{
    const int w = context.width;
    if (context.state.overlay != overlayNone)
        return {};

    if (auto header = headerHelp (context, p); ! header.isEmpty() || inside (headerRectFor (w, headerSettings), p))
        return header;

    if (const auto strip = UI::StripPanelLayout::build (w, context.tall); strip.contains (p))
        return stripControlHelp (strip.controlAt (p));

    if (bandLimitHintHolds (context, p))
        return bandLimitHelp();

    if (inside (UI::wordmarkBounds (w), p))
        return wordmarkHelp (makerWebDomain);

    if (UI::isSkin16() && inside (UI::meterWellRects (w, 1.0f, 2, false)[0], p))
        return fixedHelp ("mc");

    if (inside (pictureBounds (w), p))
        return pictureHelp (UI::isSkin16());
    return {};
}
}  // namespace Wembrix::Hushwarden
