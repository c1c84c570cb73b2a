// Environment variables and temporary folders through each system's own calls.
#include "support/TestEnvironment.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>

#include <random>
#else
#include <unistd.h>
#endif

namespace Wembrix::Testing
{
#if defined(_WIN32)
void setEnvironmentVariable (const char* name, const char* value) { ::_putenv_s (name, value); }

void removeEnvironmentVariable (const char* name) { ::_putenv_s (name, ""); }

std::string makeTemporaryFolder (const char* prefix)
{
    char base[MAX_PATH + 1] {};
    // GetTempPathA gives the length without the terminating null, or the buffer size it would need
    // when MAX_PATH is too small. A result above MAX_PATH therefore means the path did not fit,
    // and zero means the call failed; both give an empty result.
    const DWORD n = ::GetTempPathA (MAX_PATH, base);
    if (n == 0 || n > MAX_PATH)
        return {};
    std::random_device random;
    // After 100 names that are all taken or fail to be created, the function gives up and returns
    // an empty text.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The path ends in a backslash, so the prefix follows it directly. The process id keeps
        // parallel test processes apart, and the random number varies the name between attempts.
        const auto path = std::string (base, n) + prefix + std::to_string (::GetCurrentProcessId()) + "-"
                          + std::to_string (random());
        // Fails when the name is taken, so the folder is ours alone.
        if (::CreateDirectoryA (path.c_str(), nullptr))
            return path;
    }
    return {};
}
#else
void setEnvironmentVariable (const char* name, const char* value) { ::setenv (name, value, 1); }

void removeEnvironmentVariable (const char* name) { ::unsetenv (name); }

std::string makeTemporaryFolder (const char* prefix)
{
    // mkdtemp replaces the six trailing X's in place, so pattern must stay writable; data() on a
    // non-const string allows this from C++17 on.
    std::string pattern = std::string ("/tmp/") + prefix + "XXXXXX";
    // mkdtemp creates the folder with owner-only permissions and returns null when it fails.
    const char* path = ::mkdtemp (pattern.data());
    // path points into pattern's storage, so it is copied into a new string before pattern goes
    // out of scope.
    return path != nullptr ? std::string (path) : std::string();
}
#endif
}  // namespace Wembrix::Testing
