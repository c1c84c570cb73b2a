// The cost of the preset tree on the message thread: the factory install on an empty root and on
// a current one, the signature walk behind the bank stamp, and a list rebuild with a cold and a
// warm notes cache. Runs in a temporary configuration folder of its own.
#include "presets/FactoryInstall.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetNotes.h"
#include "presets/PresetTree.h"
#include "shell/HushwardenProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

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
}  // namespace
