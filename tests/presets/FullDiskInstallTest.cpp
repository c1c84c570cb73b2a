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

#include <csignal>
#include <sys/resource.h>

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
        EXPECT_EQ (bytesOf (factoryFile (root, bank[i])),
                   whole.at (factoryFile (root, bank[i]).getRelativePathFrom (root)))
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

// The kernel's own short write: with a file size limit between the factory files' sizes, as on a
// disk with room for the small files only, the larger ones are not written at all, and though the
// small bank stamp would fit, it is not written after a failed install.
TEST_F (FullDiskInstall, ALimitBetweenTheFileSizesWritesOnlyWholeFilesAndNoStamp)
{
    auto root = presetRoot();
    const auto whole = wholeInstall (root);
    wembrixFolder().deleteRecursively();
    root = presetRoot();
    std::vector<size_t> sizes;
    for (const auto& [path, bytes] : whole)
        sizes.push_back (bytes.getSize());
    std::sort (sizes.begin(), sizes.end());
    const auto limit = sizes[sizes.size() / 2];

    HushwardenProcessor processor;
    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = limit;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    juce::String status;
    {
        PresetLibrary library (processor);
        library.ensureFactoryBankStamp();
        status = library.fileStatus;
    }
    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_TRUE (status.startsWith ("could not write")) << status;
    EXPECT_FALSE (bankStampFile().exists());
    int written = 0;
    for (const auto& [path, bytes] : whole)
    {
        const auto file = root.getChildFile (path);
        if (bytes.getSize() <= limit)
            EXPECT_EQ (bytesOf (file), bytes) << path;
        else
            EXPECT_FALSE (file.exists()) << path;
        written += file.exists() ? 1 : 0;
    }
    EXPECT_GT (written, 0);
    EXPECT_LT (written, (int) whole.size());
    EXPECT_EQ (hiddenPartFiles (root), 0);

    PresetLibrary next (processor);
    next.ensureFactoryBankStamp();
    EXPECT_TRUE (next.fileStatus.isEmpty()) << next.fileStatus;
    for (const auto& [path, bytes] : whole)
        EXPECT_EQ (bytesOf (root.getChildFile (path)), bytes) << path;
    EXPECT_TRUE (isBankStampCurrent (root, presetFolderSignature (root)));
}
