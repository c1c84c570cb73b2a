// The checks an update package passes before its installer may run, and the command that runs it
// once the host has exited.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Platform
{
class UpdatePlatform;
}

namespace Wembrix::Standalone
{
struct SignatureVerdict
{
    bool ok = false;
    juce::String publisher;  // the signer's CN; may be empty
    juce::String message;  // why not ok
};

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
juce::String sha256Hex (const void* data, size_t size);

// True when the digest text, trimmed, names the file's SHA-256 in either case. Reading stops early
// (and the answer is false) once the canceller is set.
bool fileMatchesDigest (const juce::File& file, const juce::String& digest, const std::atomic<bool>* stop = nullptr);

// The user's updates folder: application data, "WEMBRIX", "Updates".
juce::File updatesFolder();

// "WEMBRIX-" + tag + "-" + version + "-Windows.exe" in the updates folder; characters a file name
// may not hold are dropped from the version first.
juce::File packageFileFor (const juce::String& unitTag, const juce::String& version);

// The verdict from the system's trust answer, the signer subject and the expected publisher.
SignatureVerdict signatureMessage (bool trusted, const juce::String& signerSubject,
                                   const juce::String& expectedPublisher);

SignatureVerdict verifyUpdateSignature (Platform::UpdatePlatform& platform, const juce::File& file,
                                        const juce::String& expectedPublisher);

// The PowerShell command that waits for the host process to end, runs the installer silently and
// deletes it.
juce::String installerCommand (juce::int64 processId, const juce::File& installer);

bool launchInstaller (Platform::UpdatePlatform& platform, const juce::String& commandLine);
}  // namespace Wembrix::Standalone
