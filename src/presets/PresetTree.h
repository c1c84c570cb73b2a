// Walking the preset root: its change signature and the sorted listings of folders and preset
// files. Links are followed only where they lead to a place inside the root, and every folder is
// entered once, so a link cycle ends the walk instead of looping.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Wembrix::Hushwarden
{
// The signature looks no deeper below the root than this many levels: the list shows two, and a
// tree thousands of folders deep (a careless copy, a sync tool) must not hold up the editor.
inline constexpr int presetTreeDepthLimit = 32;

// Change signature of a preset root (wrap-around arithmetic): the root's modification time in ms,
// plus 1000003 x the number of entries below it, plus each entry's modification time in ms and 31
// x its size (folders count 0). Any file written, moved, touched or removed below the root, up to
// presetTreeDepthLimit levels down, changes it.
juce::int64 presetFolderSignature (const juce::File& root);

// The signature of the HUSHWARDEN preset root.
juce::int64 presetFolderSignature();

// The sub-folders directly inside `folder` (which lies in `root`), sorted by full path ignoring
// letter case.
std::vector<juce::File> presetSubFolders (const juce::File& folder, const juce::File& root);

// The files directly inside `folder` whose names end in ".wembrix" (letter case as written),
// sorted the same way.
std::vector<juce::File> presetFilesIn (const juce::File& folder, const juce::File& root);

// Whether the file, links resolved, lies inside the root (false when it cannot be resolved).
bool liesInsideRoot (const juce::File& file, const juce::File& root);

// For tests: while one lives, counts the path parts that the walks and listings of this thread
// look at for a link (a whole path resolved counts each of its parts).
class ScopedResolutionCount
{
public:
    ScopedResolutionCount();
    ~ScopedResolutionCount();
    ScopedResolutionCount (const ScopedResolutionCount&) = delete;
    ScopedResolutionCount& operator= (const ScopedResolutionCount&) = delete;

    juce::int64 steps = 0;

private:
    juce::int64* previous;
};
}  // namespace Wembrix::Hushwarden
