// Stands in for a program the update service starts: writes its own path and the command line it
// was given (UTF-8, one per line) to the file HUSH_LAUNCH_PROBE_REPORT names, then sets the named
// event the waiting test holds.
#include <windows.h>

#include <string>

namespace
{
std::string utf8 (const wchar_t* text)
{
    const int n = ::WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out (n > 0 ? (size_t) n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte (CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}
}  // namespace

int main()
{
    wchar_t report[MAX_PATH * 4] {};
    if (::GetEnvironmentVariableW (L"HUSH_LAUNCH_PROBE_REPORT", report, MAX_PATH * 4) == 0)
        return 2;
    wchar_t self[MAX_PATH * 4] {};
    ::GetModuleFileNameW (nullptr, self, MAX_PATH * 4);
    const auto text = utf8 (self) + "\n" + utf8 (::GetCommandLineW()) + "\n";

    const HANDLE file = ::CreateFileW (report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    ::WriteFile (file, text.data(), (DWORD) text.size(), &written, nullptr);
    ::CloseHandle (file);

    if (const HANDLE done = ::OpenEventW (EVENT_MODIFY_STATE, FALSE, L"Local\\HushwardenLaunchProbe"))
    {
        ::SetEvent (done);
        ::CloseHandle (done);
    }
    return 0;
}
