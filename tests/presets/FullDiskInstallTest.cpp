// A full disk during the factory install: the files written before it stay whole, the failure is
// reported, no bank stamp is written, and the next install with room repairs what is missing or
// was left cut off.
#include "platform/LocalFileWrite.h"
#include "presets/BankStamp.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetDiskSupport.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTree.h"
#include "shell/HushwardenProcessor.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// Every factory file's bytes after a whole install, by path below the root.
std::map<juce::String, juce::MemoryBlock> wholeInstall (const juce::File& root)
{
    EXPECT_TRUE (installFactoryPresets (root).succeeded());
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& row : factoryBank())
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (factoryFile (root, row).loadFileAsData (bytes)) << row.name;
        files[factoryFile (root, row).getRelativePathFrom (root)] = bytes;
    }
    return files;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

int hiddenPartFiles (const juce::File& root)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
        count += entry.getFile().getFileName().endsWith (".part") ? 1 : 0;
    return count;
}

using FullDiskInstall = CleanPresetTree;
}  // namespace

TEST_F (FullDiskInstall, EarlierFilesStayWholeTheFailureIsToldAndTheNextInstallRepairs)
{
    auto root = presetRoot();
    const auto whole = wholeInstall (root);
    wembrixFolder().deleteRecursively();
    root = presetRoot();

    // Room for the first three files and half of the fourth.
    const auto& bank = factoryBank();
    std::int64_t room = 0;
    for (size_t i = 0; i < 3; ++i)
        room += (std::int64_t) whole.at (factoryFile (root, bank[i]).getRelativePathFrom (root)).getSize();
    room += (std::int64_t) whole.at (factoryFile (root, bank[3]).getRelativePathFrom (root)).getSize() / 2;

    HushwardenProcessor processor;
    {
        const Platform::ScopedWriteLimit full (room);
        PresetLibrary library (processor);
        library.ensureFactoryBankStamp();
        // The notes cache written after the install finds no room either.
        EXPECT_TRUE (library.fileStatus.startsWith ("could not write")) << library.fileStatus;
    }
    EXPECT_FALSE (bankStampFile().exists());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (bytesOf (factoryFile (root, bank[i])), whole.at (factoryFile (root, bank[i]).getRelativePathFrom (root)))
            << bank[i].name;
    for (size_t i = 3; i < bank.size(); ++i)
        EXPECT_FALSE (factoryFile (root, bank[i]).exists()) << bank[i].name;
    EXPECT_EQ (hiddenPartFiles (root), 0);

    // A file an older build left cut off at 4096 bytes, as JUCE's stream wrote it on a full disk.
    const auto cut = factoryFile (root, bank[1]);
    ASSERT_TRUE (cut.replaceWithData (whole.at (cut.getRelativePathFrom (root)).getData(), 4096));

    PresetLibrary next (processor);
    next.ensureFactoryBankStamp();
    EXPECT_TRUE (next.fileStatus.isEmpty()) << next.fileStatus;
    for (const auto& row : bank)
        EXPECT_EQ (bytesOf (factoryFile (root, row)), whole.at (factoryFile (root, row).getRelativePathFrom (root)))
            << row.name;
    EXPECT_TRUE (isBankStampCurrent (root, presetFolderSignature (root)));
}

TEST_F (FullDiskInstall, AStampCutShortIsNeverLeftInPlace)
{
    const auto root = presetRoot();
    ASSERT_TRUE (installFactoryPresets (root).succeeded());
    ASSERT_TRUE (writeBankStamp (root, 1));
    const auto stamp = bytesOf (bankStampFile());
    {
        const Platform::ScopedWriteLimit full (10);
        EXPECT_FALSE (writeBankStamp (root, presetFolderSignature (root)));
    }
    EXPECT_EQ (bytesOf (bankStampFile()), stamp);
    EXPECT_EQ (hiddenPartFiles (bankStampFile().getParentDirectory()), 0);
}
