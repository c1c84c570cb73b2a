// The operating-system calls the update service needs: who signed a downloaded installer, and
// starting the installer's process so that it outlives the host. Behind an interface so that the
// service can be exercised with a stand-in; the system's own version is Windows-only, and every
// other system gets one that trusts nothing and starts nothing.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Platform
{
struct CodeSignature
{
    bool trusted = false;  // the system's trust check accepted the file's signature
    juce::String signerSubject;  // the signer certificate's subject, e.g. "CN=..., O=..., C=..."; may be empty
};

class UpdatePlatform
{
public:
    virtual ~UpdatePlatform() = default;

    // The trust verdict and the signer subject of a file, read independently of each other.
    virtual CodeSignature readCodeSignature (const juce::File& file) = 0;

    // Starts the command line as a detached, windowless process; true when a process was created.
    virtual bool launchDetached (const juce::String& commandLine) = 0;
};

// The system's implementation; on systems without one, a stand-in that fails closed.
UpdatePlatform& systemUpdatePlatform();

// The id of the running process.
juce::int64 currentProcessId();
}  // namespace Wembrix::Platform
