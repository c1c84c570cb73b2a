// The settings sheet's rows and geometry: what each row shows and offers, built from a plain
// description of the processor's and the services' state, and where rows, speed choices and the
// report form's links lie, for drawing and hit testing alike. Pure functions; design units unless
// a result is said to be in pixels.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace Wembrix::Hushwarden
{
enum SettingsRowKind : int32_t
{
    rowSpeed = 2,
    rowLatency = 3,
    rowVersion = 5,
    rowUpdate = 6,
    rowReport = 7,
    rowCrashReports = 8,
    rowResolution = 9,
    rowSound = 10
};

struct SettingsRow
{
    juce::String label, value;
    int32_t kind = 0;
    bool actionable = false;
    juce::String note;  // drawn after the value; may be empty
    juce::String action;  // "> ..." link at the right end; empty when the row offers none
    bool smallNote = false;  // the note is a side remark, small and dim
    bool failed = false;  // ff6568
    bool highlighted = false;  // d8b94a: a choice away from the default
    bool muted = false;  // 737c69: no information yet
};

// A copy of the update service's status; not present without a service.
struct UpdateStatusCopy
{
    bool present = false;
    int32_t status = 0;
    juce::String version, notes, message;
};

// What the rows show, read from the editor, the processor and the services.
struct SettingsFacts
{
    int viewSpeed = 1;  // 0 SLOW .. 3 RAW
    bool highResolution = false;
    int law = 2;
    bool lawOffered = false;  // the processor has been at law 1 since it was created
    int latencySamples = 0;
    double preparedRate = 0.0;  // of the last prepare; 0 before any
    double currentRate = 0.0;
    juce::String version { "1.0.3" };
    juce::String testStage;  // the build's test-stage letter, or empty
    UpdateStatusCopy update;
    bool expectedPublisher = true;
    juce::String cannotVerifyMessage;  // the update service's text for a package it cannot check
    juce::String reportStatus { "-" };
    bool consent = false;
};

// The word of a view speed ("SLOW", "MED", "FAST", "RAW"); empty outside 0..3.
juce::String viewSpeedWord (int speed);

std::vector<SettingsRow> buildSettingsRows (const SettingsFacts& facts);
// Index of the first row of kind, or -1.
int findSettingsRow (const std::vector<SettingsRow>& rows, int kind);
// Status 6 whose message is exactly the service's cannot-verify message.
bool isCannotVerifyStatus (const UpdateStatusCopy& status, const juce::String& cannotVerifyMessage);

// The sheet (246, 74, 600, 520) in pixels for an editor of width pixels.
juce::Rectangle<float> settingsSheetBounds (int width);
// Top of row i (clamped to 0..8): 118 + 48 i, and 16 more from the first row after the
// sound-related ones (after the fourth row with the sound row, the third without).
float settingsRowTop (int i, bool soundRow);
// Row i's rectangle (276, top, 540, 36) in pixels.
juce::Rectangle<float> settingsRowBounds (int width, int i, bool soundRow);
// The x range of speed choice c (0..3) on the speed row; (0, 0) outside 0..3.
std::pair<float, float> speedChoice (int c);
// The press rectangle of a choice of row i spanning x0..x1, in pixels.
juce::Rectangle<float> settingsChoiceBounds (int width, int i, float x0, float x1, bool soundRow);
// The press rectangle of "> send" (send) or "> cancel" on the report form, in pixels.
juce::Rectangle<float> reportFormButtonBounds (int width, bool send);

// The first row whose rectangle holds point (pixels), or -1.
int settingsRowAt (const std::vector<SettingsRow>& rows, int width, juce::Point<float> point);
// The speed choice of row i under point (pixels), or -1.
int speedChoiceAt (int width, int i, bool soundRow, juce::Point<float> point);

// The mouse cursor over the sheet: the pointing hand over what a press acts on, else the arrow.
juce::MouseCursor::StandardCursorType settingsHitAt (const std::vector<SettingsRow>& rows, int width,
                                                     juce::Point<float> point, bool sheetOpen, bool reportForm);
}  // namespace Wembrix::Hushwarden
