// The editor's preset list on a real preset root: the bank stamp check, the scan with its order,
// categories and notes cache, loading a preset into the processor, the current entry and the
// edited test.
#include "presets/PresetLibrary.h"
#include "presets/BankStamp.h"
#include "presets/PresetDiskSupport.h"
#include "presets/PresetTree.h"
#include "presets/RackTexts.h"
#include "shell/HushwardenProcessor.h"
#include "shell/RackState.h"
#include "shell/StateFiles.h"
#include "shell/StateText.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"

#include <filesystem>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The parent folder is made first, so a path into a new category folder can be written. Because
// the function returns void, the ASSERT ends only this helper, not the calling test.
void writeJson (const juce::File& file, const juce::var& document)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (DSP::stateToText (document)));
}

// unit and note are set only when not empty. Passing an empty unit gives a file with no unit key,
// which the load test below uses; an empty note gives a file with no note.
juce::var presetDocument (const juce::var& rack, const juce::String& note = {}, const juce::String& unit = "HUSHWARDEN")
{
    auto* o = new juce::DynamicObject();
    const juce::var document (o);
    if (unit.isNotEmpty())
        o->setProperty ("unit", unit);
    o->setProperty ("rack", rack);
    if (note.isNotEmpty())
        o->setProperty ("note", note);
    return document;
}

juce::var freshStartRack() { return renderedRackValue (applyFreshStart); }

// A rack with slot 0 set to the HUSHWARDEN kind and apply run on that slot; it gives the values a
// load of the same preset must reach.
std::unique_ptr<DSP::FxRack> renderedRack (PresetApplyFn apply)
{
    auto rack = std::make_unique<DSP::FxRack>();
    DSP::setSlotKind (*rack, 0, DSP::FxRack::HUSHWARDEN);
    apply (*rack, 0);
    return rack;
}

// Each entry becomes "CATEGORY:path", with the path relative to the root and backslashes turned
// into slashes, so the same expectations hold on every platform.
std::vector<juce::String> listed (const PresetLibrary& library)
{
    std::vector<juce::String> out;
    for (const auto& entry : library.presetEntries)
        out.push_back (entry.category + ":"
                       + entry.file.getRelativePathFrom (presetRoot()).replaceCharacter ('\\', '/'));
    return out;
}

// The library reads its time from clock, so tests expire notices and caches by raising clock.ms.
// undoSnapshots counts calls of the first callback in the third argument; the load test below
// shows one call for one successful load.
struct PresetLibraryFixture : CleanPresetTree
{
    HushwardenProcessor processor;
    FakeClock clock;
    int undoSnapshots = 0;
    PresetLibrary library { processor, [this] { return clock(); }, { [this] { ++undoSnapshots; }, {}, {} } };
};
}  // namespace

using PresetLibraryDisk = PresetLibraryFixture;

TEST_F (PresetLibraryDisk, FirstEditorInstallsAndStampsLaterOnesFindTheStampCurrent)
{
    // The first call installs the whole bank and stamps it: 100 entries and no status text.
    library.ensureFactoryBankStamp();
    const auto root = presetRoot();
    EXPECT_EQ (library.presetEntries.size(), 100u);
    EXPECT_TRUE (library.fileStatus.isEmpty());

    // The stamp holds two lines, each ending in \r\n: build id, "u1" and the root's path, then the
    // folder signature.
    const auto stamp = bankStampFile().loadFileAsString();
    EXPECT_EQ (stamp,
               Standalone::buildId() + " u1 " + root.getFullPathName() + "\r\n"
                   + juce::String (presetFolderSignature (root)) + "\r\n");

    // Once per object: a second call does nothing, even when the disk changed.
    factoryFile (root, factoryBank()[1]).deleteFile();
    library.ensureFactoryBankStamp();
    EXPECT_FALSE (factoryFile (root, factoryBank()[1]).exists());

    // A new editor of the same build reinstalls the missing file, then the next finds all current.
    {
        // A new library has not yet run its own install. The deleted file changed the signature,
        // so the stamp is stale and the file comes back.
        PresetLibrary second (processor);
        second.ensureFactoryBankStamp();
        EXPECT_TRUE (factoryFile (root, factoryBank()[1]).existsAsFile());
    }
    // Every file is aged and the stamp is written for the aged tree, so it is current. The stamp
    // is then aged as well, so any rewrite would show as a new time.
    ageFiles (root);
    ASSERT_TRUE (writeBankStamp (root, presetFolderSignature (root)));
    bankStampFile().setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    const auto before = modificationTimes (root);
    const auto stampTime = modificationMs (bankStampFile());
    // With a current stamp, the third library touches neither preset files nor the stamp, yet it
    // still lists all 100 entries.
    PresetLibrary third (processor);
    third.ensureFactoryBankStamp();
    EXPECT_EQ (modificationTimes (root), before);
    EXPECT_EQ (modificationMs (bankStampFile()), stampTime);
    EXPECT_EQ (third.presetEntries.size(), 100u);

    // A user's save changes the signature: the install runs, finds every file current, and only
    // the stamp is rewritten.
    root.getChildFile ("mine.wembrix").replaceWithText ("{}");
    ageFiles (root);
    const auto factoryTimes = modificationTimes (root);
    PresetLibrary fourth (processor);
    fourth.ensureFactoryBankStamp();
    // The unchanged times include mine.wembrix, so the install leaves a user's file alone.
    EXPECT_EQ (modificationTimes (root), factoryTimes);
    EXPECT_TRUE (isBankStampCurrent (root, presetFolderSignature (root)));
}

TEST_F (PresetLibraryDisk, ListsCategoryFoldersIgnoringCaseThenRootFilesAsUser)
{
    const auto root = presetRoot();
    // The tree mixes what the list takes with what it skips: a hidden folder, a nested folder, a
    // .txt file, an upper-case extension and a folder named like a preset.
    for (const char* path : { "bus/Zeta.wembrix", "bus/alpha.wembrix", "BASS/low.wembrix", "Keys/k.wembrix",
                              "user/u.wembrix", ".hidden/h.wembrix", "bus/deeper/d.wembrix", "bus/readme.txt",
                              "bus/loud.WEMBRIX", "mine.wembrix", "Another.wembrix" })
    {
        root.getChildFile (path).create();
    }
    root.getChildFile ("bus/folder.wembrix").createDirectory();

    // The category index is set out of range; after the rebuild it is held to the last category,
    // 4.
    library.browserCategory = 99;
    library.rebuildPresetList();
    // Category folders are sorted ignoring case and shown in upper case, and files sort by name
    // ignoring case (alpha before Zeta). Root files join USER after the user folder's own file.
    // .hidden, bus/deeper, readme.txt, loud.WEMBRIX and folder.wembrix never appear.
    const std::vector<juce::String> expected { "BASS:BASS/low.wembrix", "BUS:bus/alpha.wembrix", "BUS:bus/Zeta.wembrix",
                                               "KEYS:Keys/k.wembrix",   "USER:user/u.wembrix",   "USER:Another.wembrix",
                                               "USER:mine.wembrix" };
    EXPECT_EQ (listed (library), expected);
    // ALL comes first, then one name per category; the user folder and the root files share USER.
    EXPECT_EQ (library.presetCategories, juce::StringArray ({ "ALL", "BASS", "BUS", "KEYS", "USER" }));
    EXPECT_EQ (library.browserCategory, 4);
    for (const auto& entry : library.presetEntries)
        if (entry.file.getParentDirectory() == root)
        {
            EXPECT_TRUE (entry.note.isEmpty());
        }

    // Each rebuild raises presetListGeneration by one and keeps the signature of the root it
    // scanned.
    const int generation = library.presetListGeneration;
    library.rebuildPresetList();
    EXPECT_EQ (library.presetListGeneration, generation + 1);
    EXPECT_EQ (library.presetListSignature, presetFolderSignature (root));
}

TEST_F (PresetLibraryDisk, NotesComeFromTheCacheWhileFilesStayTheSame)
{
    // The install parses each of the 100 factory files once to get its note.
    library.ensureFactoryBankStamp();
    EXPECT_EQ (library.presetFilesParsed, 100);
    const auto& first = library.presetEntries.front();
    EXPECT_FALSE (first.note.isEmpty());

    // The notes file: one line of JSON without a line end, this build's rows in path order.
    const auto text = presetNotesFile().loadFileAsString();
    // containsAnyOf takes "\r\n" as a set, so neither character may appear.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto notes = juce::JSON::parse (text);
    EXPECT_EQ (notes["build"].toString(), Standalone::buildId());
    ASSERT_EQ (notes["rows"].size(), 100);
    // Rows are sorted by their path field "p".
    EXPECT_LT (notes["rows"][0]["p"].toString(), notes["rows"][1]["p"].toString());

    library.rebuildPresetList();
    EXPECT_EQ (library.presetFilesParsed, 100);  // warm: nothing parsed

    // A new process reads the notes file and parses nothing either.
    resetPresetNotes();
    PresetLibrary other (processor);
    other.rebuildPresetList();
    EXPECT_EQ (other.presetFilesParsed, 0);

    // A notes file of another build counts for nothing.
    auto edited = notes;
    // Only the build field changes, and JSON::toString with true keeps the text on one line. A
    // build mismatch makes the third library parse all 100 files again.
    edited.getDynamicObject()->setProperty ("build", "0.0.0 elsewhere");
    presetNotesFile().replaceWithText (juce::JSON::toString (edited, true));
    resetPresetNotes();
    PresetLibrary third (processor);
    third.rebuildPresetList();
    EXPECT_EQ (third.presetFilesParsed, 100);
}

TEST_F (PresetLibraryDisk, FactoryNamesShowTheirDescriptionUnlessTheFileSaysOtherwise)
{
    // Row 7's file name goes into every case folder; its description is the note the bank
    // supplies.
    const auto& row = factoryBank()[7];
    const auto description = juce::String::fromUTF8 (row.description);
    const auto name = juce::String::fromUTF8 (row.name) + ".wembrix";
    const auto root = presetRoot();

    // The cases show the rule: a file with a factory name shows the bank's description unless it
    // has its own note and a rack other than that row's.
    auto other = renderedRackValue (applyFreshStart);
    struct Case
    {
        const char* folder;
        juce::var rack;
        juce::String note;
        juce::String expected;
    } cases[] = {
        { "A", other, "", description },  // no note of its own
        { "B", other, "my own words", "my own words" },  // own note, other sound
        { "C", renderedRackValue (row.apply), "my own words", description },  // own note, the factory sound
    };
    for (const auto& c : cases)
        writeJson (root.getChildFile (c.folder).getChildFile (name), presetDocument (c.rack, c.note));
    // D holds the same file name but text that is not JSON.
    root.getChildFile ("D").createDirectory();
    root.getChildFile ("D").getChildFile (name).replaceWithText ("not json");

    // Entries come out in folder order A, B, C, D, so index i matches cases[i].
    library.rebuildPresetList();
    ASSERT_EQ (library.presetEntries.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (library.presetEntries[i].note, cases[i].expected) << cases[i].folder;
    // An unreadable file with a factory name still shows the description, while its summary is
    // invalid.
    EXPECT_EQ (library.presetEntries[3].note, description);  // unreadable, yet a factory name
    EXPECT_FALSE (library.presetSummary (library.presetEntries[3]).valid);
}

TEST_F (PresetLibraryDisk, FactoryEntriesAreFactoryNamesInTheirOwnCategoryFolder)
{
    const auto& row = factoryBank()[2];
    const auto root = presetRoot();
    const auto file = juce::String::fromUTF8 (row.name) + ".wembrix";
    // A lower-case folder also counts, so the folder test ignores case.
    const auto lower = juce::String (row.category).toLowerCase();
    EXPECT_TRUE (
        library.isFactoryPresetEntry ({ "X", row.name, root.getChildFile (row.category).getChildFile (file), {} }));
    EXPECT_TRUE (library.isFactoryPresetEntry ({ "X", row.name, root.getChildFile (lower).getChildFile (file), {} }));
    EXPECT_FALSE (
        library.isFactoryPresetEntry ({ "X", row.name, root.getChildFile ("OTHER").getChildFile (file), {} }));
    // A factory name at the root, in no category folder, is not a factory entry. Neither is an
    // empty file, nor a name that is not in the bank.
    EXPECT_FALSE (library.isFactoryPresetEntry ({ "USER", row.name, root.getChildFile (file), {} }));
    EXPECT_FALSE (library.isFactoryPresetEntry ({ "X", row.name, juce::File(), {} }));
    EXPECT_FALSE (library.isFactoryPresetEntry (
        { "X", "not a row", root.getChildFile (row.category).getChildFile ("x.wembrix"), {} }));
}

TEST_F (PresetLibraryDisk, ALoadKeepsAlternateBypassAndViewAndNamesThePresetAfterItsFile)
{
    const auto root = presetRoot();
    const auto file = root.getChildFile ("MINE").getChildFile ("Warm Bed.wembrix");
    auto document = presetDocument (renderedRackValue (factoryBank()[9].apply));
    // The stored "preset" name differs from the file name, to show the loaded name comes from the
    // file.
    document.getDynamicObject()->setProperty ("preset", "Something Else");
    writeJson (file, document);

    // Alternate state, A/B flag, bypass and UI view are set before the load; each must survive it.
    auto& slot = processor.getRack().slots[0];
    slot.alt.altValid = true;
    slot.alt.macroTarget[0] = 0.9f;
    slot.abActive = true;
    processor.setBypass (true);
    processor.uiWidth = 900;
    processor.uiSv = 3;
    const auto alternate = slot.alt;

    library.loadPresetFile (file);
    EXPECT_EQ (undoSnapshots, 1);
    EXPECT_EQ (processor.getPresetName(), "Warm Bed");
    EXPECT_EQ (library.currentPresetFile, file);
    EXPECT_EQ (slot.alt, alternate);
    EXPECT_TRUE (slot.abActive);
    EXPECT_TRUE (processor.isBypassed());
    EXPECT_EQ (processor.uiWidth.load(), 900);
    EXPECT_EQ (processor.uiSv.load(), 3);
    // The rack values come from the file: macro target 0 equals the one in row 9's rendered rack.
    EXPECT_FLOAT_EQ (slot.macroTarget[0].load(), renderedRack (factoryBank()[9].apply)->slots[0].macroTarget[0].load());
}

TEST_F (PresetLibraryDisk, AnotherKindsPresetOnlyShowsANoticeForThreeSeconds)
{
    const auto root = presetRoot();
    const auto foreign = root.getChildFile ("foreign.wembrix");
    writeJson (foreign, presetDocument (renderedRackValue (factoryBank()[9].apply), {}, "EQ"));
    const auto broken = root.getChildFile ("broken.wembrix");
    // Cut-off JSON, so the text cannot parse.
    broken.replaceWithText ("{\"unit\": \"HUSHWARDEN\", ");
    const auto before = stateBytesOf (processor);

    // A broken file fails with no notice; only a preset of another unit shows one.
    library.loadPresetFile (broken);
    EXPECT_TRUE (library.presetNotice.isEmpty());
    // Unit "EQ" leaves the state unchanged and takes no undo snapshot.
    library.loadPresetFile (foreign);
    EXPECT_EQ (stateBytesOf (processor), before);
    EXPECT_EQ (undoSnapshots, 0);
    EXPECT_EQ (library.currentPresetDisplayName(), "not a hushwarden preset");
    // At 2999 ms the notice still shows; at 3000 ms it is gone, so it lasts while less than 3000
    // ms have passed. The name then falls back to FRESH START, since nothing was loaded.
    clock.ms += 2999.0;
    EXPECT_EQ (library.currentPresetDisplayName(), "not a hushwarden preset");
    clock.ms += 1.0;
    EXPECT_EQ (library.currentPresetDisplayName(), "FRESH START");

    // "unit" in any letter case, or none at all, loads.
    for (const juce::String unit : { "hushwarden", "" })
    {
        // The files are named "ok hushwarden" and "ok ", and each loaded name is the file name
        // without its extension.
        const auto file = root.getChildFile ("ok " + unit + ".wembrix");
        writeJson (file, presetDocument (freshStartRack(), {}, unit));
        library.loadPresetFile (file);
        EXPECT_EQ (processor.getPresetName(), file.getFileNameWithoutExtension());
    }
}

TEST_F (PresetLibraryDisk, TheCurrentEntryPrefersTheLoadedFileAmongEqualNames)
{
    const auto root = presetRoot();
    // Two files share the name Same in different folders; a third has another name.
    for (const char* path : { "A/Same.wembrix", "B/Same.wembrix", "Other.wembrix" })
        writeJson (root.getChildFile (path), presetDocument (freshStartRack()));
    library.rebuildPresetList();

    // With nothing loaded, the name is FRESH START and no entry is current (-1).
    EXPECT_EQ (library.effectivePresetName(), "FRESH START");
    EXPECT_EQ (library.currentPresetIndex(), -1);
    // The entries sort as A/Same, B/Same, Other. Matching the loaded file picks B's entry, index
    // 1, over A's with the same name.
    library.loadPresetFile (root.getChildFile ("B/Same.wembrix"));
    EXPECT_EQ (library.currentPresetIndex(), 1);
    // Without a loaded file, matching falls back to the name and takes the first Same, index 0.
    library.currentPresetFile = juce::File();
    EXPECT_EQ (library.currentPresetIndex(), 0);

    // A host state without a preset name shows an empty name, and no entry is current.
    processor.setPresetName ({});
    processor.stateLoaded = true;
    EXPECT_EQ (library.currentPresetDisplayName(), "");
    EXPECT_EQ (library.currentPresetIndex(), -1);
}

TEST_F (PresetLibraryDisk, EditedCountsOnlyMacrosAndWorkBandsWithinTheTolerance)
{
    const auto root = presetRoot();
    const auto file = root.getChildFile ("Mine.wembrix");
    // Band 0 stored 1.6 octaves wide, which a live width of 0 reads as.
    auto rack = renderedRackValue (applyFreshStart);
    auto* firstSlot = rack["slots"][0].getDynamicObject();
    ASSERT_NE (firstSlot, nullptr);
    // hushbandw holds the stored band widths; element 0 is set to 1.6.
    firstSlot->getProperty ("hushbandw").getArray()->set (0, 1.6);
    writeJson (file, presetDocument (rack));
    library.rebuildPresetList();
    library.loadPresetFile (file);
    // The loaded file is entry 0, and its summary reads width 1.6 back.
    ASSERT_EQ (library.currentPresetIndex(), 0);
    EXPECT_FLOAT_EQ (library.presetSummary (library.presetEntries[0]).bands[0].width, 1.6f);
    ASSERT_FALSE (library.isPresetEdited());

    auto& slot = processor.getRack().slots[0];
    auto* amount = parameter (processor, "p0");
    // p0's current value in parameter units, so the cases can shift it by exact amounts.
    const float p0 = amount->convertFrom0to1 (amount->getValue());
    // A macro shift of 2e-4 counts as an edit and one of 5e-5 does not. Tilt, duck, ceilings and
    // output gain are not compared. Band weight, shape, bypass and count are. A frequency ratio of
    // 1.00005 is within tolerance, and a live width of 0 matches the stored 1.6 while 0.05 does
    // not.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool edited;
    } cases[] = {
        { "macro +2e-4", [&] { amount->setValueNotifyingHost (amount->convertTo0to1 (p0 + 2e-4f)); }, true },
        { "macro +5e-5", [&] { amount->setValueNotifyingHost (amount->convertTo0to1 (p0 + 5e-5f)); }, false },
        { "tilt", [&] { slot.tiltHi = 3.0f; }, false },
        { "duck", [&] { slot.duck = 0.5f; }, false },
        { "ceiling", [&] { slot.ceilings[4] = 0.7f; }, false },
        { "output gain", [&] { slot.outputGainDb = 6.0f; }, false },
        { "band weight", [&] { slot.bandWeight[1] = slot.bandWeight[1] + 0.01f; }, true },
        { "band shape", [&] { slot.bandShape[0] = 3; }, true },
        { "band bypass", [&] { slot.bandBypass[2] = true; }, true },
        { "band added", [&] { DSP::setWorkBand (processor.getRack(), 0, 6, 440.0f, 1.0f); }, true },
        { "band frequency x1.00005", [&] { slot.bandHz[1] = slot.bandHz[1] * 1.00005f; }, false },
        { "live width 0", [&] { slot.bandWidth[0] = 0.0f; }, false },
        { "live width 0.05", [&] { slot.bandWidth[0] = 0.05f; }, true },
    };
    for (const auto& c : cases)
    {
        // Each case reloads the file first, so the changes do not pile up.
        library.loadPresetFile (file);
        c.change();
        EXPECT_EQ (library.isPresetEdited(), c.edited) << c.what;
    }
}

TEST_F (PresetLibraryDisk, TheCachedEditedTestFollowsItsKeyAndHalfASecond)
{
    const auto file = presetRoot().getChildFile ("Mine.wembrix");
    writeJson (file, presetDocument (freshStartRack()));
    library.rebuildPresetList();
    library.loadPresetFile (file);
    // Just after a load, the live values equal the file.
    EXPECT_FALSE (library.isPresetEditedCached());

    // The file changes on disk while the live values stay: the answer holds for 500 ms.
    writeJson (file,
               presetDocument (renderedRackValue (
                   [] (DSP::FxRack& r, int s)
                   {
                       applyFreshStart (r, s);
                       DSP::setSlotParam (r, s, 0, 0.65f);
                   })));
    // The file gets a modification time other than the one it had at load.
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    // At 500 ms the cached answer still holds. At 501 ms it is worked out again and sees the
    // changed file, so the cache lasts while no more than 500 ms have passed.
    clock.ms += 500.0;
    EXPECT_FALSE (library.isPresetEditedCached());
    // The uncached test reads the changed file at once.
    EXPECT_TRUE (library.isPresetEdited());
    clock.ms += 1.0;
    EXPECT_TRUE (library.isPresetEditedCached());

    // A live value the key covers is seen at once.
    auto* amount = parameter (processor, "p0");
    // Setting p0 to the file's new value changes the cache key, so the cached answer turns false
    // at once, though the clock has not moved.
    amount->setValueNotifyingHost (amount->convertTo0to1 (0.65f));
    EXPECT_FALSE (library.isPresetEditedCached());
}

TEST_F (PresetLibraryDisk, SummaryDigestsTheFilesRack)
{
    const auto file = presetRoot().getChildFile ("Digest.wembrix");
    writeJson (file,
               presetDocument (renderedRackValue (
                   [] (DSP::FxRack& r, int s)
                   {
                       applyFreshStart (r, s);
                       DSP::setSlotParam (r, s, 4, 0.9f);
                       DSP::setWorkBandFromRecord (r, s, 4, { 900.0f, 2.0f, 9.0f, 0, DSP::WorkBand::side, 0 });
                   })));
    // The summary reads the file's rack: the stereo text, band counts and per-band width and on
    // state are checked below.
    library.rebuildPresetList();
    const auto summary = library.presetSummary (library.presetEntries[0]);
    EXPECT_TRUE (summary.valid);
    EXPECT_EQ (summary.stereoText, "MID-SIDE");
    EXPECT_EQ (summary.bandCount, 3);
    EXPECT_EQ (summary.sideBandCount, 1);
    EXPECT_FLOAT_EQ (summary.bands[4].width, 4.0f);
    EXPECT_EQ (summary.bands[4].on, 0);
    // A missing file gives an invalid summary.
    EXPECT_FALSE (library.presetSummary ({ "USER", "gone", presetRoot().getChildFile ("gone.wembrix"), {} }).valid);
}

TEST_F (PresetLibraryDisk, PresetFileTextCarriesNoBypass)
{
    processor.setBypass (true);
    processor.setPresetName ("Named");
    // Even while bypassed, the preset text leaves the first slot's bypass field "b" out, yet keeps
    // the preset name and the ui object.
    const auto json = juce::JSON::parse (processor.presetFileText());
    const auto* first = Standalone::firstSlotObject (json);
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->hasProperty ("b"));
    EXPECT_EQ (json["preset"].toString(), "Named");
    EXPECT_TRUE (json.getDynamicObject()->hasProperty ("ui"));
}

TEST_F (PresetLibraryDisk, HostileTreeNeitherHangsNorLoads)
{
    namespace fs = std::filesystem;
    const auto root = presetRoot();
    // The outside folder is a sibling of WEMBRIX, so clean() does not remove it; the test removes
    // it at its end.
    const auto outside = wembrixFolder().getSiblingFile ("outside-presets");
    outside.getChildFile ("Far.wembrix").create();
    writeJson (outside.getChildFile ("Far.wembrix"), presetDocument (freshStartRack()));
    // LINKED leads outside, LOOP back to the root, and BIG/far.wembrix to a file outside.
    fs::create_directory_symlink (pathOf (outside), pathOf (root.getChildFile ("LINKED")));
    fs::create_directory_symlink (pathOf (root), pathOf (root.getChildFile ("LOOP")));
    root.getChildFile ("BIG").createDirectory();
    fs::create_symlink (pathOf (outside.getChildFile ("Far.wembrix")), pathOf (root.getChildFile ("BIG/far.wembrix")));

    const auto big = root.getChildFile ("BIG/Huge.wembrix");
    big.create();
    // Huge is 50 MiB, far beyond the read bound; Deep nests 10000 arrays inside "rack".
    fs::resize_file (pathOf (big), 50u * 1024u * 1024u);
    const auto deep = root.getChildFile ("BIG/Deep.wembrix");
    deep.replaceWithText ("{\"rack\":" + juce::String::repeatedString ("[", 10000)
                          + juce::String::repeatedString ("]", 10000) + "}");

    const auto before = stateBytesOf (processor);
    // The whole install and scan of this tree must end within 20 seconds.
    const double start = juce::Time::getMillisecondCounterHiRes();
    library.ensureFactoryBankStamp();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 20000.0);

    std::vector<juce::String> bigEntries;
    for (const auto& entry : library.presetEntries)
    {
        EXPECT_FALSE (entry.file.getFullPathName().contains ("LINKED")) << entry.file.getFullPathName();
        if (entry.category == "BIG")
            bigEntries.push_back (entry.name + "|" + entry.note);
    }
    // BIG lists only Deep and Huge, both with empty notes; the linked far.wembrix is skipped.
    EXPECT_EQ (bigEntries, (std::vector<juce::String> { "Deep|", "Huge|" }));

    // Loading either file leaves the processor state unchanged, and each summary is invalid.
    for (const auto& file : { big, deep })
    {
        library.loadPresetFile (file);
        EXPECT_FALSE (library.presetSummary ({ "BIG", "x", file, {} }).valid);
    }
    EXPECT_EQ (stateBytesOf (processor), before);
    outside.deleteRecursively();
}

TEST_F (PresetLibraryDisk, AFailedInstallLeavesTheStampForTheNextEditorToTryAgain)
{
    const auto root = presetRoot();
    // A folder holding a file sits where row 20's preset file belongs.
    const auto blocked = factoryFile (root, factoryBank()[20]);
    blocked.getChildFile ("in the way").create();

    library.ensureFactoryBankStamp();
    // The install reports the failure, writes no stamp, and lists 99 entries, since row 20's path
    // is a folder.
    EXPECT_EQ (library.fileStatus, "could not write every factory preset");
    EXPECT_FALSE (bankStampFile().exists());
    EXPECT_EQ (library.presetEntries.size(), 99u);

    // With the folder gone, a new library writes the missing file and a stamp that is current.
    blocked.deleteRecursively();
    PresetLibrary next (processor);
    next.ensureFactoryBankStamp();
    EXPECT_TRUE (next.fileStatus.isEmpty());
    EXPECT_TRUE (blocked.existsAsFile());
    EXPECT_TRUE (isBankStampCurrent (root, presetFolderSignature (root)));
}
