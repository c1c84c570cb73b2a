// A preset root reached through a symbolic link (a linked home or config folder, as sync tools and
// network homes make, or a linked root): the browser lists the real folder, the change signature
// follows it, and links inside it count only where they lead into the real root.
#include "presets/BankStamp.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetDiskSupport.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTree.h"
#include "shell/HushwardenProcessor.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace fs = std::filesystem;

namespace
{
// The folder on the way to the preset root that is a link to a real folder elsewhere.
enum class LinkAt
{
    home,
    config,
    root
};

const char* linkName (LinkAt where)
{
    switch (where)
    {
        case LinkAt::home: return "Home";
        case LinkAt::config: return "Config";
        case LinkAt::root: return "Root";
    }
    return "Unknown";
}

void PrintTo (LinkAt where, std::ostream* out) { *out << linkName (where); }

std::set<juce::String> listed (const PresetLibrary& library)
{
    std::set<juce::String> names;
    for (const auto& entry : library.presetEntries)
        names.insert (entry.category + ":" + entry.name);
    return names;
}

// Each case gets a fresh HOME (and config folder) of its own with the link at one level, and the
// real folders under "away" beside it.
class LinkedPresetRoot : public testing::TestWithParam<LinkAt>
{
protected:
    void SetUp() override
    {
        previousHome = environmentValue ("HOME");
        previousConfig = environmentValue ("XDG_CONFIG_HOME");
        base = juce::File (makeTemporaryFolder ("hushwarden-linked-"));
        ASSERT_TRUE (base.isDirectory());
        const auto away = fileAt (fs::canonical (pathOf (base))).getChildFile ("away");
        const auto home = base.getChildFile ("home");
        const auto presets = juce::String (".config/WEMBRIX/Presets/HUSHWARDEN");
        switch (GetParam())
        {
            case LinkAt::home:
                link (away.getChildFile ("home"), home);
                realRoot = away.getChildFile ("home").getChildFile (presets);
                break;
            case LinkAt::config:
                link (away.getChildFile ("config"), home.getChildFile (".config"));
                realRoot =
                    away.getChildFile ("config").getChildFile (presets.fromFirstOccurrenceOf ("/", false, false));
                break;
            case LinkAt::root:
                link (away.getChildFile ("HUSHWARDEN"), home.getChildFile (presets));
                realRoot = away.getChildFile ("HUSHWARDEN");
                break;
        }
        setEnvironmentVariable ("HOME", home.getFullPathName().toRawUTF8());
        setEnvironmentVariable ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8());
        resetPresetNotes();

        root = presetFolder (DSP::FxRack::HUSHWARDEN);
        ASSERT_EQ (root, home.getChildFile (presets));
        ASSERT_TRUE (realRoot.isDirectory());
        ASSERT_EQ (fileAt (fs::canonical (pathOf (root))), realRoot);
        processor = std::make_unique<HushwardenProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        setEnvironmentVariable ("HOME", previousHome.c_str());
        setEnvironmentVariable ("XDG_CONFIG_HOME", previousConfig.c_str());
        resetPresetNotes();
        base.deleteRecursively (false);
    }

    static std::string environmentValue (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? value : "";
    }

    static void link (const juce::File& target, const juce::File& at)
    {
        ASSERT_TRUE (target.createDirectory().wasOk());
        ASSERT_TRUE (at.getParentDirectory().createDirectory().wasOk());
        fs::create_directory_symlink (pathOf (target), pathOf (at));
    }

    std::string previousHome, previousConfig;
    juce::File base;
    juce::File root;  // the preset root as the program names it, through the link
    juce::File realRoot;  // the folder the link leads to
    std::unique_ptr<HushwardenProcessor> processor;
};
}  // namespace

TEST_P (LinkedPresetRoot, TheBrowserListsTheRealFolderAndSeesEveryChangeInIt)
{
    // Left before the first editor: a factory file cut short, and a preset of the user's own.
    const auto& fresh = bankRow (freshStartName);
    const auto cut = factoryFile (root, fresh);
    ASSERT_TRUE (cut.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (cut.replaceWithText ("{\"unit\": \"HUSH"));
    ASSERT_TRUE (root.getChildFile ("Mine.wembrix").replaceWithText ("{}"));

    PresetLibrary library (*processor);
    PresetBrowser browser (library);
    browser.openBrowser();

    std::set<juce::String> expected { "USER:Mine" };
    for (const auto& row : factoryBank())
        expected.insert (juce::String::fromUTF8 (row.category).toUpperCase() + ":" + juce::String::fromUTF8 (row.name));
    EXPECT_EQ (listed (library), expected);
    EXPECT_EQ (library.presetEntries.size(), expected.size());
    // The install wrote into the real folder, saw the cut file as its own and repaired it.
    EXPECT_TRUE (factoryFile (realRoot, factoryBank()[1]).existsAsFile());
    EXPECT_TRUE (readJsonFile (factoryFile (realRoot, fresh)).has_value());
    EXPECT_TRUE (isBankStampCurrent (root, presetFolderSignature()));
    EXPECT_TRUE (library.fileStatus.isEmpty()) << library.fileStatus;

    const auto category = juce::String::fromUTF8 (fresh.category).toUpperCase();
    const auto folder = root.getChildFile (fresh.category);
    struct Change
    {
        const char* what;
        std::function<void()> make;
        juce::String shows, goes;
    };
    const Change changes[] = {
        { "added in the real folder",
          [&] { realRoot.getChildFile (fresh.category).getChildFile ("Added.wembrix").replaceWithText ("{}"); },
          category + ":Added",
          {} },
        { "renamed through the link",
          [&] { folder.getChildFile ("Added.wembrix").moveFileTo (folder.getChildFile ("Renamed.wembrix")); },
          category + ":Renamed", category + ":Added" },
        { "removed through the link",
          [&] { folder.getChildFile ("Renamed.wembrix").deleteFile(); },
          {},
          category + ":Renamed" },
        { "renamed in the root",
          [&] { root.getChildFile ("Mine.wembrix").moveFileTo (root.getChildFile ("Ours.wembrix")); }, "USER:Ours",
          "USER:Mine" },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        // A rename changes no count, time or size of a file, only its folder's time, which ticks
        // with a coarse clock: set the folders far back so that the change shows.
        for (const auto& changed : { root, folder })
            ASSERT_TRUE (changed.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0)));
        browser.openBrowser();
        ASSERT_TRUE (writeBankStamp (root, presetFolderSignature()));
        const int generation = library.presetListGeneration;

        change.make();
        EXPECT_FALSE (isBankStampCurrent (root, presetFolderSignature()));
        browser.openBrowser();
        EXPECT_EQ (library.presetListGeneration, generation + 1);
        const auto now = listed (library);
        if (change.shows.isNotEmpty())
        {
            EXPECT_EQ (now.count (change.shows), 1u);
        }
        if (change.goes.isNotEmpty())
        {
            EXPECT_EQ (now.count (change.goes), 0u);
        }
    }
}

TEST_P (LinkedPresetRoot, LinksInsideCountOnlyWhereTheyLeadIntoTheRealRoot)
{
    // Outside the real root: a folder beside it whose name begins with the root's, and a folder
    // beside the root's path as the program names it.
    const auto beside = realRoot.getSiblingFile (realRoot.getFileName() + "-old");
    ASSERT_TRUE (beside.getChildFile ("far.wembrix").create().wasOk());
    const auto besideName = root.getSiblingFile ("ELSEWHERE");
    ASSERT_TRUE (besideName.getChildFile ("near.wembrix").create().wasOk());

    ASSERT_TRUE (root.getChildFile ("A/one.wembrix").create().wasOk());
    ASSERT_TRUE (root.getChildFile ("A/B/two.wembrix").create().wasOk());
    const auto at = [&] (const char* path) { return pathOf (root.getChildFile (path)); };
    // A cycle back to the root through the outer link. One alone, so that a walk which enters a
    // folder more than once still ends at the depth limit and shows in the count of its steps.
    fs::create_directory_symlink (pathOf (root), at ("A/loop"));
    // Into the root: a folder shown as a category of its own, and a file.
    fs::create_directory_symlink (pathOf (root.getChildFile ("A/B")), at ("SHORT"));
    fs::create_symlink (pathOf (realRoot.getChildFile ("A/B/two.wembrix")), at ("A/also.wembrix"));
    // Out of the root: beside it, beside its name, the folder holding it, a file far away.
    fs::create_directory_symlink (pathOf (beside), at ("OLD"));
    fs::create_directory_symlink (pathOf (besideName), at ("NEAR"));
    fs::create_directory_symlink (pathOf (realRoot.getParentDirectory()), at ("UP"));
    fs::create_symlink (pathOf (beside.getChildFile ("far.wembrix")), at ("A/far.wembrix"));

    PresetLibrary library (*processor);
    library.rebuildPresetList();
    // A listing that follows the links out would find cycles there too: stop before the walk.
    ASSERT_EQ (listed (library), (std::set<juce::String> { "A:also", "A:one", "SHORT:two" }));
    ASSERT_EQ (library.presetCategories, juce::StringArray ({ "ALL", "A", "SHORT" }));

    // The walk sees the tree it sees through the real path, and resolves each entry at most once.
    juce::int64 entries = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (realRoot, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        juce::ignoreUnused (entry);
        ++entries;
    }
    const auto parts = [] (const juce::File& file)
    {
        const auto path = pathOf (file);
        return (juce::int64) std::distance (path.begin(), path.end());
    };
    juce::int64 steps = 0;
    juce::int64 signature = 0;
    {
        const ScopedResolutionCount resolved;
        signature = presetFolderSignature();
        steps = resolved.steps;
    }
    EXPECT_EQ (signature, presetFolderSignature (realRoot));
    EXPECT_LE (steps, parts (root) + entries * (parts (realRoot) + 2)) << entries << " entries";

    // Changes past the links out of the root do not show.
    ASSERT_TRUE (beside.getChildFile ("far.wembrix").replaceWithText ("changed far away"));
    ASSERT_TRUE (beside.getChildFile ("new.wembrix").create().wasOk());
    ASSERT_TRUE (besideName.getChildFile ("new.wembrix").create().wasOk());
    ASSERT_TRUE (realRoot.getSiblingFile ("new.wembrix").create().wasOk());
    EXPECT_EQ (presetFolderSignature(), signature);

    // A change reached through the link into the root shows, and is listed under it.
    ASSERT_TRUE (root.getChildFile ("SHORT/three.wembrix").create().wasOk());
    EXPECT_NE (presetFolderSignature(), signature);
    library.rebuildPresetList();
    EXPECT_EQ (listed (library), (std::set<juce::String> { "A:also", "A:one", "SHORT:three", "SHORT:two" }));
}

INSTANTIATE_TEST_SUITE_P (Link, LinkedPresetRoot, testing::Values (LinkAt::home, LinkAt::config, LinkAt::root),
                          [] (const testing::TestParamInfo<LinkAt>& info)
                          { return std::string (linkName (info.param)); });
