// A preset root with a chain of folders a thousand deep below it (sync tools and careless copies
// leave such trees): the signature walk costs one resolved step an entry and ends at its limit.
#include "presets/PresetDiskSupport.h"
#include "presets/PresetTree.h"
#include "support/FolderChain.h"

#include <filesystem>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

using DeepPresetTree = CleanPresetTree;

TEST_F (DeepPresetTree, CostsAStepAnEntryDownToTheDepthLimit)
{
    const auto root = presetRoot();
    const auto deep = root.getChildFile ("DEEP");
    ASSERT_TRUE (deep.createDirectory().wasOk());
    ASSERT_TRUE (makeFolderChain (deep, 999));
    // The folder at a level below the root: "DEEP" at level 1, then the folders "d".
    const auto folderAt = [&] (int level)
    {
        auto folder = deep;
        for (int i = 1; i < level; ++i)
            folder = folder.getChildFile ("d");
        return folder;
    };
    ASSERT_TRUE (folderAt (1000).isDirectory());
    const auto counted = folderAt (presetTreeDepthLimit - 1).getChildFile ("counted.wembrix");
    const auto unseen = folderAt (presetTreeDepthLimit).getChildFile ("unseen.wembrix");
    ASSERT_TRUE (counted.replaceWithText ("1") && unseen.replaceWithText ("1"));

    const auto rootPath = pathOf (root);
    const auto rootSteps = (juce::int64) std::distance (rootPath.begin(), rootPath.end());
    juce::int64 steps = 0;
    juce::int64 signature = 0;
    {
        const ScopedResolutionCount resolved;
        signature = presetFolderSignature (root);
        steps = resolved.steps;
    }
    // The root resolved once, and the entries down to the limit.
    EXPECT_LE (steps, rootSteps + 2 * (presetTreeDepthLimit + 1));

    // Content changes leave the folders' times alone: only the file's own entry can show them.
    ASSERT_TRUE (unseen.appendText ("23"));
    EXPECT_EQ (presetFolderSignature (root), signature);
    ASSERT_TRUE (counted.appendText ("23"));
    EXPECT_NE (presetFolderSignature (root), signature);

    counted.deleteFile();
    unseen.deleteFile();
    removeFolderChain (deep);
}
