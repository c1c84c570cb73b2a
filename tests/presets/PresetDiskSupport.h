// Helpers for the tests of preset files on disk: every case starts with no "WEMBRIX" folder and
// an empty notes cache in the test process's temporary HOME, and a clock the test moves by hand.
#pragma once

#include "presets/FactoryBank.h"
#include "presets/PresetFiles.h"
#include "presets/PresetNotes.h"
#include "shell/FxRack.h"

#include <gtest/gtest.h>

#include <map>

namespace Wembrix::Testing
{
inline juce::File wembrixFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("WEMBRIX");
}

inline juce::File presetRoot() { return Hushwarden::presetFolder (DSP::FxRack::HUSHWARDEN); }

class CleanPresetTree : public testing::Test
{
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static void clean()
    {
        // Restore permissions a case may have taken away, so the tree can go.
        for (const auto& entry : juce::RangedDirectoryIterator (
                 wembrixFolder(), true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
            entry.getFile().setReadOnly (false);
        wembrixFolder().deleteRecursively (false);
        Hushwarden::resetPresetNotes();
    }
};

struct FakeClock
{
    double ms = 1000.0;
    double operator()() const { return ms; }
};

inline juce::File factoryFile (const juce::File& root, const Hushwarden::FactoryPreset& row)
{
    return root.getChildFile (row.category).getChildFile (juce::String::fromUTF8 (row.name) + ".wembrix");
}

inline const Hushwarden::FactoryPreset& bankRow (const char* name)
{
    if (const auto* row = Hushwarden::factoryPresetNamed (name))
        return *row;
    throw std::runtime_error ("no bank row");
}

// Every file's modification time below a folder, by path.
inline std::map<juce::String, juce::int64> modificationTimes (const juce::File& folder)
{
    std::map<juce::String, juce::int64> times;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        times[entry.getFile().getFullPathName()] = Hushwarden::modificationMs (entry.getFile());
    return times;
}

// Sets every file's modification time below a folder to a day long past, so a rewrite shows.
inline void ageFiles (const juce::File& folder)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        entry.getFile().setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
}
}  // namespace Wembrix::Testing
