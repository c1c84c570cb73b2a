// Display states the editor steps by hand at each paint rather than through tweens: the overlay's
// opening progress and close fade, the output-trim display, the delta display and the MODE switch.
// Times are the UI clock in ms; message thread only.
#pragma once

namespace Wembrix::Hushwarden
{
struct DisplayStates
{
    static constexpr double overlayOpenMs = 150.0;
    static constexpr double overlayCloseMs = 110.0;
    static constexpr double trimSwingMs = 140.0;
    static constexpr double deltaSwingMs = 240.0;
    static constexpr double deltaMaxStepMs = 100.0;
    static constexpr double modeMs = 180.0;

    // Overlay opening progress 0..1 (1: open, or nothing opening), and the visibility of a
    // closing overlay while its fade runs.
    float overlayProgress = 1.0f;
    double overlayStart = -1.0;
    bool closeFading = false;
    float closeVisibility = 0.0f;
    float progressAtClose = 0.0f;
    double closeStart = -1.0;
    int closingKind = 0;  // the overlay kind fading out; 0 when none

    float trimDisplay = 0.0f;  // 1 while a trim drag or trim-wheel burst runs
    double trimLastStep = -1.0;

    float delta = -1.0f;  // -1 before the first step
    double deltaLastStep = -1.0;

    float mode = -1.0f;  // 0 SOFT .. 1 HARD, -1 before the first step
    float modeFrom = 0.0f;
    int modeTarget = 0;
    double modeStart = -1.0;

    // An overlay starts opening (progress from 0) or closing (fading from its present progress).
    void beginOverlayOpen();
    void beginOverlayClose();

    // Progress 1 - (1 - t)^3 over 150 ms from the first step after the opening began.
    void stepOverlayOpen (double now);
    // Visibility (1 - t)^3 x the progress at the close, over 110 ms; then the fade ends.
    void stepOverlayCloseFade (double now);
    // Linear toward target, a full swing in 140 ms; takes the target at once on the first step
    // and while the window is not showing.
    void stepTrim (double now, float target, bool jump);
    // Linear toward target, a full swing in 240 ms, at most 100 ms of movement per step.
    void stepDelta (double now, float target);
    // 180 ms smoothstep toward target (0 or 1), restarted from the shown value when it changes.
    void stepMode (double now, int target);

    bool modeRunning() const { return modeStart >= 0.0; }
    bool deltaSettled (float target) const { return delta < 0.0f || delta == target; }

    // The MODE switch position for a MODE value: int(value x 1.99) clamped to 0..1.
    static int modeIndex (float value);
};
}  // namespace Wembrix::Hushwarden
