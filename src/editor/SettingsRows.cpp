// Settings rows and their geometry.
#include "editor/SettingsRows.h"

#include "look/SkinText.h"
#include "services/UnitUpdate.h"
#include "services/VersionRules.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr float designWidth = 1200.0f;
// Indexed by view speed 0..3; viewSpeedWord guards the index.
constexpr const char* speedWords[] = { "SLOW", "MED", "FAST", "RAW" };
// Compared exactly against both the status message and the notes.
constexpr const char* readyWhenClosing = "installs when you close your daw";

juce::Rectangle<float> toPixels (int width, juce::Rectangle<float> units)
{
    // Scales a design-unit rectangle; a 600-pixel editor halves every coordinate and size.
    return units * ((float) width / designWidth);
}

SettingsRow makeRow (const juce::String& label, const juce::String& value, int32_t kind, bool actionable = false)
{
    SettingsRow row;
    row.label = label;
    row.value = value;
    row.kind = kind;
    row.actionable = actionable;
    return row;
}

bool hasSoundRow (const std::vector<SettingsRow>& rows) { return findSettingsRow (rows, rowSound) >= 0; }

SettingsRow updateRow (const SettingsFacts& facts)
{
    // The defaults: with no update service (present false), the row shows a muted "-" and offers
    // "> check".
    auto row = makeRow ("update", "-", rowUpdate, true);
    row.muted = true;
    row.action = "> check";
    using Status = Standalone::UnitUpdate::Status;
    const auto& update = facts.update;
    if (! update.present)
        return row;

    // With a version v this reads "v available", otherwise just "available".
    const auto available = update.version.isNotEmpty() ? update.version + " available" : juce::String ("available");
    switch (update.status)
    {
        case Status::checking:
        case Status::downloading:
        case Status::installing:
            // While work runs, the row shows the status word and drops its link, so no action is
            // offered.
            row.value = update.status == Status::checking ? "checking"
                : update.status == Status::downloading    ? "downloading"
                                                          : "installing";
            row.muted = false;
            row.action.clear();
            break;
        case Status::upToDate:
            // Up to date keeps the "> check" link so the user can check again.
            row.value = "up to date";
            row.muted = false;
            break;
        case Status::ready:
            row.muted = false;
            row.action.clear();
            // The service says it in its message; the notes may carry it too.
            if (update.message == readyWhenClosing || update.notes == readyWhenClosing)
                row.value =
                    (update.version.isNotEmpty() ? update.version + " " : juce::String()) + "ready when the daw closes";
            else
                row.value = update.version.isNotEmpty() ? update.version + " ready" : juce::String ("ready");
            break;
        // A failed check splits three ways. A package that cannot be verified shows as available
        // with "> get". A message starting "no answer" shows "offline", still muted with ">
        // check". Anything else shows "failed" in the failure colour.
        case Status::failed:
            if (isCannotVerifyStatus (update, facts.cannotVerifyMessage))
            {
                row.value = available;
                row.muted = false;
                row.action = "> get";
            }
            else if (update.message.startsWith ("no answer"))
                row.value = "offline";
            else
            {
                row.value = "failed";
                row.failed = true;
                row.muted = false;
            }
            break;
        case Status::available:
            row.value = available;
            row.muted = false;
            // Install is offered only when the publisher is the expected one; otherwise the row
            // links to "> get".
            row.action = facts.expectedPublisher ? "> install" : "> get";
            break;
        // Other statuses keep the muted "-" with "> check".
        default: break;
    }
    return row;
}
}  // namespace

juce::String viewSpeedWord (int speed) { return speed >= 0 && speed < 4 ? juce::String (speedWords[speed]) : ""; }

std::vector<SettingsRow> buildSettingsRows (const SettingsFacts& facts)
{
    std::vector<SettingsRow> rows;

    // The order is speed, resolution, the optional sound row, latency, version, update, report,
    // crash reports. settingsRowTop places its gap by index and relies on this order.
    rows.push_back (makeRow ("speed", viewSpeedWord (facts.viewSpeed).toLowerCase(), rowSpeed, true));

    auto resolution = makeRow ("resolution", facts.highResolution ? "high" : "normal", rowResolution, true);
    resolution.action = facts.highResolution ? "> normal" : "> high";
    resolution.highlighted = facts.highResolution;
    rows.push_back (resolution);

    if (facts.lawOffered)
    {
        auto sound = makeRow ("sound", "latest", rowSound, true);
        sound.action = "> current";
        // Law 1 shows "current" as a highlighted choice away from the default, with a small note
        // and a link back to latest.
        if (facts.law == 1)
        {
            sound.value = "current";
            sound.note = "// 1.0.0";
            sound.smallNote = true;
            sound.action = "> latest";
            sound.highlighted = true;
        }
        rows.push_back (sound);
    }

    // The rate falls back from the prepared rate to the current one to 48000; 480 samples at 48000
    // gives "10.0 ms", one decimal.
    const double rate = facts.preparedRate > 0.0 ? facts.preparedRate
        : facts.currentRate > 0.0                ? facts.currentRate
                                                 : 48000.0;
    auto latency =
        makeRow ("latency", juce::String ((double) facts.latencySamples * 1000.0 / rate, 1) + " ms", rowLatency);
    latency.note = "// " + juce::String (facts.latencySamples) + " samples";
    latency.smallNote = true;
    rows.push_back (latency);

    rows.push_back (
        makeRow ("version", Standalone::versionWithStage (facts.version.toLowerCase(), facts.testStage), rowVersion));

    rows.push_back (updateRow (facts));

    auto report = makeRow ("report", facts.reportStatus, rowReport, true);
    report.muted = facts.reportStatus == "-";
    // There is no write link while a report is sending.
    if (facts.reportStatus != "sending")
        report.action = "> write";
    rows.push_back (report);

    auto crash = makeRow ("crash reports", facts.consent ? "on" : "off", rowCrashReports, true);
    crash.action = facts.consent ? "> stop" : "> allow";
    rows.push_back (crash);
    return rows;
}

int findSettingsRow (const std::vector<SettingsRow>& rows, int kind)
{
    // A linear scan that returns the first match, so a duplicate kind after it is never found.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind)
            return (int) i;
    return -1;
}

bool isCannotVerifyStatus (const UpdateStatusCopy& status, const juce::String& cannotVerifyMessage)
{
    // Needs a present, failed status and a non-empty cannot-verify text, so an empty message never
    // matches an empty text.
    return status.present && status.status == Standalone::UnitUpdate::failed && cannotVerifyMessage.isNotEmpty()
        && status.message == cannotVerifyMessage;
}

juce::Rectangle<float> settingsSheetBounds (int width) { return toPixels (width, { 246.0f, 74.0f, 600.0f, 520.0f }); }

float settingsRowTop (int i, bool soundRow)
{
    // A negative index gives row 0's top, and anything past 8 stacks on row 8.
    i = std::clamp (i, 0, 8);
    // With the sound row, index 4 is version; without it, index 3 is. Either way the 16-unit gap
    // falls just before the version row.
    const int gapAfter = soundRow ? 4 : 3;
    // Example: row 5 with a sound row gives 118 + 240 + 16 = 374.
    return 118.0f + 48.0f * (float) i + (i >= gapAfter ? 16.0f : 0.0f);
}

juce::Rectangle<float> settingsRowBounds (int width, int i, bool soundRow)
{
    return toPixels (width, { 276.0f, settingsRowTop (i, soundRow), 540.0f, 36.0f });
}

std::pair<float, float> speedChoice (int c)
{
    if (c < 0 || c > 3)
        return { 0.0f, 0.0f };
    // Choices start in the value column at 456, each one after the previous word's width plus 26
    // units.
    float x0 = 456.0f;
    for (int j = 0; j < c; ++j)
        x0 += UI::textWidth (viewSpeedWord (j).toLowerCase(), 13.0f, 2.0f) + 26.0f;
    return { x0, x0 + UI::textWidth (viewSpeedWord (c).toLowerCase(), 13.0f, 2.0f) };
}

juce::Rectangle<float> settingsChoiceBounds (int width, int i, float x0, float x1, bool soundRow)
{
    // The press rectangle reaches 6 units past each end of the word and runs 28 units tall from 4
    // units below the row's top.
    return toPixels (width, { x0 - 6.0f, settingsRowTop (i, soundRow) + 4.0f, x1 - x0 + 12.0f, 28.0f });
}

juce::Rectangle<float> reportFormButtonBounds (int width, bool send)
{
    const float sendWidth = UI::textWidth ("> send", 13.0f, 2.0f);
    const float w = send ? sendWidth : UI::textWidth ("> cancel", 13.0f, 2.0f);
    // Matches the painter: send's right end at 800, and cancel ending 28 units left of send's
    // start.
    const float right = send ? 800.0f : 800.0f - sendWidth - 28.0f;
    const float x = right - w;
    // The rectangle is padded 6 units each side and spans 553 to 576, around the links' baseline
    // at 568.
    return toPixels (width, { x - 6.0f, 553.0f, w + 12.0f, 23.0f });
}

int settingsRowAt (const std::vector<SettingsRow>& rows, int width, juce::Point<float> point)
{
    // The same sound flag the painter uses, so hits land on the rows as drawn.
    const bool sound = hasSoundRow (rows);
    for (size_t i = 0; i < rows.size(); ++i)
        if (settingsRowBounds (width, (int) i, sound).contains (point))
            return (int) i;
    return -1;
}

int speedChoiceAt (int width, int i, bool soundRow, juce::Point<float> point)
{
    for (int c = 0; c < 4; ++c)
    {
        const auto [x0, x1] = speedChoice (c);
        if (settingsChoiceBounds (width, i, x0, x1, soundRow).contains (point))
            return c;
    }
    return -1;
}

juce::MouseCursor::StandardCursorType settingsHitAt (const std::vector<SettingsRow>& rows, int width,
                                                     juce::Point<float> point, bool sheetOpen, bool reportForm)
{
    constexpr auto arrow = juce::MouseCursor::NormalCursor, hand = juce::MouseCursor::PointingHandCursor;
    // A closed sheet, or a point outside it, always gets the arrow.
    if (! sheetOpen || ! settingsSheetBounds (width).contains (point))
        return arrow;
    // On the report form, only the two links take a press.
    if (reportForm)
        return reportFormButtonBounds (width, true).contains (point)
                || reportFormButtonBounds (width, false).contains (point)
            ? hand
            : arrow;
    const int i = settingsRowAt (rows, width, point);
    if (i < 0)
        return arrow;
    const auto& row = rows[(size_t) i];
    if (! row.actionable)
        return arrow;
    // On the speed row, the hand shows only over one of the four choices.
    if (row.kind == rowSpeed)
        return speedChoiceAt (width, i, hasSoundRow (rows), point) >= 0 ? hand : arrow;
    // Any other actionable row shows the hand anywhere in its rectangle while it has a link; an
    // update row that is downloading has none, so it gets the arrow.
    return row.action.isNotEmpty() ? hand : arrow;
}
}  // namespace Wembrix::Hushwarden
