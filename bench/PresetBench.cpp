// The cost of the preset tree on the message thread: the factory install on an empty root and on
// a current one, the signature walk behind the bank stamp, a list rebuild with a cold and a warm
// notes cache, and both beside a chain of folders thousands deep. Runs in a temporary
// configuration folder of its own.
#include "presets/FactoryInstall.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetNotes.h"
#include "presets/PresetTree.h"
#include "shell/HushwardenProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace Wembrix::Hushwarden;

// The first call moves the configuration folder to a fresh temporary one for this process.
juce::File benchRoot()
{
    static const auto config = []
    {
        const auto folder = juce::File::createTempFile ("hushwarden-bench-config");
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    (void) config;
    return presetFolder (Wembrix::DSP::FxRack::HUSHWARDEN);
}

void BM_InstallOnEmptyRoot (benchmark::State& state)
{
    const auto root = benchRoot();
    for (auto _ : state)
    {
        state.PauseTiming();
        root.deleteRecursively();
        root.createDirectory();
        state.ResumeTiming();
        benchmark::DoNotOptimize (installFactoryPresets (root));
    }
}
BENCHMARK (BM_InstallOnEmptyRoot)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_InstallOnCurrentRoot (benchmark::State& state)
{
    const auto root = benchRoot();
    installFactoryPresets (root);
    for (auto _ : state)
        benchmark::DoNotOptimize (installFactoryPresets (root));
}
BENCHMARK (BM_InstallOnCurrentRoot)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_SignatureOfInstalledRoot (benchmark::State& state)
{
    const auto root = benchRoot();
    installFactoryPresets (root);
    for (auto _ : state)
        benchmark::DoNotOptimize (presetFolderSignature (root));
}
BENCHMARK (BM_SignatureOfInstalledRoot)->Unit (benchmark::kMicrosecond);

void BM_ListRebuild (benchmark::State& state)
{
    const bool warm = state.range (0) != 0;
    const auto root = benchRoot();
    installFactoryPresets (root);
    HushwardenProcessor processor;
    PresetLibrary library (processor);
    library.rebuildPresetList();
    for (auto _ : state)
    {
        if (! warm)
        {
            state.PauseTiming();
            resetPresetNotes();
            presetNotesFile().deleteFile();
            state.ResumeTiming();
        }
        library.rebuildPresetList();
    }
    state.counters["parsed per rebuild"] = (double) library.presetFilesParsed / (double) (state.iterations() + 1);
}
BENCHMARK (BM_ListRebuild)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (5);

// A chain of folders named "d", made and removed one level at a time through descriptors, so that
// no path the bench uses grows past the system's limit however deep the chain goes.
void makeFolderChain (const juce::File& parent, int depth)
{
    int fd = ::open (parent.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i)
    {
        ::mkdirat (fd, "d", 0755);
        const int child = ::openat (fd, "d", O_RDONLY | O_DIRECTORY);
        ::close (fd);
        fd = child;
    }
    if (fd >= 0)
        ::close (fd);
}

// Removes the chain: down to its end, then up through "..", one level at a time, with one folder
// open at any time.
void removeFolderChain (const juce::File& parent)
{
    int fd = ::open (parent.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    for (int child; fd >= 0 && (child = ::openat (fd, "d", O_RDONLY | O_DIRECTORY)) >= 0; ++depth)
    {
        ::close (fd);
        fd = child;
    }
    for (; fd >= 0 && depth > 0; --depth)
    {
        const int up = ::openat (fd, "..", O_RDONLY | O_DIRECTORY);
        ::close (fd);
        fd = up;
        if (fd >= 0)
            ::unlinkat (fd, "d", AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close (fd);
}

// The list rebuild (what opening the browser costs once the tree changed) and the editor's
// start-up check on a fresh library, with the chain of the given depth in a folder of the root.
void BM_DeepTree (benchmark::State& state)
{
    const auto depth = (int) state.range (0);
    const bool startupCheck = state.range (1) != 0;
    const auto root = benchRoot();
    installFactoryPresets (root);
    const auto holder = root.getChildFile ("DEEP");
    holder.createDirectory();
    makeFolderChain (holder, depth);
    HushwardenProcessor processor;
    PresetLibrary (processor).ensureFactoryBankStamp();
    for (auto _ : state)
    {
        if (startupCheck)
            PresetLibrary (processor).ensureFactoryBankStamp();
        else
        {
            PresetLibrary library (processor);
            library.rebuildPresetList();
        }
    }
    removeFolderChain (holder);
    holder.deleteRecursively();
}
BENCHMARK (BM_DeepTree)
    ->ArgsProduct ({ { 1000, 3000 }, { 0, 1 } })
    ->ArgNames ({ "depth", "startupCheck" })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
}  // namespace
