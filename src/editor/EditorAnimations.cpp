// The registration order of the editor's animation channels and timers.
#include "editor/EditorAnimations.h"

namespace Wembrix::Hushwarden
{
// The registry receives entries in exactly this order, and the order is part of the contract, so a
// new tween or timer must be added here in its place as well as in the struct.
void registerAnimations (AnimationRegistry& r, EditorAnimations& a)
{
    namespace P = Profiles;
    r.addChannel (a.paneTip, P::paneTip, "pane tip");
    r.addChannel (a.veil, P::veil, "veil");
    // Each band's six channels and its birth timer are added band by band, so all entries of band
    // k sit together before those of band k + 1.
    for (auto& band : a.bands)
    {
        r.addChannel (band.select, P::nodeSelect, "node select");
        r.addChannel (band.hover, P::nodeHover, "node hover");
        r.addChannel (band.press, P::nodePress, "node press");
        r.addChannel (band.on, P::nodeOn, "node on");
        r.addTimer (band.birth, TimerMs::nodeBirth, "node birth");
        r.addChannel (band.ownCurve, P::ownCurve, "own curve");
        r.addChannel (band.ownCurveFull, P::ownCurveFull, "own curve full");
    }
    r.addChannel (a.cardReveal, P::card, "card reveal");
    r.addChannel (a.cardFold, P::card, "card fold");
    r.addChannel (a.cardSolid, P::cardSolid, "card solid");
    r.addChannel (a.browserCursorWell, P::browserCursorWell, "browser cursor well");
    // flip140 is shared by the browser card, the state line, the readouts and the report, so
    // changing it changes all of them.
    r.addChannel (a.browserCardFlip, P::flip140, "browser card flip");
    r.addChannel (a.cardFlip, P::cardFlip, "card flip");
    r.addChannel (a.abUnderline, P::abUnderline, "a|b underline");
    r.addChannel (a.stateLineFlip, P::flip140, "state line flip");
    r.addChannel (a.gearRatchet, P::gearRatchet, "gear ratchet");
    r.addChannel (a.paneRimBreath, P::paneRimBreath, "pane rim breath");
    r.addChannel (a.clipRed, P::clipRed, "clip red");
    r.addChannel (a.peakTickSettle, P::peakTickSettle, "peak tick settle");
    r.addChannel (a.clipRedLeft, P::clipRed, "clip red l");
    r.addChannel (a.peakTickSettleLeft, P::peakTickSettle, "peak tick settle l");
    r.addChannel (a.clipRedRight, P::clipRed, "clip red r");
    r.addChannel (a.peakTickSettleRight, P::peakTickSettle, "peak tick settle r");
    // Knob entries alternate a let-go channel and a grab timer per knob, in the array order
    // AMOUNT, SHARPNESS, SENSITIVITY.
    for (size_t k = 0; k < a.knobLetGo.size(); ++k)
    {
        r.addChannel (a.knobLetGo[k], P::knobLetGo, "knob let-go");
        r.addTimer (a.knobGrab[k], TimerMs::knobGrab, "knob grab");
    }
    r.addTimer (a.abCopyFlash, TimerMs::abCopyFlash, "a->b copy flash");
    r.addTimer (a.abCopiedReceipt, TimerMs::abCopiedReceipt, "a->b copied receipt");
    r.addChannel (a.deltaKey, P::deltaKey, "delta key");
    r.addChannel (a.bypassKey, P::bypassKey, "bypass key");
    // The sc key borrows the DELTA key's profile, and the readout light below borrows the BYPASS
    // key's.
    r.addChannel (a.scKey, P::deltaKey, "sc key");
    r.addTimer (a.scPressFlash, TimerMs::pressFlash, "sc press flash");
    r.addTimer (a.scOnPulse, TimerMs::onPulse, "sc on pulse");
    r.addTimer (a.tiltLampFlash, TimerMs::pressFlash, "tilt lamp flash");
    // Each strip key has its own flash and pulse, so both keys' flashes keep the frames coming.
    for (size_t k = 0; k < a.keyPressFlash.size(); ++k)
    {
        r.addTimer (a.keyPressFlash[k], TimerMs::pressFlash, "key press flash");
        r.addTimer (a.keyOnPulse[k], TimerMs::onPulse, "key on pulse");
    }
    // The plate light takes the profile stored in the animations struct rather than a constant of
    // Profiles.
    r.addChannel (a.plateLight, a.plateLightProfile, "plate light");
    r.addChannel (a.readoutLight, P::bypassKey, "readout light");
    r.addChannel (a.readoutWords, P::flip140, "readout words");
    r.addChannel (a.readoutFrozenLine, P::flip140, "readout frozen line");
    r.addChannel (a.reportFlip, P::flip140, "report flip");
}
}  // namespace Wembrix::Hushwarden
