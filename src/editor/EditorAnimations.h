// The editor's animated values: every tween and flash timer that the painters and input handlers
// retarget, with their profiles, and their registration as animation channels and timers in a
// fixed order. The painter that draws an element retargets its tween here; the registry only steps them.
#pragma once

#include "editor/AnimationRegistry.h"

#include <array>

namespace Wembrix::Hushwarden
{
// Profiles: up ms, down ms, easing up, easing down (1 ease-out cubic, 2 smoothstep).
namespace Profiles
{
constexpr UI::TweenProfile paneTip { 90, 70, 2, 2 };
constexpr UI::TweenProfile veil { 150, 110, 1, 1 };
constexpr UI::TweenProfile nodeSelect { 160, 130, 1, 2 };
constexpr UI::TweenProfile nodeHover { 80, 160, 1, 2 };
constexpr UI::TweenProfile nodePress { 70, 180, 1, 2 };
constexpr UI::TweenProfile nodeOn { 160, 130, 2, 2 };
constexpr UI::TweenProfile ownCurve { 220, 180, 1, 2 };
constexpr UI::TweenProfile ownCurveFull { 80, 160, 1, 2 };
constexpr UI::TweenProfile card { 180, 140, 1, 1 };  // card reveal and card fold
constexpr UI::TweenProfile cardSolid { 80, 160, 1, 2 };
constexpr UI::TweenProfile browserCursorWell { 90, 90, 1, 1 };
constexpr UI::TweenProfile flip140 { 140, 140, 2, 2 };  // browser card, state line, readouts, report
constexpr UI::TweenProfile cardFlip { 200, 200, 1, 1 };
constexpr UI::TweenProfile abUnderline { 160, 160, 1, 1 };
constexpr UI::TweenProfile gearRatchet { 220, 220, 1, 1 };
constexpr UI::TweenProfile paneRimBreath { 400, 110, 2, 1 };
constexpr UI::TweenProfile clipRed { 0, 200, 2, 2 };
constexpr UI::TweenProfile peakTickSettle { 0, 120, 2, 2 };
constexpr UI::TweenProfile knobLetGo { 0, 180, 2, 2 };
constexpr UI::TweenProfile deltaKey { 220, 180, 2, 2 };  // also the "sc" key
constexpr UI::TweenProfile bypassKey { 160, 130, 2, 2 };  // also the readout light
constexpr UI::TweenProfile reportReveal { 140, 140, 2, 2 };
}  // namespace Profiles

// Timer durations in ms.
namespace TimerMs
{
constexpr double nodeBirth = 350, knobGrab = 350, abCopyFlash = 160, abCopiedReceipt = 1400;
constexpr double pressFlash = 160, onPulse = 350;
}  // namespace TimerMs

// The six channels and the birth timer of one work band.
struct BandAnimations
{
    UI::Tween select, hover, press, on, ownCurve, ownCurveFull;
    double birth = -1.0;
};

struct EditorAnimations
{
    UI::Tween paneTip, veil;
    std::array<BandAnimations, 8> bands;
    UI::Tween cardReveal, cardFold, cardSolid, browserCursorWell, browserCardFlip, cardFlip, abUnderline, stateLineFlip,
        gearRatchet, paneRimBreath;
    // Meter lamps: whole signal, left, right.
    UI::Tween clipRed, peakTickSettle, clipRedLeft, peakTickSettleLeft, clipRedRight, peakTickSettleRight;
    std::array<UI::Tween, 3> knobLetGo;  // AMOUNT, SHARPNESS, SENSITIVITY
    std::array<double, 3> knobGrab { -1.0, -1.0, -1.0 };
    double abCopyFlash = -1.0, abCopiedReceipt = -1.0;
    UI::Tween deltaKey, bypassKey, scKey;
    double scPressFlash = -1.0, scOnPulse = -1.0, tiltLampFlash = -1.0;
    // One press flash and one on pulse per strip key: 0 DELTA, 1 BYPASS.
    std::array<double, 2> keyPressFlash { -1.0, -1.0 }, keyOnPulse { -1.0, -1.0 };
    UI::Tween plateLight, readoutLight, readoutWords, readoutFrozenLine, reportFlip;
    // The editor's own profile, used by the strip's plate light; the strip painter may change it.
    UI::TweenProfile plateLightProfile { 80, 160, 1, 2 };
};

// Registers every channel and timer of the editor in their fixed order (77 channels, 20 timers).
void registerAnimations (AnimationRegistry& registry, EditorAnimations& animations);
}  // namespace Wembrix::Hushwarden
