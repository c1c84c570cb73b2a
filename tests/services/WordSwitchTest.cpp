// The one-word switch files (band law, gesture, host writes, picture): matching, what they leave
// alone, their logs and logger lines, and bad file text.
#include "SwitchTestSupport.h"
#include "editor/EditorServices.h"
#include "look/LookMode.h"
#include "services/PictureSwitch.h"
#include "services/SwitchFiles.h"
#include "services/SwitchText.h"
#include "shell/HushwardenProcessor.h"
#include "support/ProcessorProbe.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using Standalone::GestureMode;
using Standalone::HostWriteMode;

namespace
{
struct WordCase
{
    const char* file;
    std::string bytes;
    const char* stateLine;
    const char* message;  // the log's last line, "" for none
};

// Reads the file the case names with the reader that owns it.
juce::String readFor (const juce::String& file, HushwardenProcessor& p, const juce::File& home, int& pictureMode)
{
    if (file == "bands")
        return readBandLawSwitch (p, home);
    if (file == "gesture")
        return readGestureSwitch (p, home);
    if (file == "hostwrites")
        return readHostWritesSwitch (p, home);
    return readPictureSwitch (home, pictureMode);
}

juce::String headerOf (const juce::String& file)
{
    const auto name = file == "bands" ? "band law" : (file == "hostwrites" ? "host writes" : file);
    return "wembrix hushwarden " + name + " switch ";
}
}  // namespace

using WordSwitches = Testing::SwitchFolder;

TEST_F (WordSwitches, WordsSetTheirSettingsAndLogWhatIsInForce)
{
    const WordCase cases[] = {
        { "bands", " MAX \n", "band law: MAX (the highest band wins)", "" },
        { "bands", "Add", "band law: ADD (bands build on each other) (default)", "" },
        { "bands", "maximum", "band law: ADD (bands build on each other) (default)",
          "bands file: unknown word 'maximum', band law left untouched" },
        { "gesture", "", "band gesture: LANES (only the lanes that move) (default)",
          "gesture file: unknown word '', gesture mode left untouched" },
        { "gesture", "\tBAND\r\n", "band gesture: BAND (all six lanes)", "" },
        { "hostwrites", "all", "host writes in a grip: ALL (every lane on every event)", "" },
        { "hostwrites", "some", "host writes in a grip: RUN (one lane a frame, the rest at release) (default)",
          "hostwrites file: unknown word 'some', host writes left untouched" },
        { "picture", "dome\n", "drawing mode: DOME", "" },
        { "picture", "needle", "drawing mode: NEEDLE (default)", "" },
        { "picture", "domes", "drawing mode: NEEDLE (default)",
          "picture file: unknown word 'domes', drawing mode left untouched" },
        // Control characters never reach a log: escape sequences lose their ESC, a line break
        // inside a word cannot start a line of its own.
        { "bands", "\x1b[2Jmax", "band law: ADD (bands build on each other) (default)",
          "bands file: unknown word '[2Jmax', band law left untouched" },
        { "bands", "ma\nx", "band law: ADD (bands build on each other) (default)",
          "bands file: unknown word 'max', band law left untouched" },
        { "picture",
          "\x01"
          "dome\x7f",
          "drawing mode: DOME", "" },
        // Only the first 4 KiB are read: the trailing word is never seen.
        { "bands", "max" + std::string (5000, ' ') + "add", "band law: MAX (the highest band wins)", "" },
        // The framework's whole-file loader reads UTF-16 with a byte-order mark, and so do we.
        { "bands", std::string ("\xff\xfem\0a\0x\0", 8), "band law: MAX (the highest band wins)", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " '" + juce::String (c.bytes.c_str()) + "'");
        HushwardenProcessor p;
        DSP::bandLawSetting = DSP::bandLawAddValue;
        int pictureMode = 1;
        logger.lines.clear();
        put (c.file, c.bytes);

        const auto line = readFor (c.file, p, home, pictureMode);
        EXPECT_EQ (line, c.stateLine);
        juce::String expected = juce::String (c.stateLine) + "\n";
        if (*c.message != 0)
            expected << c.message << "\n";
        EXPECT_EQ (logHeader (c.file), headerOf (c.file));
        EXPECT_EQ (logBody (c.file), expected);
        EXPECT_EQ (logger.lines, juce::StringArray ("[WEM_HUSH] " + juce::String (c.stateLine)));
        ASSERT_TRUE (home.getChildFile (".wembrix-hush-" + juce::String (c.file)).deleteFile());
    }
}

TEST_F (WordSwitches, SettingsChangeOnlyOnAMatch)
{
    HushwardenProcessor p;
    put ("bands", "max");
    readBandLawSwitch (p, home);
    EXPECT_EQ (DSP::bandLawSetting.load(), DSP::bandLawMax);
    put ("bands", "min");
    readBandLawSwitch (p, home);
    EXPECT_EQ (DSP::bandLawSetting.load(), DSP::bandLawMax);  // an unknown word leaves MAX in force
    EXPECT_TRUE (logBody ("bands").startsWith ("band law: MAX (the highest band wins)\n"));

    put ("gesture", "band");
    put ("hostwrites", "ALL");
    readGestureSwitch (p, home);
    readHostWritesSwitch (p, home);
    EXPECT_EQ (p.gestureMode, GestureMode::BAND);
    EXPECT_EQ (p.hostWriteMode, HostWriteMode::ALL);
    put ("gesture", "lanes");
    put ("hostwrites", "run");
    readGestureSwitch (p, home);
    readHostWritesSwitch (p, home);
    EXPECT_EQ (p.gestureMode, GestureMode::LANES);
    EXPECT_EQ (p.hostWriteMode, HostWriteMode::RUN);

    int pictureMode = 1;
    put ("picture", "DOME");
    readPictureSwitch (home, pictureMode);
    EXPECT_EQ (pictureMode, 0);
    put ("picture", "sepia");
    readPictureSwitch (home, pictureMode);
    EXPECT_EQ (pictureMode, 0);

    // The editor's call sets the look's process-wide mode, which every editor's painters test.
    put ("picture", "dome");
    EXPECT_EQ (readPictureSwitch (home), "drawing mode: DOME");
    EXPECT_FALSE (UI::isSkin16());
}

TEST_F (WordSwitches, AGestureWordFlushesAnOpenGrip)
{
    Testing::ProbedProcessor p;
    DSP::WorkBand band;
    band.hz = 1000.0f;
    band.weight = 0.5f;
    p.gripBand (0, true);
    p.editWorkBand (0, band);
    ASSERT_GT (p.bandGrips[0].count, 0);

    put ("gesture", "band");
    readGestureSwitch (p, home);
    EXPECT_EQ (p.bandGrips[0].count, 0);
    EXPECT_EQ (p.gestureMode, GestureMode::BAND);
}

TEST_F (WordSwitches, MissingUnreadableAndOldLogs)
{
    HushwardenProcessor p;
    int pictureMode = 1;

    // No file: nothing is written and an old log stays as it was.
    ASSERT_TRUE (log ("bands").replaceWithText ("an old log"));
    EXPECT_EQ (readBandLawSwitch (p, home), "");
    EXPECT_EQ (readPictureSwitch (home, pictureMode), "");
    EXPECT_EQ (log ("bands").loadFileAsString(), "an old log");
    EXPECT_FALSE (log ("picture").exists());
    EXPECT_TRUE (logger.lines.isEmpty());

    // A file that cannot be read reads as an empty text: an unknown word, and nothing changes.
    putUnreadable ("bands");
    putUnreadable ("picture");
    EXPECT_EQ (readBandLawSwitch (p, home), "band law: ADD (bands build on each other) (default)");
    EXPECT_EQ (readPictureSwitch (home, pictureMode), "drawing mode: NEEDLE (default)");
    EXPECT_EQ (DSP::bandLawSetting.load(), DSP::bandLawAddValue);
    EXPECT_EQ (pictureMode, 1);
    EXPECT_EQ (logBody ("bands"),
               "band law: ADD (bands build on each other) (default)\n"
               "bands file: unknown word '', band law left untouched\n");
    EXPECT_EQ (logBody ("picture"),
               "drawing mode: NEEDLE (default)\npicture file: unknown word '', drawing mode left untouched\n");
}

TEST (SwitchText, BytesBecomeCleanText)
{
    const struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        { "  word \r\n", "word" },
        { "\xef\xbb\xbf"
          "dome",
          "dome" },  // UTF-8 byte-order mark
        { std::string ("\xfe\xff\0d\0o\0m\0e", 10), "dome" },  // UTF-16 big-endian
        { "m\xff"
          "a\xc0\x80x",
          "max" },  // stray and overlong bytes dropped
        { "\xed\xa0\x80x", "x" },  // an encoded surrogate dropped
        { std::string ("\xff\xfe\x00\xd8x\0", 6), "x" },  // a lone UTF-16 surrogate dropped
        { std::string ("a\x1b\0\x7fz", 5), "az" },  // C0 controls, NUL and DEL
        { "a\xc2\x85z\xc3\xa9", "az\xc3\xa9" },  // U+0085 dropped, U+00E9 kept
        { "one, two;\tthree", "one, two;\tthree" },  // separators stay for the research split
    };
    for (const auto& c : cases)
        EXPECT_EQ (switchTextFromBytes (c.bytes.data(), c.bytes.size()), juce::String::fromUTF8 (c.text))
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());

    EXPECT_EQ (switchTokens (" ridgeTrack,harmanchors;;foo\r\n\tbar "),
               juce::StringArray ({ "ridgeTrack", "harmanchors", "foo", "bar" }));
    EXPECT_TRUE (switchTokens (" ,; \n").isEmpty());

    const std::string long_ (10000, 'a');
    EXPECT_EQ (switchTextFromBytes (long_.data(), long_.size()).length(), (int) switchFileByteLimit);
}
