// The factory install: migrates the files of renamed and withdrawn presets, then writes or
// refreshes one file per factory row, never overwriting a file the user changed. Message thread;
// the renditions run on racks of their own.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::Hushwarden
{
struct InstallReport
{
    int written = 0;  // new factory files
    int refreshed = 0;  // unedited files of an older rendition, overwritten
    int aliasesDeleted = 0;  // unedited files under an old name
    int aliasesKept = 0;  // edited files under an old name, moved to an edited name
    int failures = 0;  // writes, moves, deletions or folder creations that failed

    bool succeeded() const noexcept { return failures == 0; }
};

// Runs both stages on the preset root.
InstallReport installFactoryPresets (const juce::File& root);

// The first of "<base> (edited).wembrix", "<base> (edited 2).wembrix" ... "(edited 9)" in the
// folder that does not exist; nothing when all nine do.
std::optional<juce::File> editedCopyName (const juce::File& folder, const juce::String& baseName);
}  // namespace Wembrix::Hushwarden
