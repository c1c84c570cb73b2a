// The preset tree's file operations: bounded reads, writes that replace a file only when whole,
// appended lines, and the root's change signature with its link rules.
#include "presets/PresetDiskSupport.h"
#include "presets/PresetTree.h"
#include "presets/RemovalList.h"
#include "shell/StateText.h"

#include <filesystem>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace fs = std::filesystem;

using PresetFiles = CleanPresetTree;

TEST_F (PresetFiles, PresetFolderIsMadeUnderTheConfigHome)
{
    const auto root = presetFolder (DSP::FxRack::HUSHWARDEN);
    EXPECT_TRUE (root.isDirectory());
#if JUCE_WINDOWS
    // The user's roaming application-data folder, which the system names in APPDATA.
    const auto config = juce::String (std::getenv ("APPDATA"));
    EXPECT_EQ (root.getFullPathName(), config + "\\WEMBRIX\\Presets\\HUSHWARDEN");
#else
    const auto config = juce::String (std::getenv ("XDG_CONFIG_HOME"));
    EXPECT_EQ (root.getFullPathName(), config + "/WEMBRIX/Presets/HUSHWARDEN");
#endif
}

// The limit is DSP::maxStateBytes inclusive: a file exactly that long reads whole, and one byte
// more gives no value and empty text. resize_file makes these sizes without writing the bytes, so
// the check rests on the file's size.
TEST_F (PresetFiles, ReadsAreBoundedBeforeAnythingIsRead)
{
    const auto root = presetRoot();
    const auto atLimit = root.getChildFile ("limit.wembrix");
    atLimit.create();
    fs::resize_file (pathOf (atLimit), DSP::maxStateBytes);
    EXPECT_EQ (readBoundedFile (atLimit)->getSize(), DSP::maxStateBytes);
    fs::resize_file (pathOf (atLimit), DSP::maxStateBytes + 1);
    EXPECT_FALSE (readBoundedFile (atLimit).has_value());
    EXPECT_TRUE (readBoundedText (atLimit).isEmpty());

    // A missing path and a folder both give no value rather than an error.
    EXPECT_FALSE (readBoundedFile (root.getChildFile ("missing")).has_value());
    EXPECT_FALSE (readBoundedFile (root).has_value());
    const auto deep = root.getChildFile ("deep.wembrix");
    // Forty nested arrays are valid JSON, yet readJsonFile refuses them, so its nesting limit lies
    // below this depth.
    deep.replaceWithText (juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40));
    EXPECT_FALSE (readJsonFile (deep).has_value());
    // Preset text goes through the strict gate: JUCE's lenient single quotes are refused.
    deep.replaceWithText ("{'unit': 'HUSHWARDEN'}");
    EXPECT_FALSE (readJsonFile (deep).has_value());
    // The same object with double quotes passes, so the two refusals above came from depth and
    // quote style, not from the file.
    deep.replaceWithText ("{\"unit\": \"HUSHWARDEN\"}");
    EXPECT_TRUE (readJsonFile (deep).has_value());
}

TEST_F (PresetFiles, WritesReplaceWholeOrNotAtAll)
{
    const auto root = presetRoot();
    const auto file = root.getChildFile ("a.wembrix");
    // writeTextFile writes every line end as \r\n: the lone \n is widened, the existing \r\n is
    // kept, and the trailing lone \r becomes \r\n.
    ASSERT_TRUE (writeTextFile (file, "{\n  \"x\": 1\r\n}\r"));
    EXPECT_EQ (file.loadFileAsString(), "{\r\n  \"x\": 1\r\n}\r\n");
    // A second write replaces the whole content and does not append.
    ASSERT_TRUE (writeTextFile (file, "second"));
    EXPECT_EQ (file.loadFileAsString(), "second");

    // A folder in the way, and a folder that does not exist: false, and nothing left behind.
    const auto blocked = root.getChildFile ("blocked.wembrix");
    // A folder with a child stands where the file should go; the write must fail and leave that
    // child where it was.
    blocked.getChildFile ("inside").create();
    EXPECT_FALSE (writeTextFile (blocked, "text"));
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    // Missing parent folders are not made, so this write fails too.
    EXPECT_FALSE (writeTextFile (root.getChildFile ("no/such/folder.wembrix"), "text"));
    // Neither failure leaves a .part file. The only visible file in the root is a.wembrix, since
    // blocked.wembrix is a folder and findFiles skips it.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles, "*.part"), 0);
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST_F (PresetFiles, AppendedLinesNeverMerge)
{
    const auto root = presetRoot();
    const auto list = RemovalList::fileOf (root);
    list.replaceWithText ("BASS/a.wembrix");  // edited by hand, no line end
    // appendLine first ends a last line that has no line end, so the hand-written entry and the
    // new one stay two lines, and each appended line ends in \r\n.
    ASSERT_TRUE (appendLine (list, "BASS/b.wembrix"));
    ASSERT_TRUE (appendLine (list, "BASS/c.wembrix"));
    EXPECT_EQ (list.loadFileAsString(), "BASS/a.wembrix\r\nBASS/b.wembrix\r\nBASS/c.wembrix\r\n");

    // Matching is exact: letter case counts and the .wembrix extension must be there.
    RemovalList removals (root);
    EXPECT_TRUE (removals.contains ("BASS/b.wembrix"));
    EXPECT_FALSE (removals.contains ("bass/b.wembrix"));
    EXPECT_FALSE (removals.contains ("BASS/b"));

    // With a folder in the list's place, appendLine returns false.
    list.deleteFile();
    list.createDirectory();
    EXPECT_FALSE (appendLine (list, "x"));
}

TEST_F (PresetFiles, SignatureFollowsEveryChangeBelowTheRoot)
{
    const auto root = presetRoot();
    // The file is made, then given content; two signatures taken with no change between them must
    // be equal.
    root.getChildFile ("A/one.wembrix").create();
    root.getChildFile ("A/one.wembrix").replaceWithText ("1");
    auto last = presetFolderSignature (root);
    EXPECT_EQ (presetFolderSignature (root), last);

    // Each change touches one thing the signature must cover: file size, a hidden file, the
    // modification time alone, a rename, a delete, and a new nested empty folder.
    const std::function<void()> changes[] = {
        [&] { root.getChildFile ("A/one.wembrix").replaceWithText ("12"); },
        [&] { root.getChildFile ("A/.hidden").replaceWithText ("h"); },
        [&] { root.getChildFile ("A/one.wembrix").setLastModificationTime (juce::Time (2003, 1, 1, 0, 0)); },
        [&] { root.getChildFile ("A/one.wembrix").moveFileTo (root.getChildFile ("A/two.wembrix")); },
        [&] { root.getChildFile ("A/two.wembrix").deleteFile(); },
        [&] { root.getChildFile ("B/C/D").createDirectory(); },
    };
    // Each signature is compared with the one just before it, so a change the signature misses
    // fails under its own index.
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        // Folder times tick with the kernel's coarse clock: let it move on between changes.
        juce::Thread::sleep (30);
        changes[i]();
        const auto now = presetFolderSignature (root);
        EXPECT_NE (now, last) << "change " << i;
        last = now;
    }
}

TEST_F (PresetFiles, LinksCountOnlyInsideTheRootAndCyclesEnd)
{
    const auto root = presetRoot();
    const auto outside = wembrixFolder().getChildFile ("elsewhere");
    outside.getChildFile ("far.wembrix").create();
    root.getChildFile ("A/one.wembrix").create();

    // Two cycles: A/loop points back at the root and A/self at A itself. The signature must still
    // return a value rather than recurse without end.
    fs::create_directory_symlink (pathOf (root), pathOf (root.getChildFile ("A/loop")));
    fs::create_directory_symlink (pathOf (root.getChildFile ("A")), pathOf (root.getChildFile ("A/self")));
    EXPECT_NE (presetFolderSignature (root), 0);

    // Changes outside the root never show through a link; the listing skips the link too.
    fs::create_directory_symlink (pathOf (outside), pathOf (root.getChildFile ("OUT")));
    fs::create_symlink (pathOf (outside.getChildFile ("far.wembrix")), pathOf (root.getChildFile ("A/far.wembrix")));
    // Taken with both outside links in place; writing and adding files outside leaves it equal, so
    // the signature does not follow links that lead out of the root.
    const auto withLinks = presetFolderSignature (root);
    outside.getChildFile ("far.wembrix").replaceWithText ("changed far away");
    outside.getChildFile ("new.wembrix").create();
    EXPECT_EQ (presetFolderSignature (root), withLinks);

    // The root's only real child folder is A, because OUT leads outside. In A, only one.wembrix is
    // listed: far.wembrix, loop and self are all links.
    const auto folders = presetSubFolders (root, root);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].getFileName(), "A");
    const auto files = presetFilesIn (root.getChildFile ("A"), root);
    ASSERT_EQ (files.size(), 1u);
    EXPECT_EQ (files[0].getFileName(), "one.wembrix");
    // liesInsideRoot judges a link by its target: A/loop points at the root itself, which counts
    // as inside, while far.wembrix points outside.
    EXPECT_TRUE (liesInsideRoot (root.getChildFile ("A/loop"), root));
    EXPECT_FALSE (liesInsideRoot (root.getChildFile ("A/far.wembrix"), root));
}
