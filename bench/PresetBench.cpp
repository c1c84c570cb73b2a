// The cost of the preset tree on the message thread: the factory install on an empty root and on
// a current one, the signature walk behind the bank stamp, a list rebuild with a cold and a warm
// notes cache, and both beside a chain of folders thousands deep. Runs in the bench's own home.
#include "BenchHome.h"
#include "BenchSupport.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetNotes.h"
#include "presets/PresetTree.h"
#include "shell/HushwardenProcessor.h"
#include "support/FolderChain.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using namespace Wembrix::Hushwarden;
using Wembrix::Testing::makeFolderChain;
using Wembrix::Testing::removeFolderChain;

// The preset root, which the benches delete and rewrite: inside the home the binary's main made
// (JUCE reads the configuration folder from HOME). Should it lie anywhere else, the bench stops
// rather than touch the user's real presets (an empty file: the bench returns at once).
juce::File benchRoot (benchmark::State& state)
{
    auto root = presetFolder (Wembrix::DSP::FxRack::HUSHWARDEN);
    if (root.isAChildOf (juce::File (Wembrix::Bench::temporaryHome())))
        return root;
    state.SkipWithError (("the preset root " + root.getFullPathName() + " is not in the bench's home").toRawUTF8());
    return {};
}

void BM_InstallOnEmptyRoot (benchmark::State& state)
{
    const auto root = benchRoot (state);
    if (root == juce::File())
        return;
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
    const auto root = benchRoot (state);
    if (root == juce::File())
        return;
    installFactoryPresets (root);
    for (auto _ : state)
        benchmark::DoNotOptimize (installFactoryPresets (root));
}
BENCHMARK (BM_InstallOnCurrentRoot)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_SignatureOfInstalledRoot (benchmark::State& state)
{
    const auto root = benchRoot (state);
    if (root == juce::File())
        return;
    installFactoryPresets (root);
    for (auto _ : state)
        benchmark::DoNotOptimize (presetFolderSignature (root));
}
BENCHMARK (BM_SignatureOfInstalledRoot)->Unit (benchmark::kMicrosecond);

void BM_ListRebuild (benchmark::State& state)
{
    const bool warm = state.range (0) != 0;
    const auto root = benchRoot (state);
    if (root == juce::File())
        return;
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

// The list rebuild (what opening the browser costs once the tree changed) and the editor's
// start-up check on a fresh library, with the chain of the given depth in a folder of the root.
void BM_DeepTree (benchmark::State& state)
{
    const auto depth = (int) state.range (0);
    const bool startupCheck = state.range (1) != 0;
    const auto root = benchRoot (state);
    if (root == juce::File())
        return;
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
