// The preset browser's logic on a real preset root: filter and search, selection and scroll,
// the action links and their places, delete with its confirmation, save and save as, and the
// header arrows.
#include "presets/PresetBrowser.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetDiskSupport.h"
#include "presets/RackTexts.h"
#include "presets/RemovalList.h"
#include "shell/HushwardenProcessor.h"
#include "shell/RackState.h"
#include "shell/StateFiles.h"
#include "shell/StateText.h"
#include "support/ProcessorProbe.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
juce::File trashFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash/files");
}

// Writes a minimal preset: a document marked HUSHWARDEN whose rack holds the starting preset in
// slot 0 with macro 0 set to amount.
void writePreset (const juce::File& file, float amount = 0.55f)
{
    auto* o = new juce::DynamicObject();
    // The var keeps a reference count on the object, so o stays valid while properties are added
    // and the document is written.
    const juce::var document (o);
    o->setProperty ("unit", "HUSHWARDEN");
    auto rack = std::make_unique<DSP::FxRack>();
    applyFreshStart (*rack, 0);
    DSP::setSlotParam (*rack, 0, 0, amount);
    o->setProperty ("rack", DSP::writeRackJson (*rack));
    // Folders in the path, such as a category folder, are made first. ASSERT_TRUE returns from
    // this helper on a failed write, and the calling test goes on.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (DSP::stateToText (document)));
}

// The 1e-3 tolerance absorbs rounding when layout figures are scaled to the editor width.
void expectRect (const juce::Rectangle<float>& actual, float x, float y, float w, float h)
{
    EXPECT_NEAR (actual.getX(), x, 1e-3f);
    EXPECT_NEAR (actual.getY(), y, 1e-3f);
    EXPECT_NEAR (actual.getWidth(), w, 1e-3f);
    EXPECT_NEAR (actual.getHeight(), h, 1e-3f);
}

// Stands in for the file chooser: the browser hands it the request and a completion callback. A
// test plays the user's answer later by calling done with a file, or with an empty file to cancel.
struct Launch
{
    SaveChooserRequest request;
    std::function<void (const juce::File&)> done;
    // Counts launches, so a test can check that one save-as makes exactly one request.
    int count = 0;
};

struct PresetBrowserFixture : CleanPresetTree
{
    // Deletes the trash tree the delete tests filled, then lets the base fixture clear the preset
    // root.
    void TearDown() override
    {
        trashFolder().getParentDirectory().deleteRecursively();
        CleanPresetTree::TearDown();
    }

    // A list without the factory bank: the stamp counts as checked for this editor.
    void listOf (std::initializer_list<const char*> paths)
    {
        for (const auto* path : paths)
            writePreset (presetRoot().getChildFile (path));
        library.bankStampDone = true;
        // The list is rebuilt after writing, so the entries match the files now on disk.
        library.rebuildPresetList();
    }

    // Returns names in the browser's current order, mapping the filtered indices back into
    // presetEntries.
    std::vector<juce::String> shownNames() const
    {
        std::vector<juce::String> names;
        for (const int i : browser.filteredPresetIndices())
            names.push_back (library.presetEntries[(size_t) i].name);
        return names;
    }

    // Whole files are compared, so presets of one name in different folders stay apart; a path
    // that is not listed gives −1.
    int indexOf (const juce::String& relativePath) const
    {
        for (size_t i = 0; i < library.presetEntries.size(); ++i)
            if (library.presetEntries[i].file == presetRoot().getChildFile (relativePath))
                return (int) i;
        return -1;
    }

    // Sets the selection to the row's position in the filtered list, not to the entry index. An
    // entry that is not shown gives shown.size(), one past the last row.
    void selectEntry (const juce::String& relativePath)
    {
        const auto shown = browser.filteredPresetIndices();
        browser.browserSelection =
            (int) (std::find (shown.begin(), shown.end(), indexOf (relativePath)) - shown.begin());
    }

    // Members are built in declaration order, and each one below uses those above it: the library
    // needs the processor and the clock, and the browser needs the library and launch.
    HushwardenProcessor processor;
    FakeClock clock;
    // The clock is read through a lambda, so moving clock.ms forward is seen as time passing.
    PresetLibrary library { processor, [this] { return clock(); } };
    Launch launch;
    // The empty width function leaves the browser on its fixed advance widths, and the chooser
    // lambda records each request into launch.
    PresetBrowser browser { library,
                            {},
                            [this] (const SaveChooserRequest& r, std::function<void (const juce::File&)> d)
                            {
                                launch.request = r;
                                launch.done = std::move (d);
                                ++launch.count;
                            } };
};

using PresetBrowserDisk = PresetBrowserFixture;
}  // namespace

// Root files fall under USER, after the folder categories, with ALL first; index 2 is DRUMS. A
// search for kick matches names in any case across three folders, ignores KICKS/Other, whose
// folder matches but whose name does not, and resets category, selection and scroll to 0.
TEST_F (PresetBrowserDisk, SearchCrossesCategoriesAndLooksAtNamesOnly)
{
    listOf ({ "DRUMS/Kick Tight.wembrix", "DRUMS/Snare.wembrix", "BASS/kick bass.wembrix", "BASS/Sub.wembrix",
              "KICKS/Other.wembrix", "My KICK.wembrix" });
    ASSERT_EQ (library.presetCategories, juce::StringArray ({ "ALL", "BASS", "DRUMS", "KICKS", "USER" }));

    library.browserCategory = 2;
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Kick Tight", "Snare" }));

    browser.browserSelection = 1;
    browser.browserScroll = 1;
    browser.setPresetSearch ("kick");
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "kick bass", "Kick Tight", "My KICK" }));
    EXPECT_EQ (library.browserCategory, 0);
    EXPECT_EQ (browser.browserSelection, 0);
    EXPECT_EQ (browser.browserScroll, 0);

    // Clearing the search keeps the category.
    library.browserCategory = 1;
    browser.setPresetSearch ({});
    EXPECT_EQ (library.browserCategory, 1);
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "kick bass", "Sub" }));

    // A category index beyond the list reads as the last category.
    library.browserCategory = 40;
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "My KICK" }));
}

TEST_F (PresetBrowserDisk, SelectionAndScrollStayInsideTheList)
{
    std::vector<juce::String> paths;
    for (int i = 0; i < 30; ++i)
        paths.push_back ("LONG/p" + juce::String (i).paddedLeft ('0', 2) + ".wembrix");
    for (const auto& path : paths)
        writePreset (presetRoot().getChildFile (path));
    library.rebuildPresetList();

    // The columns are the selection and scroll given, both after clamping, then the scroll after
    // centring. The figures fit a view of twelve rows: selection 20 from scroll 0 pulls the scroll
    // to 20 − 11 = 9, and 99 clamps to row 29 with scroll 30 − 12 = 18. Centring puts the
    // selection six rows down, 20 − 6 = 14, held between 0 and 18.
    struct Case
    {
        int selection, scroll, clampedSelection, clampedScroll, centred;
    } cases[] = {
        { 20, 0, 20, 9, 14 }, { 3, 25, 3, 3, 0 }, { -4, 7, 0, 0, 0 }, { 99, 0, 29, 18, 18 }, { 25, 18, 25, 18, 18 }
    };
    for (const auto& c : cases)
    {
        browser.browserSelection = c.selection;
        browser.browserScroll = c.scroll;
        browser.clampBrowserSelection();
        EXPECT_EQ (browser.browserSelection, c.clampedSelection) << c.selection;
        EXPECT_EQ (browser.browserScroll, c.clampedScroll) << c.selection;
        browser.centreBrowserSelection();
        EXPECT_EQ (browser.browserScroll, c.centred) << c.selection;
    }

    browser.setPresetSearch ("p0");  // ten rows
    browser.browserSelection = 9;
    browser.browserScroll = 4;
    browser.clampBrowserSelection();
    // Ten rows fit in one view, so a scroll of 4 goes back to 0.
    EXPECT_EQ (browser.browserScroll, 0);
    browser.setPresetSearch ("nothing matches");
    browser.browserSelection = 3;
    browser.clampBrowserSelection();
    // With no rows at all, selection and scroll both settle at 0 rather than below it.
    EXPECT_EQ (browser.browserSelection, 0);
    EXPECT_EQ (browser.browserScroll, 0);
}

TEST_F (PresetBrowserDisk, MovingTheSelectionLoadsAndSelectingTheCurrentPresetWidensTheView)
{
    listOf ({ "A/one.wembrix", "A/two.wembrix", "B/three.wembrix" });
    library.browserCategory = 1;  // A
    // Moving the selection loads the row it lands on.
    browser.moveBrowserSelection (1);
    EXPECT_EQ (processor.getPresetName(), "two");
    // Steps past either end stop at the last or first row instead of wrapping.
    browser.moveBrowserSelection (5);
    EXPECT_EQ (browser.browserSelection, 1);
    browser.moveBrowserSelection (-9);
    EXPECT_EQ (processor.getPresetName(), "one");

    library.loadPresetFile (presetRoot().getChildFile ("B/three.wembrix"));
    browser.setPresetSearch ("on");
    browser.browserTyping = true;
    library.browserCategory = 1;
    // The current preset, three, is not in category A, so the view widens to ALL and clears search
    // and typing; the selection lands on three's row there.
    browser.selectCurrentPreset();
    EXPECT_TRUE (browser.browserSearch.isEmpty());
    EXPECT_FALSE (browser.browserTyping);
    EXPECT_EQ (library.browserCategory, 0);
    EXPECT_EQ (browser.browserSelection, 2);

    // A fresh opening keeps the category when the current preset is in it.
    library.browserCategory = 2;
    browser.browserSearch = "x";
    browser.browserWheelRemainder = 0.4f;
    // This reset also clears the search and the wheel remainder, and three is the only row of B,
    // so the selection is 0.
    browser.resetBrowserSelection (true);
    EXPECT_EQ (library.browserCategory, 2);
    EXPECT_TRUE (browser.browserSearch.isEmpty());
    EXPECT_EQ (browser.browserWheelRemainder, 0.0f);
    EXPECT_EQ (browser.browserSelection, 0);
}

TEST_F (PresetBrowserDisk, OpeningInstallsOnceAndCentresOnTheCurrentPreset)
{
    // Opening against an empty root installs the factory bank of 100 presets, and FRESH START is
    // current.
    browser.openBrowser();
    EXPECT_EQ (library.presetEntries.size(), 100u);
    const int current = library.currentPresetIndex();
    ASSERT_GE (current, 0);
    EXPECT_EQ (library.presetEntries[(size_t) current].name, "FRESH START");
    const auto shown = browser.filteredPresetIndices();
    EXPECT_EQ (shown[(size_t) browser.browserSelection], current);
    // The selection is centred: six rows above it where possible, with the scroll kept between 0
    // and the last full view of twelve rows.
    EXPECT_EQ (browser.browserScroll, juce::jlimit (0, (int) shown.size() - 12, browser.browserSelection - 6));

    // The list follows the disk at the next opening only when the signature moved.
    const int generation = library.presetListGeneration;
    // Reopening with nothing changed keeps presetListGeneration, while a new file bumps it by one.
    browser.openBrowser();
    EXPECT_EQ (library.presetListGeneration, generation);
    writePreset (presetRoot().getChildFile ("New.wembrix"));
    browser.openBrowser();
    EXPECT_EQ (library.presetListGeneration, generation + 1);
}

TEST_F (PresetBrowserDisk, ActionWordsAndTheirPlaces)
{
    const char* words[] = { "> save", "> save as", "> reveal", "> delete", "> yes",
                            "> no",   "> load",    "> search", "> clear" };
    // Action indices 0 to 8 map to words; any other index gives an empty string.
    for (int a = 0; a < 9; ++a)
        EXPECT_EQ (presetActionWord (a), words[a]);
    EXPECT_TRUE (presetActionWord (-1).isEmpty());
    EXPECT_TRUE (presetActionWord (9).isEmpty());
    // The fixed advance figures fit 0.6 × size per character plus the tracking between characters.
    // Nine characters at size 13 give 9 × 7.8 + 8 × 2 = 86.2, and "> save" gives 56.8 and ">
    // reveal" 76.4 the same way.
    EXPECT_FLOAT_EQ (fixedAdvanceWidth ("> save as", 13.0f, 2.0f), 86.2f);
    EXPECT_FLOAT_EQ (fixedAdvanceWidth ("", 13.0f, 2.0f), 0.0f);

    listOf ({ "MINE/Mine.wembrix", "MINE/Other.wembrix" });
    library.loadPresetFile (presetRoot().getChildFile ("MINE/Mine.wembrix"));
    selectEntry ("MINE/Mine.wembrix");

    // Not edited: "> save" is not offered and the others start at 48.
    auto offsets = browser.presetActionOffsets();
    // When the preset is unedited, save gets offset −1 and is not drawn. The offsets run from 48
    // with a gap of 28 after each word.
    EXPECT_FLOAT_EQ (offsets[0], -1.0f);
    EXPECT_FLOAT_EQ (offsets[1], 48.0f);
    EXPECT_FLOAT_EQ (offsets[2], 48.0f + 86.2f + 28.0f);
    EXPECT_FLOAT_EQ (offsets[3], offsets[2] + 76.4f + 28.0f);
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::save, 1200).isEmpty());
    // Bounds pad the word by 6 on each side, so x is 48 − 6 and the width 86.2 + 12. At width 600
    // every figure halves, so the layout scales with editor width over 1200.
    expectRect (browser.presetActionBounds (PresetBrowser::saveAs, 1200), 42.0f, 567.0f, 98.2f, 23.0f);
    expectRect (browser.presetActionBounds (PresetBrowser::saveAs, 600), 21.0f, 283.5f, 49.1f, 11.5f);
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::load, 1200).isEmpty());  // the current row
    // Clear is withheld without a search, and yes without a running question.
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::clear, 1200).isEmpty());
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::yes, 1200).isEmpty());
    // Search is placed from the right: its padded box ends at 1050 whatever the word's width.
    expectRect (browser.presetActionBounds (PresetBrowser::search, 1200), 1044.0f - 76.4f - 6.0f, 75.0f, 88.4f, 23.0f);
    // An index that names no action gives empty bounds.
    EXPECT_TRUE (browser.presetActionBounds (12, 1200).isEmpty());

    // Edited: "> save" leads; another row offers "> load"; a search offers "> clear" and the field.
    auto* amount = parameter (processor, "p0");
    // Halving p0 marks the preset edited, which brings save in at 48 and pushes save as back by
    // 56.8 + 28.
    amount->setValueNotifyingHost (amount->getValue() * 0.5f);
    offsets = browser.presetActionOffsets();
    EXPECT_FLOAT_EQ (offsets[0], 48.0f);
    EXPECT_FLOAT_EQ (offsets[1], 48.0f + 56.8f + 28.0f);
    selectEntry ("MINE/Other.wembrix");
    // Load, offered on a row other than the current one, ends at the same right edge, 1050, as
    // search.
    expectRect (browser.presetActionBounds (PresetBrowser::load, 1200), 1044.0f - 56.8f - 6.0f, 567.0f, 68.8f, 23.0f);
    browser.browserSearch = "o";
    expectRect (browser.presetActionBounds (PresetBrowser::clear, 1200), 790.0f - 62.4f - 6.0f, 75.0f, 74.4f, 23.0f);
    // With a search typed, the search bounds widen to cover the field: 122 wide at width 600,
    // against 88.4 / 2 without it.
    expectRect (browser.presetActionBounds (PresetBrowser::search, 600), 403.0f, 37.5f, 122.0f, 11.5f);

    // The look's own width function, once it exists, replaces the fixed advance.
    PresetBrowser measured (library,
                            [] (const juce::String& text, float, float) { return 10.0f * (float) text.length(); });
    measured.browserSelection = browser.browserSelection;
    // The custom function measures 10 per character, so "> save" is 60 wide and save as starts at
    // 48 + 60 + 28. The shared library keeps the preset edited, and the selection is copied over.
    EXPECT_FLOAT_EQ (measured.presetActionOffsets()[1], 48.0f + 60.0f + 28.0f);
}

TEST_F (PresetBrowserDisk, TheDeleteQuestionLapsesAfterAMinute)
{
    listOf ({ "MINE/Doomed.wembrix" });
    trashFolder().createDirectory();
    browser.browserSelection = 0;
    browser.armDelete();
    EXPECT_TRUE (browser.isConfirmationRunning());
    // User presets go to the trash, and the question shows the name in lower case.
    EXPECT_EQ (browser.deleteConfirmText(), "move doomed to the trash?");
    EXPECT_EQ (browser.presetHintText (false, {}, {}), "it goes to the trash.");
    // While the question stands, every action from save to remove gives empty bounds.
    for (int a = PresetBrowser::save; a <= PresetBrowser::remove; ++a)
        EXPECT_TRUE (browser.presetActionBounds (a, 1200).isEmpty()) << a;
    // "> yes" stands after the question at size 12, tracking 1; "> no" after "> yes".
    const float question = fixedAdvanceWidth ("move doomed to the trash?", 12.0f, 1.0f);
    // Yes starts 22 after the question, which begins at 48, less the 6 of padding. No follows yes,
    // which is 47 wide at size 13 with tracking 2, plus a gap of 28.
    EXPECT_FLOAT_EQ (browser.presetActionBounds (PresetBrowser::yes, 1200).getX(), question + 48.0f + 22.0f - 6.0f);
    EXPECT_FLOAT_EQ (browser.presetActionBounds (PresetBrowser::no, 1200).getX(),
                     question + 48.0f + 22.0f + 47.0f + 28.0f - 6.0f);

    // Exactly 60000 ms ends the question, so a confirm after it deletes nothing and remove is
    // offered again.
    clock.ms += 60000.0;
    EXPECT_FALSE (browser.isConfirmationRunning());
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::yes, 1200).isEmpty());
    EXPECT_FALSE (browser.presetActionBounds (PresetBrowser::remove, 1200).isEmpty());
    browser.confirmDelete();
    EXPECT_TRUE (presetRoot().getChildFile ("MINE/Doomed.wembrix").existsAsFile());

    // "> no" drops a running question.
    browser.armDelete();
    browser.dropDelete();
    EXPECT_FALSE (browser.isConfirmationRunning());
    EXPECT_TRUE (browser.deleteConfirmText().isEmpty());
}

TEST_F (PresetBrowserDisk, ThePendingDeleteFollowsItsFileThroughARebuild)
{
    listOf ({ "MINE/b.wembrix", "MINE/c.wembrix" });
    selectEntry ("MINE/c.wembrix");
    browser.armDelete();
    // Another file arrives before the answer and takes c's place in the list.
    writePreset (presetRoot().getChildFile ("MINE/a.wembrix"));
    library.rebuildPresetList();
    // Though a.wembrix takes c's place in the list, confirming moves c itself to the trash and
    // leaves a and b.
    browser.confirmDelete();
    EXPECT_TRUE (presetRoot().getChildFile ("MINE/a.wembrix").existsAsFile());
    EXPECT_TRUE (presetRoot().getChildFile ("MINE/b.wembrix").existsAsFile());
    EXPECT_FALSE (presetRoot().getChildFile ("MINE/c.wembrix").exists());
    EXPECT_TRUE (trashFolder().getChildFile ("c.wembrix").existsAsFile());

    // A file that vanished before the answer: nothing is deleted.
    selectEntry ("MINE/b.wembrix");
    browser.armDelete();
    // b is renamed away while the question stands. The rebuild drops the question, so confirm
    // touches nothing and a and z remain.
    presetRoot().getChildFile ("MINE/b.wembrix").moveFileTo (presetRoot().getChildFile ("MINE/z.wembrix"));
    library.rebuildPresetList();
    EXPECT_FALSE (browser.isConfirmationRunning());
    browser.confirmDelete();
    EXPECT_EQ (library.presetEntries.size(), 2u);
}

TEST_F (PresetBrowserDisk, FactoryDeletesAreRememberedUserDeletesGoToTheTrashAlone)
{
    library.ensureFactoryBankStamp();
    writePreset (presetRoot().getChildFile ("Mine.wembrix"));
    // The stamp puts the factory bank on disk; with Mine added the list holds 101 entries.
    library.rebuildPresetList();
    const auto root = presetRoot();
    const auto& row = factoryBank()[12];
    const auto factory = factoryFile (root, row);
    const auto relative = relativePresetPath (factory, root);

    // When the trash cannot be made (a file holds its place) nothing moves, the removal list stays
    // as it was and the user is told.
    trashFolder().getParentDirectory().getParentDirectory().createDirectory();
    // A plain file in the place of the Trash folder keeps the files folder from being made.
    ASSERT_TRUE (trashFolder().getParentDirectory().replaceWithText ("in the way"));
    // deletePreset acts at once, with no question.
    browser.deletePreset (indexOf (relative));
    EXPECT_TRUE (factory.existsAsFile());
    EXPECT_FALSE (RemovalList::fileOf (root).exists());
    EXPECT_EQ (library.currentPresetDisplayName(), "could not move the preset to the trash");

    // Without a trash folder one is made.
    trashFolder().getParentDirectory().deleteFile();
    selectEntry (relative);
    browser.armDelete();
    // A factory preset gets a different question and hint from a user preset, since it will not
    // come back.
    EXPECT_EQ (browser.deleteConfirmText(), "delete " + juce::String (row.name).toLowerCase() + " for good?");
    EXPECT_EQ (browser.presetHintText (false, {}, {}), "it will not come back.");
    browser.confirmDelete();
    EXPECT_FALSE (factory.exists());
    EXPECT_TRUE (trashFolder().getChildFile (factory.getFileName()).existsAsFile());
    EXPECT_TRUE (library.fileStatus.isEmpty());
    // The removal list records the factory preset's path relative to the root, ended by CRLF. A
    // later install skips that path and writes nothing.
    EXPECT_EQ (RemovalList::fileOf (root).loadFileAsString(), relative + "\r\n");
    EXPECT_EQ (indexOf (relative), -1);
    EXPECT_EQ (installFactoryPresets (root).written, 0);
    EXPECT_FALSE (factory.exists());

    // A user preset only goes to the trash, and the removal list keeps its single line.
    browser.deletePreset (indexOf ("Mine.wembrix"));
    EXPECT_FALSE (root.getChildFile ("Mine.wembrix").exists());
    EXPECT_TRUE (trashFolder().getChildFile ("Mine.wembrix").existsAsFile());
    EXPECT_EQ (RemovalList::fileOf (root).loadFileAsString(), relative + "\r\n");

    // Indices outside the list are ignored; the count stays at 99, that is 101 less the two
    // deleted.
    browser.deletePreset (-1);
    browser.deletePreset (1000);
    EXPECT_EQ (library.presetEntries.size(), 99u);
}

TEST_F (PresetBrowserDisk, SaveAsWritesTheChosenNameAndOnlyThenRenames)
{
    listOf ({ "Existing.wembrix" });
    // Bypass is switched on before saving, yet the first slot object of the written file has no b
    // key.
    processor.setBypass (true);
    browser.savePresetAs();
    ASSERT_EQ (launch.count, 1);
    EXPECT_EQ (launch.request.title, "Save HUSHWARDEN preset");
    EXPECT_EQ (launch.request.initialFile, presetRoot().getChildFile ("Untitled.wembrix"));
    EXPECT_EQ (launch.request.pattern, "*.wembrix");
    EXPECT_NE (launch.request.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (launch.request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    // A name without an extension gets .wembrix. The processor takes the name foo, while
    // currentPresetFile is left empty.
    launch.done (presetRoot().getChildFile ("foo"));
    const auto foo = presetRoot().getChildFile ("foo.wembrix");
    ASSERT_TRUE (foo.existsAsFile());
    const auto json = juce::JSON::parse (foo.loadFileAsString());
    EXPECT_EQ (json["preset"].toString(), "foo");
    EXPECT_FALSE (Standalone::firstSlotObject (json)->hasProperty ("b"));
    // The written text ends with the closing brace and CRLF.
    EXPECT_TRUE (foo.loadFileAsString().endsWith ("}\r\n"));
    EXPECT_EQ (processor.getPresetName(), "foo");
    EXPECT_EQ (library.currentPresetFile, juce::File());
    EXPECT_GE (indexOf ("foo.wembrix"), 0);

    // Cancelled: nothing. A place that cannot be written: the name stays and the user is told.
    launch.done (juce::File());
    // A folder named bar.wembrix occupies the target, so the answer bar.txt, taken as bar.wembrix,
    // cannot be written.
    presetRoot().getChildFile ("bar.wembrix/inside").create();
    launch.done (presetRoot().getChildFile ("bar.txt"));
    EXPECT_EQ (processor.getPresetName(), "foo");
    EXPECT_EQ (library.currentPresetDisplayName(), "could not save the preset");

    // An answer after the browser is gone writes nothing.
    auto later = std::make_unique<PresetBrowser> (
        library, TextWidthFn(),
        [this] (const SaveChooserRequest&, std::function<void (const juce::File&)> d) { launch.done = std::move (d); });
    later->savePresetAs();
    later.reset();
    // The stored callback belongs to the destroyed browser, so calling it writes nothing.
    launch.done (presetRoot().getChildFile ("late.wembrix"));
    EXPECT_FALSE (presetRoot().getChildFile ("late.wembrix").exists());
}

TEST_F (PresetBrowserDisk, SaveOverwritesOnlyAnEditedUserPreset)
{
    listOf ({ "MINE/Mine.wembrix" });
    const auto file = presetRoot().getChildFile ("MINE/Mine.wembrix");
    library.loadPresetFile (file);
    // With currentPresetFile cleared, save still finds Mine's file and sets it as current again.
    library.currentPresetFile = juce::File();
    auto* amount = parameter (processor, "p0");
    // Moving p0 marks the preset edited, which is what offers save.
    amount->setValueNotifyingHost (0.9f);
    ASSERT_FALSE (browser.presetActionBounds (PresetBrowser::save, 1200).isEmpty());

    browser.savePreset();
    EXPECT_EQ (library.currentPresetFile, file);
    EXPECT_FALSE (library.isPresetEdited());
    EXPECT_EQ (juce::JSON::parse (file.loadFileAsString())["preset"].toString(), "Mine");
    // After the save the preset is no longer edited, so save is hidden again.
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::save, 1200).isEmpty());

    // A factory preset is never overwritten.
    const auto& row = factoryBank()[3];
    // This file sits at a factory bank path; editing and saving leaves its text exactly as before.
    writePreset (factoryFile (presetRoot(), row));
    library.rebuildPresetList();
    library.loadPresetFile (factoryFile (presetRoot(), row));
    amount->setValueNotifyingHost (0.1f);
    const auto before = factoryFile (presetRoot(), row).loadFileAsString();
    browser.savePreset();
    EXPECT_EQ (factoryFile (presetRoot(), row).loadFileAsString(), before);
}

TEST_F (PresetBrowserDisk, HeaderArrowsWrapBothWays)
{
    listOf ({ "A/one.wembrix", "A/two.wembrix", "B/two.wembrix", "three.wembrix" });
    browser.stepPreset (-1);  // no current entry: the last
    EXPECT_EQ (library.currentPresetFile, presetRoot().getChildFile ("three.wembrix"));
    browser.stepPreset (1);  // from the last to the first
    EXPECT_EQ (library.currentPresetFile, presetRoot().getChildFile ("A/one.wembrix"));
    browser.stepPreset (-1);
    EXPECT_EQ (library.currentPresetFile, presetRoot().getChildFile ("three.wembrix"));

    // Two entries of one name: the walk starts from the last of them.
    library.loadPresetFile (presetRoot().getChildFile ("A/two.wembrix"));
    browser.stepPreset (1);
    EXPECT_EQ (library.currentPresetFile, presetRoot().getChildFile ("three.wembrix"));

    // A name that matches no entry starts the walk before the first, so a step of +1 gives A/one.
    processor.setPresetName ("nowhere");
    browser.stepPreset (1);
    EXPECT_EQ (library.currentPresetFile, presetRoot().getChildFile ("A/one.wembrix"));

    // With the browser open the selection follows.
    browser.browserOpen = true;
    // With browserOpen set, the selection moves to the newly loaded row.
    browser.stepPreset (1);
    EXPECT_EQ (browser.filteredPresetIndices()[(size_t) browser.browserSelection], indexOf ("A/two.wembrix"));
}

TEST_F (PresetBrowserDisk, HintLineAndRevealTarget)
{
    // With no entries, reveal points at the root; with one, it points at the selected file.
    EXPECT_EQ (browser.revealTarget(), presetRoot());
    listOf ({ "A/one.wembrix" });
    EXPECT_EQ (browser.revealTarget(), presetRoot().getChildFile ("A/one.wembrix"));

    // A hover (flag true) over a row with id brRow shows that row's help. Without a hover, or over
    // any other id, the generic browse hint appears.
    EXPECT_EQ (browser.presetHintText (false, "brRow", "row help"), "up / down loads // double-click closes");
    EXPECT_EQ (browser.presetHintText (true, "brRow", "row help"), "row help");
    EXPECT_EQ (browser.presetHintText (true, "knob", "knob help"), "up / down loads // double-click closes");
    browser.browserTyping = true;
    // Typing, or a non-empty search, switches to the typing hint whatever is hovered.
    EXPECT_EQ (browser.presetHintText (true, "brRow", ""), "typing never loads // up / down loads");
    browser.browserTyping = false;
    browser.browserSearch = "o";
    EXPECT_EQ (browser.presetHintText (false, {}, {}), "typing never loads // up / down loads");
}
