// Switch files that are not regular files (a FIFO nobody writes to, a link to /dev/zero, a folder):
// every reader returns, changes nothing and logs it (the one-word readers as an empty unknown word,
// the others as a file that could not be read); a starting processor with all of them in its home
// folder, and a consent file of the same kinds, returns.
#include "SwitchTestSupport.h"
#include "engine/HushwardenEngine.h"
#include "services/PictureSwitch.h"
#include "services/SwitchFiles.h"
#include "services/SwitchLog.h"
#include "services/UnitTelemetry.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ResearchSwitches.h"
#include "support/SpecialFiles.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The six values a switch reader could change, gathered so that one comparison before and after
// covers them all; the defaulted == compares them field by field.
struct Settings
{
    DSP::EngineSwitches switches;
    int sidechainMode;
    uint8_t bandLaw;
    Standalone::GestureMode gesture;
    Standalone::HostWriteMode hostWrites;
    // Picture mode is kept apart from the processor because readPictureSwitch writes to an int it
    // is handed, not to the processor.
    int picture;

    bool operator== (const Settings&) const = default;
};

// Reads engine state from rack slot 0 only, plus the process-wide band law through load(); the
// caller passes in the picture mode it is tracking.
Settings settingsOf (HushwardenProcessor& p, int pictureMode)
{
    const auto& engine = *p.getRack().slots[0].hushwarden;
    return { engine.switches, (int) engine.sidechainMode, DSP::bandLawSetting.load(), p.gestureMode, p.hostWriteMode,
             pictureMode };
}

// The ten switch words the readers below look for; the second test makes a special file for each
// of them.
constexpr const char* everySwitchWord[] = { "bands",   "gesture", "hostwrites", "picture",     "onset",
                                            "rebuild", "ceiling", "unmask",     "banktargets", "research" };
}  // namespace

using SwitchFileKinds = SwitchFolder;

TEST_F (SwitchFileKinds, EveryReaderLogsAFileItCannotRead)
{
    HushwardenProcessor p;
    // A local picture mode, so the picture reader's effect shows up in settingsOf without touching
    // the global one.
    int pictureMode = UI::pictureModeNeedle;
    // Each row holds the word whose file is made special, the log its reader writes to and the
    // line that log must end with. The four listening words share one reader and one log, so each
    // of those rows checks that the message names its own word.
    const struct
    {
        const char* word;
        const char* log;
        const char* message;
        std::function<void()> read;
    } readers[] = {
        { "bands", "bands", "bands file: unknown word '', band law left untouched\n",
          [&] { readBandLawSwitch (p, home); } },
        { "gesture", "gesture", "gesture file: unknown word '', gesture mode left untouched\n",
          [&] { readGestureSwitch (p, home); } },
        { "hostwrites", "hostwrites", "hostwrites file: unknown word '', host writes left untouched\n",
          [&] { readHostWritesSwitch (p, home); } },
        { "picture", "picture", "picture file: unknown word '', drawing mode left untouched\n",
          [&] { readPictureSwitch (home, pictureMode); } },
        { "onset", "listen", "onset file: could not be read, reference left untouched\r\n",
          [&] { readListeningSwitches (p, home); } },
        { "rebuild", "listen", "rebuild file: could not be read, re-entry left untouched\r\n",
          [&] { readListeningSwitches (p, home); } },
        { "ceiling", "listen", "ceiling file: could not be read, ceiling model left untouched\r\n",
          [&] { readListeningSwitches (p, home); } },
        { "banktargets", "listen", "banktargets file: could not be read, bank targets left untouched\r\n",
          [&] { readListeningSwitches (p, home); } },
        { "unmask", "unmask", "unmask file: could not be read, sidechain left untouched\n",
          [&] { readUnmaskSwitch (p, home); } },
        { "research", "research", "research file: could not be read, every switch left untouched\n",
          [&] { readResearchSwitches (p, home); } },
    };

    const auto before = settingsOf (p, pictureMode);
    // Only one special file exists at a time, so a reader that looks at several files meets one
    // file it cannot read while the others are absent.
    for (const auto kind : specialFiles)
        for (const auto& reader : readers)
        {
            const auto file = switchFile (home, reader.word);
            makeSpecialFile (file, kind);
            // Deleting the log first leaves only this call's lines in it, so endsWith cannot match
            // a line left by an earlier row.
            log (reader.log).deleteFile();
            // ASSERT ends the test at the first reader reported as not returning, instead of going
            // on to the other rows.
            ASSERT_TRUE (returnsUnaided ({ file }, reader.read)) << reader.word << ", " << nameOf (kind);
            EXPECT_TRUE (logBody (reader.log).endsWith (reader.message)) << reader.word << ", " << nameOf (kind);
            // deleteRecursively clears the path whatever kind was made, folders included, before
            // the next row makes its own file.
            file.deleteRecursively();
        }
    // A single check after every kind and every reader: none of them changed any of the six
    // settings.
    EXPECT_TRUE (settingsOf (p, pictureMode) == before);
}

// As a DAW loads the plug-in: nothing in the home or telemetry folder can keep the processor's
// constructor from returning.
TEST_F (SwitchFileKinds, AStartingProcessorReturnsWhateverLiesInItsWay)
{
    // The processor's constructor is given no folder, so the files go into the user's real home
    // folder rather than the fixture's, and they are removed at the end.
    const auto realHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    std::vector<juce::File> files;
    for (const auto* word : everySwitchWord)
        files.push_back (switchFile (realHome, word));
    // The telemetry consent file is put in the way as well, which makes eleven paths in all.
    files.push_back (Standalone::telemetryFolder().getChildFile ("consent.txt"));

    // The defaults come from a processor built before any special file is made.
    const auto defaults = [&]
    {
        HushwardenProcessor p;
        return settingsOf (p, UI::pictureMode);
    }();
    for (const auto kind : specialFiles)
    {
        for (const auto& file : files)
            makeSpecialFile (file, kind);
        // Taken again for each kind, so the later comparison counts only the reads made by this
        // one construction.
        const int consentReads = Standalone::UnitTelemetry::checkCount();
        std::optional<Settings> started;
        ASSERT_TRUE (returnsUnaided (files,
                                     [&]
                                     {
                                         HushwardenProcessor p;
                                         started = settingsOf (p, UI::pictureMode);
                                     }))
            << nameOf (kind);
        EXPECT_TRUE (started == defaults) << nameOf (kind);
        // The processor that started the update service looked at the consent file too.
        EXPECT_GT (Standalone::UnitTelemetry::checkCount(), consentReads) << nameOf (kind);
        // A consent file that cannot be read must not leave telemetry sending.
        EXPECT_FALSE (Standalone::UnitTelemetry::isSending()) << nameOf (kind);
    }
    for (const auto& file : files)
        file.deleteRecursively();
    // The readers write their logs into the real home too; these are the six log names used by the
    // readers in the first test.
    for (const char* word : { "listen", "bands", "gesture", "hostwrites", "unmask", "research" })
        realHome.getChildFile ("wembrix-hush-" + juce::String (word) + ".log").deleteFile();
}
