// The preset root's signature walk and its folder and file listings.
#include "presets/PresetTree.h"

#include "presets/PresetFiles.h"
#include "shell/FxRack.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace Wembrix::Hushwarden
{
namespace
{
namespace fs = std::filesystem;

thread_local juce::int64* resolvedSteps = nullptr;

void countSteps (juce::int64 steps)
{
    if (resolvedSteps != nullptr)
        *resolvedSteps += steps;
}

bool within (const fs::path& inner, const fs::path& outer)
{
    return std::mismatch (outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Resolving a whole path looks at each of its parts for a link.
std::optional<fs::path> realPath (const fs::path& path)
{
    countSteps (std::distance (path.begin(), path.end()));
    std::error_code error;
    auto real = fs::canonical (path, error);
    if (error)
        return std::nullopt;
    return real;
}

// The resolved path of a folder's entry, from the folder's resolved path: a plain entry only adds
// its name, so that a walk costs one step an entry however deep it goes; a link is resolved whole.
std::optional<fs::path> realChild (const fs::path& realFolder, const fs::directory_entry& entry)
{
    std::error_code error;
    const bool link = entry.is_symlink (error);
    if (error)
        return std::nullopt;
    const auto path = realFolder / entry.path().filename();
    if (link)
        return realPath (path);
    countSteps (1);
    return path;
}

// The entries directly inside a folder (listed through its path as given, whose resolved path is
// realFolder) that resolve to a place inside the root, with their resolved paths.
template <typename Visit>
void forEachChildInside (const fs::path& folder, const fs::path& realFolder, const fs::path& realRoot, Visit&& visit)
{
    std::error_code error;
    fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, error);
    for (; ! error && it != fs::directory_iterator(); it.increment (error))
    {
        const auto real = realChild (realFolder, *it);
        if (real.has_value() && within (*real, realRoot))
            visit (it->path(), *real);
    }
}

std::vector<juce::File> sortedIgnoringCase (std::vector<juce::File> files)
{
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

template <typename Keep>
std::vector<juce::File> childrenInside (const juce::File& folder, const juce::File& root, Keep&& keep)
{
    std::vector<juce::File> found;
    const auto realRoot = realPath (pathOf (root));
    const auto realFolder = realPath (pathOf (folder));
    if (! realRoot.has_value() || ! realFolder.has_value())
        return found;
    forEachChildInside (pathOf (folder), *realFolder, *realRoot,
                        [&] (const fs::path& path, const fs::path& real)
                        {
                            if (keep (path, real))
                                found.push_back (fileAt (path));
                        });
    return sortedIgnoringCase (std::move (found));
}

juce::uint64 modifiedMs (const juce::File& file) { return (juce::uint64) modificationMs (file); }
}  // namespace

juce::int64 presetFolderSignature (const juce::File& root)
{
    juce::uint64 sum = modifiedMs (root);
    const auto realRoot = realPath (pathOf (root));
    if (! realRoot.has_value())
        return (juce::int64) sum;

    // Level by level, each resolved folder entered once, and none at the depth limit opened: deep
    // trees and link cycles both end, and a folder that a link also reaches counts at its
    // shallowest level.
    juce::uint64 count = 0, entries = 0;
    std::set<fs::path> entered { *realRoot };
    std::vector<fs::path> level { *realRoot }, below;
    for (int depth = 1; ! level.empty(); ++depth)
    {
        for (const auto& folder : level)
            forEachChildInside (folder, folder, *realRoot,
                                [&] (const fs::path& path, const fs::path& real)
                                {
                                    std::error_code error;
                                    const bool isFolder = fs::is_directory (real, error);
                                    const auto file = fileAt (path);
                                    ++count;
                                    entries +=
                                        modifiedMs (file) + 31u * (isFolder ? 0u : (juce::uint64) file.getSize());
                                    if (isFolder && depth < presetTreeDepthLimit && entered.insert (real).second)
                                        below.push_back (real);
                                });
        level.swap (below);
        below.clear();
    }
    return (juce::int64) (sum + 1000003u * count + entries);
}

juce::int64 presetFolderSignature() { return presetFolderSignature (presetFolder (DSP::FxRack::HUSHWARDEN)); }

std::vector<juce::File> presetSubFolders (const juce::File& folder, const juce::File& root)
{
    return childrenInside (folder, root,
                           [] (const fs::path&, const fs::path& real)
                           {
                               std::error_code error;
                               return fs::is_directory (real, error);
                           });
}

std::vector<juce::File> presetFilesIn (const juce::File& folder, const juce::File& root)
{
    return childrenInside (folder, root,
                           [] (const fs::path& path, const fs::path& real)
                           {
                               std::error_code error;
                               return fs::is_regular_file (real, error)
                                   && fileAt (path).getFileName().endsWith (presetExtension);
                           });
}

bool liesInsideRoot (const juce::File& file, const juce::File& root)
{
    const auto realRoot = realPath (pathOf (root));
    const auto real = realPath (pathOf (file));
    return realRoot.has_value() && real.has_value() && within (*real, *realRoot);
}

ScopedResolutionCount::ScopedResolutionCount() : previous (resolvedSteps) { resolvedSteps = &steps; }

ScopedResolutionCount::~ScopedResolutionCount() { resolvedSteps = previous; }
}  // namespace Wembrix::Hushwarden
