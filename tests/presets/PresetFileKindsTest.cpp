// Preset, notes, stamp and removal-list files that are not regular files (a FIFO nobody writes to,
// a link to /dev/zero, a folder): every reader returns and reads them as unreadable, so a load
// changes nothing, the stamp is not current, no note comes from them, and the install goes on.
#include "presets/BankStamp.h"
#include "presets/PresetDiskSupport.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetNotes.h"
#include "presets/PresetTree.h"
#include "presets/RemovalList.h"
#include "shell/HushwardenProcessor.h"
#include "support/ProcessorProbe.h"
#include "support/SpecialFiles.h"

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
using PresetFileKinds = CleanPresetTree;
}  // namespace

TEST_F (PresetFileKinds, EveryPresetTreeReaderTakesThemAsUnreadable)
{
    HushwardenProcessor processor;
    for (const auto kind : specialFiles)
    {
        clean();
        const auto root = presetRoot();
        const auto preset = root.getChildFile ("MINE/Odd.wembrix");
        const std::vector<juce::File> files { preset, presetNotesFile(), bankStampFile(), RemovalList::fileOf (root) };
        for (const auto& file : files)
            makeSpecialFile (file, kind);

        const auto before = stateBytesOf (processor);
        PresetLibrary library (processor);
        bool stampCurrent = true, summaryValid = true;
        ASSERT_TRUE (returnsUnaided (files,
                                     [&]
                                     {
                                         stampCurrent = isBankStampCurrent (root, presetFolderSignature (root));
                                         summaryValid = library.presetSummary ({ "MINE", "Odd", preset, {} }).valid;
                                         library.loadPresetFile (preset);
                                         library.ensureFactoryBankStamp();
                                     }))
            << nameOf (kind);
        EXPECT_FALSE (stampCurrent) << nameOf (kind);
        EXPECT_FALSE (summaryValid) << nameOf (kind);
        EXPECT_EQ (stateBytesOf (processor), before) << nameOf (kind);
        EXPECT_TRUE (library.currentPresetDisplayName() == "FRESH START") << nameOf (kind);
        // The install read an empty removal list and wrote the whole bank; the odd file is no entry.
        EXPECT_EQ (library.presetEntries.size(), factoryBank().size()) << nameOf (kind);
        for (const auto& entry : library.presetEntries)
            EXPECT_TRUE (entry.note.isNotEmpty()) << entry.name << ", " << nameOf (kind);
    }
}
