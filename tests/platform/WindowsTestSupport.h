// Shared by the tests of the Windows update paths: whether the program runs under wine, where the
// test run's sample files are, and files planted for one test and removed afterwards.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
// Changing the machine-wide trust store or the system folder is done only inside wine's own
// prefix, which the test run owns; on a real Windows those tests skip.
inline bool runsUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleA ("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

// A file named by an environment variable that the test run sets (a Unix path reaches wine's
// programs through its drive for the root folder).
inline juce::File fileFromEnvironment (const char* name)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
    if (value.isEmpty())
        return {};
    return juce::File (value.startsWithChar ('/') ? "Z:" + value.replaceCharacter ('/', '\\') : value);
}

// A copy of a file put in place for the life of the object; the folders it created go with it.
class PlantedFile
{
public:
    PlantedFile (const juce::File& source, const juce::File& where) : file (where)
    {
        for (auto folder = where.getParentDirectory(); ! folder.isDirectory(); folder = folder.getParentDirectory())
            createdFolders.insert (0, folder);
        planted = where.getParentDirectory().createDirectory() && ! where.exists() && source.copyFileTo (where);
    }

    ~PlantedFile()
    {
        if (planted)
            file.deleteFile();
        for (int i = createdFolders.size(); --i >= 0;)
            createdFolders.getReference (i).deleteFile();
    }

    PlantedFile (const PlantedFile&) = delete;
    PlantedFile& operator= (const PlantedFile&) = delete;

    bool isPlanted() const { return planted; }

private:
    juce::File file;
    juce::Array<juce::File> createdFolders;
    bool planted = false;
};
}  // namespace Wembrix::Testing
#endif
