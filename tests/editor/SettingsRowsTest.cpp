// The settings sheet's rows from plain facts, and its geometry and cursor: what each row shows
// and offers, the update row's table, the gap after the sound-related rows, the speed choices and
// the report form's links.
#include "editor/SettingsRows.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;

namespace
{
// Builds the whole row list from the facts and returns the row of the given kind, or a
// default-constructed row when that kind is absent. Single-row checks use it so they do not depend
// on the row's position.
SettingsRow rowOf (const SettingsFacts& facts, int kind)
{
    const auto rows = buildSettingsRows (facts);
    const int i = findSettingsRow (rows, kind);
    return i >= 0 ? rows[(size_t) i] : SettingsRow {};
}

// Compares all four edges to within a thousandth of a unit. The expected geometry is built from
// float sums of text widths at 7.8 per character, so exact equality is not expected.
void expectNear (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    EXPECT_NEAR (a.getX(), b.getX(), 1e-3f);
    EXPECT_NEAR (a.getY(), b.getY(), 1e-3f);
    EXPECT_NEAR (a.getWidth(), b.getWidth(), 1e-3f);
    EXPECT_NEAR (a.getHeight(), b.getHeight(), 1e-3f);
}

// Joins each row's kind with spaces and trims the trailing one. A whole row order then reads like
// "2 9 3 5 6 7 8" and is checked in a single comparison.
juce::String kinds (const std::vector<SettingsRow>& rows)
{
    juce::String text;
    for (const auto& row : rows)
        text << row.kind << " ";
    return text.trim();
}
}  // namespace

TEST (SettingsRows, OrderValuesAndActions)
{
    SettingsFacts facts;
    // 1024 samples at the prepared 48 kHz give 1024 / 48000 = 21.33 ms, shown as "21.3 ms" on the
    // latency row.
    facts.latencySamples = 1024;
    facts.preparedRate = 48000.0;
    auto rows = buildSettingsRows (facts);
    // Without lawOffered the sound row, kind 10, is absent, so index 5 is the report row and index
    // 6 the crash-report row.
    EXPECT_EQ (kinds (rows), "2 9 3 5 6 7 8");
    EXPECT_EQ (rows[0].value, "med");
    EXPECT_EQ (rows[1].value, "normal");
    EXPECT_EQ (rows[1].action, "> high");
    EXPECT_FALSE (rows[1].highlighted);
    // The latency row shows milliseconds as its value and the sample count as a small note, and a
    // press on it does nothing.
    EXPECT_EQ (rows[2].value, "21.3 ms");
    EXPECT_EQ (rows[2].note, "// 1024 samples");
    EXPECT_TRUE (rows[2].smallNote);
    EXPECT_FALSE (rows[2].actionable);
    EXPECT_EQ (rows[3].value, "1.0.3");
    // With no report status the report row shows a muted "-" and offers "> write".
    EXPECT_EQ (rows[5].value, "-");
    EXPECT_TRUE (rows[5].muted);
    EXPECT_EQ (rows[5].action, "> write");
    EXPECT_EQ (rows[6].value, "off");
    EXPECT_EQ (rows[6].action, "> allow");

    // The second pass flips each fact at once; the resolution row's highlight follows
    // highResolution, and speed 3 shows as "raw".
    facts.highResolution = true;
    facts.consent = true;
    facts.viewSpeed = 3;
    facts.reportStatus = "sending";
    rows = buildSettingsRows (facts);
    EXPECT_EQ (rows[0].value, "raw");
    EXPECT_EQ (rows[1].value, "high");
    EXPECT_EQ (rows[1].action, "> normal");
    EXPECT_TRUE (rows[1].highlighted);
    EXPECT_EQ (rows[5].value, "sending");
    EXPECT_FALSE (rows[5].muted);
    EXPECT_EQ (rows[5].action, "");  // no second report while one is on its way
    EXPECT_EQ (rows[6].value, "on");
    EXPECT_EQ (rows[6].action, "> stop");

    // The sound row appears once the processor has been at law 1, and stays.
    facts.lawOffered = true;
    facts.law = 1;
    auto sound = rowOf (facts, rowSound);
    // The sound row is placed straight after the resolution row (kind 9) and before latency,
    // shifting every later index by one.
    EXPECT_EQ (kinds (buildSettingsRows (facts)), "2 9 10 3 5 6 7 8");
    EXPECT_EQ (sound.value, "current");
    EXPECT_EQ (sound.note, "// 1.0.0");
    EXPECT_TRUE (sound.smallNote && sound.highlighted);
    EXPECT_EQ (sound.action, "> latest");
    // At law 2 the value and action swap and the highlight goes, so the highlight marks the older
    // sound.
    facts.law = 2;
    sound = rowOf (facts, rowSound);
    EXPECT_EQ (sound.value, "latest");
    EXPECT_EQ (sound.action, "> current");
    EXPECT_FALSE (sound.highlighted);
}

// The prepared rate wins when set; otherwise the current rate is used, and 48 kHz when both are
// zero.
TEST (SettingsRows, LatencyFallsBackToTheCurrentRateThen48k)
{
    SettingsFacts facts;
    facts.latencySamples = 2048;
    facts.currentRate = 96000.0;
    // No prepared rate here, so 2048 / 96000 = 21.33 ms.
    EXPECT_EQ (rowOf (facts, rowLatency).value, "21.3 ms");
    facts.currentRate = 0.0;
    // Both rates are zero, so 2048 / 48000 = 42.67 ms, shown as "42.7 ms".
    EXPECT_EQ (rowOf (facts, rowLatency).value, "42.7 ms");
    facts.preparedRate = 44100.0;
    facts.currentRate = 96000.0;
    // The prepared 44100 wins over the current 96000: 2048 / 44100 = 46.44 ms.
    EXPECT_EQ (rowOf (facts, rowLatency).value, "46.4 ms");
}

// A stage is appended only when it is exactly one character from a to z; an upper-case letter, two
// letters, a digit or a dash leave "1.0.3" unchanged.
TEST (SettingsRows, VersionTakesOnlyASingleLowerCaseStageLetter)
{
    const std::pair<const char*, const char*> cases[] = { { "", "1.0.3" },   { "b", "1.0.3b" }, { "B", "1.0.3" },
                                                          { "bb", "1.0.3" }, { "1", "1.0.3" },  { "-", "1.0.3" } };
    for (const auto& [stage, shown] : cases)
    {
        SettingsFacts facts;
        facts.testStage = stage;
        EXPECT_EQ (rowOf (facts, rowVersion).value, shown) << stage;
    }
}

TEST (SettingsRows, UpdateRowFollowsTheServiceStatus)
{
    // The same text is given as the build's cannot-verify message and, in some cases, as the
    // service's own message, so a match between them selects the "> get" path.
    const juce::String cannot = "this build cannot verify update packages. get the update at https://x.test";
    struct Case
    {
        bool present;
        int status;
        const char* version;
        const char* notes;
        const char* message;
        bool publisher;
        const char* value;
        const char* action;
        bool muted, failed;
    };
    // Statuses 0 and 9 both fall back to the muted "-" with "> check". Statuses 1 to 3 show
    // progress with no action. At 5 the version prefixes "ready", and "when the daw closes" is
    // added when either the notes or the message carry the closing text. At 6 the message decides
    // between offline, failed and available. At 7 the action is "> install" only when the expected
    // publisher is set.
    const Case cases[] = {
        { false, 0, "", "", "", true, "-", "> check", true, false },
        { true, 0, "", "", "", true, "-", "> check", true, false },
        { true, 1, "", "", "", true, "checking", "", false, false },
        { true, 2, "1.1", "", "", true, "downloading", "", false, false },
        { true, 3, "1.1", "", "", true, "installing", "", false, false },
        { true, 4, "", "", "", true, "up to date", "> check", false, false },
        { true, 5, "1.1", "", "", true, "1.1 ready", "", false, false },
        { true, 5, "", "", "", true, "ready", "", false, false },
        { true, 5, "1.1", "installs when you close your daw", "", true, "1.1 ready when the daw closes", "", false,
          false },
        { true, 5, "", "installs when you close your daw", "", true, "ready when the daw closes", "", false, false },
        { true, 5, "1.1", "what is new", "installs when you close your daw", true, "1.1 ready when the daw closes", "",
          false, false },
        { true, 6, "1.1", "", "no answer from the update server", true, "offline", "> check", true, false },
        { true, 6, "1.1", "", "the download did not arrive", true, "failed", "> check", false, true },
        { true, 6, "1.1", "", cannot.toRawUTF8(), true, "1.1 available", "> get", false, false },
        { true, 6, "", "", cannot.toRawUTF8(), true, "available", "> get", false, false },
        { true, 7, "1.1", "", "", true, "1.1 available", "> install", false, false },
        { true, 7, "1.1", "", "", false, "1.1 available", "> get", false, false },
        { true, 7, "", "", "", true, "available", "> install", false, false },
        { true, 9, "1.1", "", "", true, "-", "> check", true, false },
    };
    for (const auto& c : cases)
    {
        SettingsFacts facts;
        // The braces fill the update struct in field order: present, status, version, notes,
        // message.
        facts.update = { c.present, c.status, c.version, c.notes, c.message };
        facts.expectedPublisher = c.publisher;
        facts.cannotVerifyMessage = cannot;
        const auto row = rowOf (facts, rowUpdate);
        const auto where = juce::String (c.status) + " " + c.version + " " + c.message;
        EXPECT_EQ (row.value, c.value) << where;
        EXPECT_EQ (row.action, c.action) << where;
        EXPECT_EQ (row.muted, c.muted) << where;
        EXPECT_EQ (row.failed, c.failed) << where;
        // Every case stays actionable, even the busy ones that show no action text.
        EXPECT_TRUE (row.actionable);
    }
    // Without a message of its own the service cannot claim that status.
    EXPECT_FALSE (isCannotVerifyStatus ({ true, 6, "", "", "" }, ""));
}

TEST (SettingsRows, GeometryKeepsTheGapAfterTheSoundRows)
{
    // Without the sound row the gap falls after the third row, with it after the fourth.
    EXPECT_EQ (settingsRowTop (2, false), 214.0f);
    // Rows are 48 units apart from a top of 118. Without the sound row, row 3 sits at 118 + 3 × 48
    // + 16 = 278. With it, row 3 is still at 262 and the 16-unit gap moves to row 4: 118 + 4 × 48
    // + 16 = 326.
    EXPECT_EQ (settingsRowTop (3, false), 278.0f);
    EXPECT_EQ (settingsRowTop (3, true), 262.0f);
    EXPECT_EQ (settingsRowTop (4, true), 326.0f);
    // An index past the last row is clamped to row 8, and -1 is clamped to row 0's top of 118.
    EXPECT_EQ (settingsRowTop (9, true), settingsRowTop (8, true));
    EXPECT_EQ (settingsRowTop (-1, true), 118.0f);
    // At 2400 wide everything doubles: row 1 at 1200 is (276, 166, 540, 36).
    EXPECT_EQ (settingsRowBounds (2400, 1, false), juce::Rectangle<float> (552.0f, 332.0f, 1080.0f, 72.0f));

    // "slow" 4 x 7.8 + 3 x 2 = 37.2 wide; each next word 26 units on.
    EXPECT_NEAR (speedChoice (0).second, 493.2f, 1e-3f);
    EXPECT_NEAR (speedChoice (1).first, 519.2f, 1e-3f);
    // "med" is 3 × 7.8 + 2 × 2 = 27.4 wide, so it ends at 519.2 + 27.4 = 546.6.
    EXPECT_NEAR (speedChoice (1).second, 546.6f, 1e-3f);
    // The third choice is 37.2 wide, like "slow", so the fourth starts at 635.8.
    EXPECT_NEAR (speedChoice (3).first, 519.2f + 27.4f + 26.0f + 37.2f + 26.0f, 1e-3f);
    // Choices past the fourth return an empty span.
    EXPECT_EQ (speedChoice (4), std::make_pair (0.0f, 0.0f));
    // The choice box pads the text by 6 on each side (450, width 49.2) and sits 4 below the row
    // top of 118, 28 high.
    expectNear (settingsChoiceBounds (1200, 0, 456.0f, 493.2f, false), { 450.0f, 122.0f, 49.2f, 28.0f });

    // "> send" 6 x 7.8 + 5 x 2 = 56.8 ends at 800; "> cancel" ends 28 units left of it.
    expectNear (reportFormButtonBounds (1200, true), { 737.2f, 553.0f, 68.8f, 23.0f });
    const auto cancel = reportFormButtonBounds (1200, false);
    EXPECT_NEAR (cancel.getRight(), 800.0f - 56.8f - 28.0f + 6.0f, 1e-3f);
}

TEST (SettingsRows, CursorShowsTheHandOnlyOverWhatAPressActsOn)
{
    SettingsFacts facts;
    const auto rows = buildSettingsRows (facts);
    constexpr auto hand = juce::MouseCursor::PointingHandCursor, arrow = juce::MouseCursor::NormalCursor;
    const auto at = [&] (float x, float y, bool open = true, bool form = false) {
        return settingsHitAt (rows, 1200, { x, y }, open, form);
    };

    // "slow" spans x 456 to 493.2, and y 135 lies within row 0 (118 to 154).
    EXPECT_EQ (at (470.0f, 135.0f), hand);  // "slow"
    // x 506 falls in the 26-unit space between 493.2 and 519.2.
    EXPECT_EQ (at (506.0f, 135.0f), arrow);  // between "slow" and "med"
    EXPECT_EQ (speedChoiceAt (1200, 0, false, { 506.0f, 135.0f }), -1);
    EXPECT_EQ (speedChoiceAt (1200, 0, false, { 520.0f, 135.0f }), 1);
    EXPECT_EQ (at (300.0f, 180.0f), hand);  // anywhere on the resolution row
    // The latency row spans 214 to 250.
    EXPECT_EQ (at (300.0f, 230.0f), arrow);  // latency has no action
    // y 270 lies after the latency row's end at 250 and before the next row at 278.
    EXPECT_EQ (at (300.0f, 270.0f), arrow);  // the gap
    EXPECT_EQ (at (300.0f, 180.0f, false), arrow);  // the sheet is not open
    EXPECT_EQ (at (760.0f, 560.0f, true, true), hand);  // "> send"
    EXPECT_EQ (at (680.0f, 560.0f, true, true), hand);  // "> cancel"
    EXPECT_EQ (at (300.0f, 180.0f, true, true), arrow);  // rows do not count under the form
    EXPECT_EQ (at (240.0f, 180.0f), arrow);  // outside the sheet

    // Half-open rectangles: the row's right edge is outside it.
    EXPECT_EQ (settingsRowAt (rows, 1200, { 815.99f, 180.0f }), 1);
    EXPECT_EQ (settingsRowAt (rows, 1200, { 816.0f, 180.0f }), -1);
}
