// The factory install on a real preset root: the files it writes, what it refreshes and what it
// leaves, the migration of renamed and withdrawn presets, and failures that change nothing else.
#include "presets/FactoryInstall.h"
#include "presets/BankVersions.h"
#include "presets/PresetAliases.h"
#include "presets/PresetDiskSupport.h"
#include "presets/RackTexts.h"
#include "presets/RemovalList.h"
#include "shell/RackState.h"
#include "shell/StateText.h"

#include <set>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// Reads raw bytes, so the line-ending and first-byte checks see exactly what is on disk; a missing
// file yields an empty string.
juce::String bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString();
}

// Text that is not JSON parses to a void var, and lookups on it then come back empty.
juce::var jsonOf (const juce::File& file) { return juce::JSON::parse (file.loadFileAsString()); }

// A rack value nobody's rendition writes: FRESH START with AMOUNT at 0.123.
juce::var editedRack()
{
    auto rack = std::make_unique<DSP::FxRack>();
    applyFreshStart (*rack, 0);
    DSP::setSlotParam (*rack, 0, 0, 0.123f);
    return DSP::writeRackJson (*rack);
}

void writePreset (const juce::File& file, const juce::var& rack, const juce::String& stamp = {})
{
    // The var takes ownership of the DynamicObject, so o stays valid while document lives;
    // properties keep their insertion order, giving unit, rack and, when a stamp is passed,
    // factory.
    auto* o = new juce::DynamicObject();
    const juce::var document (o);
    o->setProperty ("unit", "HUSHWARDEN");
    o->setProperty ("rack", rack);
    // With an empty stamp no "factory" key is written, so the file reads as one without an
    // installer stamp.
    if (stamp.isNotEmpty())
        o->setProperty ("factory", stamp);
    // The category folder may not exist yet, as for alias files under old category names.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (DSP::stateToText (document)));
}

// The first bank row with an older rendition that differs from its current one, and that version.
std::pair<const FactoryPreset*, int> rowWithOlderRendition()
{
    // Scans rows in bank order and versions from 0 upward, skipping versions with no rendition
    // text for the row, and returns the first rendition whose text differs from the row's current
    // one; it gives {nullptr, -1} when every older rendition equals the current one.
    for (const auto& row : factoryBank())
        for (int version = 0; version < bankVersionCount; ++version)
            if (const auto text = versionRenditionText (row.name, version))
                if (*text != factoryPresetRackText (row.apply))
                    return { &row, version };
    return { nullptr, -1 };
}

juce::var versionRackValue (const char* name, int version)
{
    auto rack = std::make_unique<DSP::FxRack>();
    // The slot is made a HUSHWARDEN slot before the old version is applied to it, and the whole
    // rack is then written out as a JSON var.
    DSP::setSlotKind (*rack, 0, DSP::FxRack::HUSHWARDEN);
    applyBankVersionPreset (name, version, *rack, 0);
    return DSP::writeRackJson (*rack);
}

const PresetAlias& aliasNamed (const char* oldName)
{
    // Matching uses samePresetName; an unknown old name throws, which gtest reports as a failure
    // of the test that asked.
    for (const auto& alias : presetAliases())
        if (samePresetName (alias.oldName, oldName))
            return alias;
    throw std::runtime_error ("no alias");
}

juce::File aliasFile (const juce::File& root, const PresetAlias& alias)
{
    // An alias file sits at root/<alias category>/<old name>.wembrix, the place where the old
    // name's file would have been written.
    return root.getChildFile (alias.category).getChildFile (juce::String (alias.oldName) + ".wembrix");
}
}  // namespace

using FactoryInstall = CleanPresetTree;

// The stamp is "s1:" followed by the text's hash in lower-case hex without leading zeros, so empty
// text gives "s1:0".
TEST (FactoryStamp, HashesTheTextAsLowerCaseHex)
{
    EXPECT_EQ (factoryStamp ("abc"), "s1:f4046");
    EXPECT_EQ (factoryStamp (""), "s1:0");
    // Wrap-around past 2^63 still prints all sixteen digits, unsigned.
    EXPECT_EQ (factoryStamp (juce::String::repeatedString ("z", 40)).length(), 3 + 16);
}

TEST_F (FactoryInstall, FreshRootGetsOneFilePerRowInItsCategoryFolder)
{
    // presetRoot comes from the CleanPresetTree fixture and starts empty here, so every row counts
    // as written.
    const auto root = presetRoot();
    const auto report = installFactoryPresets (root);
    EXPECT_EQ (report.written, 100);
    EXPECT_EQ (report.failures, 0);

    std::set<juce::String> categories;
    for (const auto& row : factoryBank())
        categories.insert (row.category);
    // Ten categories must give ten folders and no loose file directly under the root.
    EXPECT_EQ (categories.size(), 10u);
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findDirectories), 10);
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);

    int files = 0;
    for (const auto& row : factoryBank())
    {
        const auto file = factoryFile (root, row);
        ASSERT_TRUE (file.existsAsFile()) << row.name;
        ++files;
        const auto bytes = bytesOf (file);
        // Every line ends in CRLF: the file opens and closes with it, and once every CRLF is
        // removed no lone CR or LF may remain.
        EXPECT_TRUE (bytes.startsWith ("{\r\n")) << row.name;  // no byte-order mark
        EXPECT_TRUE (bytes.endsWith ("}\r\n")) << row.name;
        EXPECT_FALSE (bytes.replace ("\r\n", "").containsAnyOf ("\r\n")) << row.name;

        const auto json = jsonOf (file);
        const auto& props = json.getDynamicObject()->getProperties();
        // Exactly four properties, in this order; DynamicObject keeps insertion order, so this
        // checks the order in which the installer writes them.
        ASSERT_EQ (props.size(), 4);
        EXPECT_EQ (props.getName (0).toString(), "unit");
        EXPECT_EQ (props.getName (1).toString(), "rack");
        EXPECT_EQ (props.getName (2).toString(), "note");
        EXPECT_EQ (props.getName (3).toString(), "factory");
        EXPECT_EQ (json["unit"].toString(), "HUSHWARDEN");
        EXPECT_EQ (json["note"].toString(), juce::String::fromUTF8 (row.description));
        // The stamp must match both the row's current rendition and the canonical text of the rack
        // as stored, so reading the file back reproduces the stamped text.
        EXPECT_EQ (json["factory"].toString(), factoryStamp (factoryPresetRackText (row.apply))) << row.name;
        EXPECT_EQ (json["factory"].toString(), factoryStamp (canonicalRackText (json["rack"]))) << row.name;
    }
    EXPECT_EQ (files, 100);
}

TEST_F (FactoryInstall, SecondRunWritesNothing)
{
    const auto root = presetRoot();
    installFactoryPresets (root);
    // ageFiles pushes the modification times back, so any rewrite in the second run would show as
    // a changed time.
    ageFiles (root);
    const auto before = modificationTimes (root);

    const auto report = installFactoryPresets (root);
    // Every counter is zero: nothing written, refreshed, migrated or failed.
    EXPECT_EQ (report.written + report.refreshed + report.aliasesDeleted + report.aliasesKept + report.failures, 0);
    EXPECT_EQ (modificationTimes (root), before);
}

TEST_F (FactoryInstall, RefreshesOnlyFilesTheUserDidNotChange)
{
    const auto root = presetRoot();
    installFactoryPresets (root);
    const auto [older, version] = rowWithOlderRendition();
    ASSERT_NE (older, nullptr);

    // Four neighbouring rows each stage one case, and the assertion keeps the older-rendition row
    // apart from them so that no file carries two cases.
    const auto& edited = factoryBank()[3];
    const auto& stampedOld = factoryBank()[4];
    const auto& broken = factoryBank()[5];
    const auto& removed = factoryBank()[6];
    ASSERT_TRUE (older != &edited && older != &stampedOld && older != &broken && older != &removed);

    // The user's rack under the installer's stamp: an edit.
    writePreset (factoryFile (root, edited), editedRack(), jsonOf (factoryFile (root, edited))["factory"].toString());
    // An older rendition without a stamp, and an unknown rack under its own matching stamp.
    writePreset (factoryFile (root, *older), versionRackValue (older->name, version));
    // This stamp is correct for the rack beside it, but that rack is no rendition of the row, and
    // the file must still be refreshed.
    writePreset (factoryFile (root, stampedOld), editedRack(), factoryStamp (canonicalRackText (editedRack())));
    factoryFile (root, broken).replaceWithText ("{ not json");
    // Deleting the file and listing its relative path in the removal list marks it as removed by
    // the user, so the install must not bring it back.
    factoryFile (root, removed).deleteFile();
    RemovalList (root).append (relativePresetPath (factoryFile (root, removed), root));

    const auto editedBytes = bytesOf (factoryFile (root, edited));
    const auto report = installFactoryPresets (root);
    // A file that is not JSON is no edit of the user's but a write cut short: it is repaired.
    EXPECT_EQ (report.refreshed, 3);
    EXPECT_EQ (report.written, 0);
    EXPECT_EQ (report.failures, 0);

    // The edited file keeps its exact bytes, stamp included.
    EXPECT_EQ (bytesOf (factoryFile (root, edited)), editedBytes);
    EXPECT_FALSE (factoryFile (root, removed).exists());
    for (const auto* row : { older, &stampedOld, &broken })
    {
        const auto json = jsonOf (factoryFile (root, *row));
        EXPECT_EQ (canonicalRackText (json["rack"]), factoryPresetRackText (row->apply)) << row->name;
        EXPECT_EQ (json["factory"].toString(), factoryStamp (factoryPresetRackText (row->apply))) << row->name;
    }
}

TEST_F (FactoryInstall, AliasFilesAreDeletedWhenUneditedAndKeptUnderAnEditedName)
{
    const auto root = presetRoot();
    const auto& renamed = aliasNamed ("PRO - Needle");
    // bankRow finds the row the old name now points to; that row's current rendition is what makes
    // the renamed alias file count as unedited.
    const auto& target = bankRow (renamed.newName);
    const auto& withdrawn = aliasNamed ("FREE - Sparkle Guard");
    const auto& otherRenamed = aliasNamed ("PRO - Kick Low Cut");

    // Unedited: the target's current rendition; the withdrawn preset's own rendition.
    writePreset (aliasFile (root, renamed), renderedRackValue (target.apply));
    // A withdrawn alias still carries an apply, so its own rendition is what counts as unedited
    // for it.
    writePreset (aliasFile (root, withdrawn), renderedRackValue (withdrawn.apply));
    auto report = installFactoryPresets (root);
    // Both unedited alias files are deleted and reported.
    EXPECT_EQ (report.aliasesDeleted, 2);
    EXPECT_FALSE (aliasFile (root, renamed).exists());
    EXPECT_FALSE (aliasFile (root, withdrawn).exists());

    // Edited: moved beside the old file under the new name, then " (edited 2)", and for a withdrawn
    // preset under its category and title.
    for (int round = 1; round <= 2; ++round)
    {
        writePreset (aliasFile (root, renamed), editedRack());
        writePreset (aliasFile (root, withdrawn), editedRack());
        report = installFactoryPresets (root);
        // Each round keeps two aliases; the second round's copies take the next free suffix
        // because the first round's copies are still there.
        EXPECT_EQ (report.aliasesKept, 2);
        EXPECT_FALSE (aliasFile (root, renamed).exists());
        const auto suffix = round == 1 ? juce::String (" (edited)") : juce::String (" (edited 2)");
        EXPECT_TRUE (root.getChildFile ("SYNTH/SYNTH - Needle" + suffix + ".wembrix").existsAsFile());
        EXPECT_TRUE (root.getChildFile ("BUS/BUS - Sparkle Guard" + suffix + ".wembrix").existsAsFile());
    }

    // All nine edited names taken: the file stays where it is.
    const auto folder = aliasFile (root, otherRenamed).getParentDirectory();
    folder.createDirectory();
    for (int n = 1; n <= 9; ++n)
        folder
            .getChildFile (juce::String (otherRenamed.newName)
                           + (n == 1 ? " (edited)" : " (edited " + juce::String (n) + ")") + ".wembrix")
            .create();
    writePreset (aliasFile (root, otherRenamed), editedRack());
    installFactoryPresets (root);
    EXPECT_TRUE (aliasFile (root, otherRenamed).existsAsFile());
    EXPECT_FALSE (editedCopyName (folder, otherRenamed.newName).has_value());
}

TEST_F (FactoryInstall, ARemovedOldNameRemovesTheNewNameToo)
{
    const auto root = presetRoot();
    // Only the old name is listed as removed; the install must carry that removal over to the new
    // name.
    const auto& alias = aliasNamed ("PRO - Reverb Ring Side");
    const auto& target = bankRow (alias.newName);
    RemovalList (root).append (relativePresetPath (aliasFile (root, alias), root));

    installFactoryPresets (root);
    const auto targetPath = relativePresetPath (factoryFile (root, target), root);
    EXPECT_TRUE (RemovalList (root).contains (targetPath));
    EXPECT_FALSE (factoryFile (root, target).exists());
    // The target's path is appended after the old one, each line ending in CRLF, and the target
    // file is not written.
    EXPECT_EQ (RemovalList::fileOf (root).loadFileAsString(),
               relativePresetPath (aliasFile (root, alias), root) + "\r\n" + targetPath + "\r\n");

    // The line is written once, however often the install runs.
    installFactoryPresets (root);
    // Trimmed and split into lines, the list still holds two entries after a second install.
    EXPECT_EQ (juce::StringArray::fromLines (RemovalList::fileOf (root).loadFileAsString().trim()).size(), 2);
}

TEST_F (FactoryInstall, AFailedWriteIsReportedAndChangesNothingElse)
{
    const auto root = presetRoot();
    const auto& blocked = factoryBank()[10];
    // A folder where the file should be: the rename onto it fails.
    factoryFile (root, blocked).createDirectory();
    factoryFile (root, blocked).getChildFile ("keep").create();
    // A file where a category folder should be.
    const auto& otherCategory = factoryBank()[0];
    // A plain file at row 0's category path blocks that folder, and its text must survive
    // untouched.
    root.getChildFile (otherCategory.category).replaceWithText ("mine");

    const auto report = installFactoryPresets (root);
    // At least two failures are expected: the blocked file, and the row that belongs under the
    // blocked category.
    EXPECT_GE (report.failures, 2);
    EXPECT_FALSE (report.succeeded());
    EXPECT_TRUE (factoryFile (root, blocked).getChildFile ("keep").existsAsFile());
    EXPECT_EQ (root.getChildFile (otherCategory.category).loadFileAsString(), "mine");
    // No temporary file is left behind.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
        EXPECT_FALSE (entry.getFile().getFileName().endsWith (".part")) << entry.getFile().getFullPathName();
}
