// The installer hand-off on Windows: the command reaches the system's own PowerShell (never a
// powershell.exe planted beside the program or in its working folder) as one intact command line,
// and every path in its script reads back whole, apostrophes and typographic quotes included.
#if defined(_WIN32)
#include "platform/UpdatePlatform.h"
#include "platform/WindowsTestSupport.h"
#include "services/UpdatePackage.h"

#include <shellapi.h>

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Standalone;

namespace
{
bool isPowerShellQuote (juce::juce_wchar c) { return c == '\'' || (c >= 0x2018 && c <= 0x201b); }

// The text of the single-quoted literal that starts at `start`, read as PowerShell reads it: any of
// its four single quotes ends the literal unless another one follows, which stands for itself.
juce::String powerShellLiteralAt (const juce::String& script, int start)
{
    if (start < 0 || ! isPowerShellQuote (script[start]))
        return "<no literal>";
    juce::String text;
    for (int i = start + 1; i < script.length(); ++i)
    {
        const auto c = script[i];
        if (isPowerShellQuote (c))
        {
            if (! isPowerShellQuote (script[i + 1]))
                return text;
            ++i;
            text += juce::String::charToString (script[i]);
            continue;
        }
        text += juce::String::charToString (c);
    }
    return "<unterminated>";
}

juce::String literalAfter (const juce::String& script, const juce::String& parameter)
{
    const int at = script.indexOf (parameter);
    return at < 0 ? "<missing " + parameter + ">" : powerShellLiteralAt (script, at + parameter.length());
}

juce::StringArray commandLineArguments (const juce::String& commandLine)
{
    int count = 0;
    juce::StringArray args;
    if (LPWSTR* argv = ::CommandLineToArgvW (commandLine.toWideCharPointer(), &count))
    {
        for (int i = 0; i < count; ++i)
            args.add (juce::String (argv[i]));
        ::LocalFree (argv);
    }
    return args;
}

juce::File systemPowerShell()
{
    wchar_t folder[MAX_PATH] {};
    const UINT n = ::GetSystemDirectoryW (folder, MAX_PATH);
    return juce::File (juce::String (folder, n)).getChildFile ("WindowsPowerShell\\v1.0\\powershell.exe");
}
}  // namespace

TEST (WindowsInstallerLaunch, ScriptPathsReadBackWhole)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto* name : { "o'brien", "\xe2\x80\x98single\xe2\x80\x99 and \xe2\x80\x9a\xe2\x80\x9b",
                              "''", "$(calc) `x` & ;'", "\xe2\x80\x9c" "double\xe2\x80\x9d" })
    {
        const auto installer = folder.getChildFile (juce::String::fromUTF8 (name)).getChildFile ("WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe");
        const auto command = installerCommand (4242, installer);
        const auto args = commandLineArguments (command);
        ASSERT_EQ (args.size(), 9) << command;
        EXPECT_EQ (args[0], "powershell.exe");
        EXPECT_EQ (args[7], "-Command");
        const auto& script = args[8];
        EXPECT_TRUE (script.startsWith ("try { Wait-Process -Id 4242 ")) << script;
        EXPECT_EQ (literalAfter (script, "Start-Process -FilePath "), installer.getFullPathName()) << script;
        EXPECT_EQ (literalAfter (script, "Remove-Item -LiteralPath "), installer.getFullPathName()) << script;
        EXPECT_TRUE (script.endsWith (" -ErrorAction SilentlyContinue")) << script;
    }
}

TEST (WindowsInstallerLaunch, SystemPowerShellGetsTheWholeCommandAndAPlantedOneNothing)
{
    if (! Testing::runsUnderWine())
        GTEST_SKIP() << "puts a stand-in PowerShell into the system folder: only inside wine's own prefix";
    const auto probe = Testing::fileFromEnvironment ("HUSH_LAUNCH_PROBE");
    ASSERT_TRUE (probe.existsAsFile()) << "HUSH_LAUNCH_PROBE names no program";
    const auto powerShell = systemPowerShell();
    // wine ships a stub PowerShell there; it is set aside while the stand-in takes its place.
    const auto setAside = powerShell.getSiblingFile ("powershell.exe.hush-aside");
    const bool hadOne = powerShell.existsAsFile() && powerShell.moveFileTo (setAside);
    ASSERT_FALSE (powerShell.exists());
    struct PutBack
    {
        bool had;
        juce::File aside, original;
        ~PutBack()
        {
            if (had)
                aside.moveFileTo (original);
        }
    };

    // The stand-in PowerShell in the system folder, and planted ones where a search by name looks first.
    const PutBack putBack { hadOne, setAside, powerShell };  // after the stand-in has gone
    auto system = std::make_unique<Testing::PlantedFile> (probe, powerShell);
    ASSERT_TRUE (system->isPlanted());
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    Testing::PlantedFile besideTheProgram (probe, programFolder.getChildFile ("powershell.exe"));
    Testing::PlantedFile inTheWorkingFolder (probe, juce::File::getCurrentWorkingDirectory().getChildFile ("powershell.exe"));
    EXPECT_TRUE (besideTheProgram.isPlanted());

    // Not ending in a space: Windows drops a trailing space from the folder it makes, not from a
    // path that runs through it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile (juce::String::fromUTF8 ("o'brien \xe2\x80\x98q\xe2\x80\x99 x"), "");
    ASSERT_TRUE (folder.createDirectory());
    const auto report = folder.getChildFile ("report.txt");
    ::SetEnvironmentVariableW (L"HUSH_LAUNCH_PROBE_REPORT", report.getFullPathName().toWideCharPointer());
    const HANDLE started = ::CreateEventW (nullptr, TRUE, FALSE, L"Local\\HushwardenLaunchProbe");
    ASSERT_NE (started, nullptr);

    const auto installer = folder.getChildFile ("WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe");
    const auto command = installerCommand (Platform::currentProcessId(), installer);
    EXPECT_TRUE (launchInstaller (Platform::systemUpdatePlatform(), command));
    // Waits for the started program's signal; the bound only ends a broken run.
    ASSERT_EQ (::WaitForSingleObject (started, 120000), WAIT_OBJECT_0);
    ::CloseHandle (started);

    juce::StringArray lines;
    lines.addLines (report.loadFileAsString());
    ASSERT_GE (lines.size(), 2);
    EXPECT_TRUE (juce::File (lines[0]) == powerShell) << lines[0];
    EXPECT_EQ (lines[1], command);
    folder.deleteRecursively();
}
#endif
