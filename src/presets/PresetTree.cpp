// The preset root's signature walk and its folder and file listings.
#include "presets/PresetTree.h"

#include "presets/PresetFiles.h"
#include "shell/FxRack.h"

#include <algorithm>
#include <set>

namespace Wembrix::Hushwarden
{
namespace
{
namespace fs = std::filesystem;

bool within (const fs::path& inner, const fs::path& outer)
{
    return std::mismatch (outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

std::optional<fs::path> realPath (const fs::path& path)
{
    std::error_code error;
    auto real = fs::canonical (path, error);
    if (error)
        return std::nullopt;
    return real;
}

// The entries directly inside a folder that resolve to a place inside the root, with their
// resolved paths.
template <typename Visit>
void forEachChildInside (const fs::path& folder, const fs::path& realRoot, Visit&& visit)
{
    std::error_code error;
    fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, error);
    for (; ! error && it != fs::directory_iterator(); it.increment (error))
    {
        const auto real = realPath (it->path());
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
    if (! realRoot.has_value())
        return found;
    forEachChildInside (pathOf (folder), *realRoot,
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

    // Iterative, and each real folder entered once: deep trees and link cycles both end.
    juce::uint64 count = 0, entries = 0;
    std::set<fs::path> entered { *realRoot };
    std::vector<fs::path> pending { *realRoot };
    while (! pending.empty())
    {
        const auto folder = pending.back();
        pending.pop_back();
        forEachChildInside (folder, *realRoot,
                            [&] (const fs::path& path, const fs::path& real)
                            {
                                std::error_code error;
                                const bool isFolder = fs::is_directory (real, error);
                                const auto file = fileAt (path);
                                ++count;
                                entries += modifiedMs (file) + 31u * (isFolder ? 0u : (juce::uint64) file.getSize());
                                if (isFolder && entered.insert (real).second)
                                    pending.push_back (real);
                            });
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
}  // namespace Wembrix::Hushwarden
