// The switch files that change slot 0's engine: listening switches, sidechain and research names,
// the overrides a later law change keeps, and the processor reading every file as it starts.
#include "SwitchTestSupport.h"
#include "engine/HushwardenEngine.h"
#include "services/SwitchFiles.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ResearchSwitches.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using DSP::EngineSwitches;

namespace
{
// Dereferences slot 0's resonance engine pointer, so it only works while slot 0 holds that kind.
DSP::HushwardenEngine& engineOf (HushwardenProcessor& p) { return *p.getRack().slots[0].hushwarden; }

// Reads the sidechain mode the processor would save, from the scmode field of its JSON state.
juce::String savedScMode (HushwardenProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::JSON::parse (block.toString())["scmode"].toString();
}

// The four listening lines of a fresh processor, in order: onset, re-entry, ceiling and bank
// targets. The tests replace one of them by index.
const char* const defaultListen[] = { "onset reference: LEVEL TRACK (default)", "re-entry: PLAIN WARM-UP (default)",
                                      "ceiling model: EXACT LEAKAGE (default)",
                                      "bank targets: ON (own-domain targets reach the bass bank) (default)" };
}  // namespace

using EngineSwitchFiles = Testing::SwitchFolder;

TEST_F (EngineSwitchFiles, DefaultBlockIsTheNewProcessorsBlock)
{
    HushwardenProcessor p;
    // A newly built processor's engine starts exactly on defaultSwitchBlock.
    EXPECT_EQ (engineOf (p).switches, defaultSwitchBlock());
}

TEST_F (EngineSwitchFiles, ListeningWords)
{
    const struct
    {
        const char* file;
        std::string bytes;
        int line;  // which of the four log lines changes
        const char* value;  // its new text ("" none)
        // The extra log line for an unknown word ("" none).
        const char* message;
    } cases[] = {
        { "rebuild", "", 1, "re-entry: REBUILD OVERLAP", "" },
        { "rebuild", " On ", 1, "re-entry: REBUILD OVERLAP", "" },
        { "rebuild", "off", 1, "", "" },
        { "onset", "", 0, "", "onset file: unknown word '', reference left untouched" },
        { "onset", "FASTFALL", 0, "onset reference: FAST FALL", "" },
        { "onset", "old", 0, "onset reference: OLD REFERENCE", "" },
        { "onset", "levelTrack", 0, "", "" },
        { "ceiling", "", 2, "", "" },
        { "ceiling", "old", 2, "ceiling model: OLD MODEL", "" },
        { "ceiling", "new", 2, "", "ceiling file: unknown word 'new', ceiling model left untouched" },
        { "banktargets", "off", 3, "bank targets: OFF", "" },
        { "banktargets", "", 3, "", "" },
        { "banktargets", "maybe", 3, "", "banktargets file: unknown word 'maybe', bank targets left untouched" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " '" + juce::String (c.bytes) + "'");
        // A fresh processor per case, so no switch carries over between cases.
        HushwardenProcessor p;
        logger.lines.clear();
        put (c.file, c.bytes);

        juce::StringArray lines (defaultListen, 4);
        // An empty value keeps the default text for that line.
        if (*c.value != 0)
            lines.set (c.line, c.value);
        const auto summary = lines.joinIntoString ("; ");
        // The return value joins the four lines with "; ".
        EXPECT_EQ (readListeningSwitches (p, home), summary);

        // The log body has one CRLF-ended line per switch, with an unknown-word message last.
        auto body = lines.joinIntoString ("\r\n") + "\r\n";
        if (*c.message != 0)
            body << c.message << "\r\n";
        EXPECT_EQ (logHeader ("listen"), "wembrix hushwarden listening switches ");
        EXPECT_EQ (logBody ("listen"), body);
        // Exactly one logger line per read, with the [WEM_HUSH] prefix in front of the summary.
        EXPECT_EQ (logger.lines, juce::StringArray ("[WEM_HUSH] " + summary));
        // The file is removed, so the next case reads only its own file.
        ASSERT_TRUE (home.getChildFile (".wembrix-hush-" + juce::String (c.file)).deleteFile());
    }
}

TEST_F (EngineSwitchFiles, ListeningFilesSetTheEngineAndOverrideTheLaw)
{
    HushwardenProcessor p;
    // "fastfall" replaces levelTrack. "old" ceiling turns off both exactLeakage and exactMargin.
    put ("onset", "fastfall");
    put ("rebuild", "on");
    put ("ceiling", "old");
    put ("banktargets", "off");
    readListeningSwitches (p, home);

    const auto& s = engineOf (p).switches;
    EXPECT_FALSE (s.isOn (EngineSwitches::levelTrack));
    EXPECT_TRUE (s.isOn (EngineSwitches::fastFall));
    EXPECT_TRUE (s.isOn (EngineSwitches::rebuild));
    EXPECT_FALSE (s.isOn (EngineSwitches::exactLeakage));
    EXPECT_FALSE (s.isOn (EngineSwitches::exactMargin));
    EXPECT_FALSE (s.isOn (EngineSwitches::bankOwnTargets));
    // Four files changed switches, but only the bank targets file leaves an override: switch 17,
    // off.
    ASSERT_EQ (p.switchOverrides.size(), 1u);
    EXPECT_EQ (p.switchOverrides[0].index, 17);
    EXPECT_FALSE (p.switchOverrides[0].on);

    // The law writes its column, then the override: switch 17 stays off both ways.
    p.setLaw (1);
    EXPECT_FALSE (engineOf (p).switches.isOn (EngineSwitches::bankOwnTargets));
    EXPECT_FALSE (engineOf (p).switches.isOn (EngineSwitches::phraseRestart));
    p.setLaw (2);
    EXPECT_FALSE (engineOf (p).switches.isOn (EngineSwitches::bankOwnTargets));
    EXPECT_TRUE (engineOf (p).switches.isOn (EngineSwitches::phraseRestart));

    // A second read updates the one entry instead of adding another.
    put ("banktargets", "on");
    readListeningSwitches (p, home);
    ASSERT_EQ (p.switchOverrides.size(), 1u);
    EXPECT_TRUE (p.switchOverrides[0].on);
}

TEST_F (EngineSwitchFiles, BankTargetsOffUnderTheRoutingContractSaysItStillReachesTheBassBank)
{
    // routingContract is set on a copy of the block and applied directly, as no listening file
    // turns it on.
    HushwardenProcessor p;
    auto block = engineOf (p).switches;
    block[EngineSwitches::routingContract] = 1;
    engineOf (p).applySwitches (block);
    put ("banktargets", "off");
    EXPECT_TRUE (readListeningSwitches (p, home).endsWith (
        "bank targets: OFF -- the routing contract (research switch) carries them to the "
        "bass bank anyway"));
}

TEST_F (EngineSwitchFiles, ListeningFailures)
{
    HushwardenProcessor p;
    // rebuild is made unreadable while ceiling stays readable, so one failure must not stop the
    // other file.
    putUnreadable ("rebuild");
    put ("ceiling", "old");
    // A folder holding a file cannot be replaced by the log.
    ASSERT_TRUE (log ("listen").getChildFile ("keep").create().wasOk());

    const auto summary = readListeningSwitches (p, home);
    EXPECT_TRUE (summary.contains ("re-entry: PLAIN WARM-UP (default)"));
    EXPECT_TRUE (summary.contains ("ceiling model: OLD MODEL"));  // the readable file still counts
    EXPECT_TRUE (summary.endsWith (" (the listen log could not be written)"));
    // The logger still gets the line even though the log file could not be written.
    EXPECT_EQ (logger.lines, juce::StringArray ("[WEM_HUSH] " + summary));

    ASSERT_TRUE (log ("listen").deleteRecursively());
    readListeningSwitches (p, home);
    // With the folder gone, the log is written, and the unreadable file is reported last.
    EXPECT_TRUE (logBody ("listen").endsWith ("\r\nrebuild file: could not be read, re-entry left untouched\r\n"));
}

TEST_F (EngineSwitchFiles, UnmaskWords)
{
    const struct
    {
        std::string bytes;
        bool keyAnalysis;
        int mode;
        const char* line;
        const char* message;
    } cases[] = {
        { "", true, 1, "sidechain: UNMASK (target/key overlap, DUCK = priority)", "" },
        { "on", true, 1, "sidechain: UNMASK (target/key overlap, DUCK = priority)", "" },
        { " UNMASK\n", true, 1, "sidechain: UNMASK (target/key overlap, DUCK = priority)", "" },
        { "Detect", true, 0, "sidechain: DETECT EXTERNAL (resonances measured on the key)", "" },
        { "off", false, 0, "sidechain: DETECT EXTERNAL (resonances measured on the key) (default)", "" },
        { "duck", false, 0, "sidechain: DETECT EXTERNAL (resonances measured on the key) (default)",
          "unmask file: unknown word 'duck', sidechain left untouched" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + juce::String (c.bytes) + "'");
        HushwardenProcessor p;
        put ("unmask", c.bytes);
        EXPECT_EQ (readUnmaskSwitch (p, home), c.line);
        EXPECT_EQ (engineOf (p).switches.isOn (EngineSwitches::unmask), c.keyAnalysis);
        EXPECT_EQ ((int) engineOf (p).sidechainMode, c.mode);
        EXPECT_EQ (logHeader ("unmask"), "wembrix hushwarden sidechain switch ");
        // This log uses plain LF line ends, unlike the CRLF listen log.
        EXPECT_EQ (logBody ("unmask"),
                   juce::String (c.line) + "\n" + (*c.message != 0 ? c.message + juce::String ("\n") : ""));
    }

    // A fresh processor, whose unmask switch starts off, checks that an unreadable file leaves it
    // off.
    HushwardenProcessor p;
    ASSERT_TRUE (home.getChildFile (".wembrix-hush-unmask").deleteFile());
    putUnreadable ("unmask");
    readUnmaskSwitch (p, home);
    EXPECT_FALSE (engineOf (p).switches.isOn (EngineSwitches::unmask));
    EXPECT_TRUE (logBody ("unmask").endsWith ("\nunmask file: could not be read, sidechain left untouched\n"));
}

TEST_F (EngineSwitchFiles, ResearchNames)
{
    HushwardenProcessor p;
    // Names match without regard to case and are split at commas and semicolons. An unknown name
    // is logged and ignored.
    put ("research", "ridgeTrack,harmanchors;foo");
    const auto line = readResearchSwitches (p, home);
    // The line lists ON then OFF, tagging switches still at their default.
    EXPECT_EQ (line,
               "research switches: ON [harmAnchors, phraseRestart (default), ridgeTrack] OFF [routingContract "
               "(default), unmask (default), hardPredictable (default)]");
    EXPECT_EQ (logHeader ("research"), "wembrix hushwarden research switches ");
    EXPECT_EQ (logBody ("research"), line + "\nresearch file: unknown name 'foo' ignored\n");
    EXPECT_EQ (logger.lines, juce::StringArray ("[WEM_HUSH] " + line));

    const auto& s = engineOf (p).switches;
    EXPECT_TRUE (s.isOn (EngineSwitches::ridgeTrack));
    EXPECT_TRUE (s.isOn (EngineSwitches::harmAnchors));
    EXPECT_FALSE (s.isOn (EngineSwitches::unmask));
    ASSERT_EQ (p.switchOverrides.size(), 2u);
    // Overrides follow file order: ridgeTrack first, then harmAnchors.
    EXPECT_EQ (p.switchOverrides[0].index, 25);  // file order
    EXPECT_EQ (p.switchOverrides[1].index, 21);
}

TEST_F (EngineSwitchFiles, ResearchOnlyTurnsOnAndSurvivesTheLaw)
{
    HushwardenProcessor p;
    // A tab, CRLF and a space all separate names. phraseRestart named twice still yields one
    // override, so the two entries are unmask and phraseRestart.
    put ("research", "\tUNMASK\r\nphraseRestart phraseRestart");
    readResearchSwitches (p, home);
    EXPECT_TRUE (engineOf (p).switches.isOn (EngineSwitches::unmask));
    // Turning unmask on through the research file also puts the sidechain in mode 1, which is
    // saved as UNMASK.
    EXPECT_EQ ((int) engineOf (p).sidechainMode, 1);
    EXPECT_EQ (savedScMode (p), "UNMASK");
    EXPECT_EQ (p.switchOverrides.size(), 2u);

    p.setLaw (1);  // law 1 turns phraseRestart off, the file's override keeps it on
    EXPECT_TRUE (engineOf (p).switches.isOn (EngineSwitches::phraseRestart));
    // bankOwnTargets has no override here, so law 1's column turns it off.
    EXPECT_FALSE (engineOf (p).switches.isOn (EngineSwitches::bankOwnTargets));

    // Nothing named, nothing known: every switch as it was.
    HushwardenProcessor q;
    const auto before = engineOf (q).switches;
    // A hyphenated spelling and a number are both unknown: names are not loosened, and numbers are
    // not taken as indices.
    put ("research", "ridge-track; 0x19");
    readResearchSwitches (q, home);
    EXPECT_EQ (engineOf (q).switches, before);
    EXPECT_TRUE (q.switchOverrides.empty());
    EXPECT_TRUE (logBody ("research")
                     .endsWith ("\nresearch file: unknown name 'ridge-track' ignored\n"
                                "research file: unknown name '0x19' ignored\n"));

    ASSERT_TRUE (home.getChildFile (".wembrix-hush-research").deleteFile());
    putUnreadable ("research");
    readResearchSwitches (q, home);
    EXPECT_TRUE (logBody ("research").endsWith ("]\nresearch file: could not be read, every switch left untouched\n"));
}

TEST_F (EngineSwitchFiles, WithoutAResonanceEngineTheEngineFilesAreIgnored)
{
    HushwardenProcessor p;
    // With slot 0 turned into a drive, there is no resonance engine to change.
    DSP::setSlotKind (p.getRack(), 0, DSP::FxRack::DRIVE);
    for (const char* word : { "unmask", "research", "rebuild" })
        put (word, "on");
    // Each reader returns "" and writes neither a log file nor a logger line.
    EXPECT_EQ (readListeningSwitches (p, home), "");
    EXPECT_EQ (readUnmaskSwitch (p, home), "");
    EXPECT_EQ (readResearchSwitches (p, home), "");
    for (const char* word : { "listen", "unmask", "research" })
        EXPECT_FALSE (log (word).exists()) << word;
    EXPECT_TRUE (logger.lines.isEmpty());
}

// The processor reads every file from the home folder as it starts, in a fixed order: the
// sidechain file's "off" comes before the research file's "unmask", which wins.
TEST_F (EngineSwitchFiles, AStartingProcessorReadsTheHomeFolderInOrder)
{
    // The starting processor reads the user home directory, not the fixture's folder, so the files
    // are written there.
    const auto realHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const std::pair<const char*, const char*> files[] = {
        { "bands", "max" },       { "gesture", "band" },    { "hostwrites", "all" }, { "unmask", "off" },
        { "research", "unmask" }, { "banktargets", "off" }, { "rebuild", "" },       { "picture", "dome" },
    };
    // Writing the empty rebuild text is allowed to fail here, and the file is created just after.
    for (const auto& [word, text] : files)
        ASSERT_TRUE (realHome.getChildFile (".wembrix-hush-" + juce::String (word)).replaceWithText (text)
                     || *text == 0);
    ASSERT_TRUE (realHome.getChildFile (".wembrix-hush-rebuild").create().wasOk());
    // An editor opened earlier in this process may have logged its picture switch already.
    realHome.getChildFile ("wembrix-hush-picture.log").deleteFile();

    {
        HushwardenProcessor p;
        // The bands file sets the global band law, which is read here rather than from the
        // processor.
        EXPECT_EQ (DSP::bandLawSetting.load(), DSP::bandLawMax);
        EXPECT_EQ (p.gestureMode, Standalone::GestureMode::BAND);
        EXPECT_EQ (p.hostWriteMode, Standalone::HostWriteMode::ALL);
        const auto& s = engineOf (p).switches;
        // unmask ends up on although the unmask file says "off", because the research file is read
        // later.
        EXPECT_TRUE (s.isOn (EngineSwitches::unmask));
        EXPECT_TRUE (s.isOn (EngineSwitches::rebuild));
        EXPECT_FALSE (s.isOn (EngineSwitches::bankOwnTargets));
        EXPECT_EQ ((int) engineOf (p).sidechainMode, 1);
        EXPECT_EQ (savedScMode (p), "UNMASK");
        EXPECT_EQ (logger.lines.size(), 6);  // one line per reader; the picture is the editor's
        for (const char* log : { "listen", "bands", "gesture", "hostwrites", "unmask", "research" })
            EXPECT_TRUE (realHome.getChildFile ("wembrix-hush-" + juce::String (log) + ".log").existsAsFile()) << log;
        EXPECT_FALSE (realHome.getChildFile ("wembrix-hush-picture.log").exists());
    }

    // Clean-up runs after the processor's scope ends, removing both switch files and logs from the
    // real home.
    for (const auto& [word, text] : files)
        realHome.getChildFile (".wembrix-hush-" + juce::String (word)).deleteFile();
    for (const char* log : { "listen", "bands", "gesture", "hostwrites", "unmask", "research" })
        realHome.getChildFile ("wembrix-hush-" + juce::String (log) + ".log").deleteFile();
}
