// Environment variables and a private temporary folder for the tests, on POSIX systems and on
// Windows alike.
#pragma once

#include <string>

namespace Wembrix::Testing
{
// Sets a variable for this process, as the C library's getenv and the system's calls see it. On
// Windows an empty value removes the variable (the C library there holds no empty values).
void setEnvironmentVariable (const char* name, const char* value);
void removeEnvironmentVariable (const char* name);

// Creates a new, empty folder of its own under the system's temporary folder and returns its
// path, or an empty text when that failed.
std::string makeTemporaryFolder (const char* prefix);
}  // namespace Wembrix::Testing
