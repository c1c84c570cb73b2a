// Package digest, file, signature verdict and installer command.
#include "services/UpdatePackage.h"

#include "platform/UpdatePlatform.h"

#include <juce_cryptography/juce_cryptography.h>

namespace Wembrix::Standalone
{
namespace
{
// Ends the digest's reading early when the service is stopping, so hashing a large package never
// holds up shutdown.
class StoppableInput final : public juce::InputStream
{
public:
    // Holds a reference to the source without owning it, so the source stream must outlive this
    // wrapper; a null stop pointer means reading is never cut short.
    StoppableInput (juce::InputStream& s, const std::atomic<bool>* stopFlag) : source (s), stop (stopFlag) {}
    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return stopped() || source.isExhausted(); }
    // Once the flag is set, each read returns 0, which the hasher takes as the end of the stream,
    // so it finishes with a digest of only the bytes read so far.
    int read (void* dest, int bytes) override { return stopped() ? 0 : source.read (dest, bytes); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 p) override { return source.setPosition (p); }

private:
    bool stopped() const { return stop != nullptr && stop->load(); }
    juce::InputStream& source;
    const std::atomic<bool>* stop;
};

// PowerShell takes the typographic single quotes as quote characters too; each is doubled like
// the ASCII apostrophe so that no path can end the quoted text.
juce::String powerShellQuoted (const juce::String& text)
{
    juce::String out ("'");
    // Walks whole code points rather than bytes, so the three-byte typographic quotes are compared
    // as single characters; for example, it's becomes 'it''s'.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\'' || c == 0x2018 || c == 0x2019 || c == 0x201a || c == 0x201b)
            out << juce::String::charToString (c);
        out << juce::String::charToString (c);
    }
    return out + "'";
}
}  // namespace

juce::String sha256Hex (const void* data, size_t size)
{
    // A null pointer is swapped for an empty literal so the hasher always gets a real address; a
    // call with (nullptr, 0) hashes zero bytes.
    return juce::SHA256 (data != nullptr ? data : "", size).toHexString();
}

bool fileMatchesDigest (const juce::File& file, const juce::String& digest, const std::atomic<bool>* stop)
{
    const auto wanted = digest.trim();
    // Only the length is checked here, before the file is opened; a 64-character text that is not
    // hexadecimal simply fails the comparison at the end.
    if (wanted.length() != 64)
        return false;
    juce::FileInputStream input (file);
    if (! input.openedOk())
        return false;
    StoppableInput stoppable (input, stop);
    const auto hex = juce::SHA256 (stoppable).toHexString();
    // The flag is read again after hashing because a stop during reading leaves the digest of a
    // truncated file, which must not be compared; a stop set at any point up to here gives false.
    return ! (stop != nullptr && stop->load()) && hex.equalsIgnoreCase (wanted);
}

juce::File updatesFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("WEMBRIX")
        .getChildFile ("Updates");
}

juce::File packageFileFor (const juce::String& unitTag, const juce::String& version)
{
    // After this no slash or backslash is left, so the version cannot name a subfolder; for
    // example, version 1.0.4 gives WEMBRIX-<tag>-1.0.4-Windows.exe in the updates folder.
    const auto legalVersion = juce::File::createLegalFileName (version).removeCharacters ("/\\");
    return updatesFolder().getChildFile ("WEMBRIX-" + unitTag + "-" + legalVersion + "-Windows.exe");
}

SignatureVerdict signatureMessage (bool trusted, const juce::String& signerSubject,
                                   const juce::String& expectedPublisher)
{
    SignatureVerdict verdict;
    if (! trusted)
    {
        // Without trust, an empty subject is read as no signature at all, and any other subject as
        // a signature the system rejected.
        verdict.message = signerSubject.isEmpty() ? "not signed" : "the signature is not trusted";
        return verdict;
    }
    // Takes the text after the first CN= up to the next comma, trimmed: "CN=Foo Ltd, O=Foo" gives
    // "Foo Ltd". The comparison below is exact and case-sensitive.
    if (signerSubject.contains ("CN="))
        verdict.publisher =
            signerSubject.fromFirstOccurrenceOf ("CN=", false, false).upToFirstOccurrenceOf (",", false, false).trim();
    if (verdict.publisher.isEmpty())
        verdict.message = "no publisher name in the certificate";
    else if (verdict.publisher != expectedPublisher)
        verdict.message = "signed by another publisher (" + verdict.publisher + ")";
    else
        verdict.ok = true;
    return verdict;
}

SignatureVerdict verifyUpdateSignature (Platform::UpdatePlatform& platform, const juce::File& file,
                                        const juce::String& expectedPublisher)
{
    // Only the trust answer and the signer subject from the platform's reading decide the verdict.
    const auto signature = platform.readCodeSignature (file);
    return signatureMessage (signature.trusted, signature.signerSubject, expectedPublisher);
}

juce::String installerCommand (juce::int64 processId, const juce::File& installer)
{
    // Quoted once and used twice below, for the installer run and for the deletion that follows
    // it.
    const auto q = powerShellQuoted (installer.getFullPathName());
    juce::String command;
    // The script sits inside one double-quoted -Command argument: it waits for the host's process
    // id, silencing the error if the process has already gone. It then runs the installer with
    // silent switches, waits for it to finish, and then removes the package.
    command << "powershell.exe -NoProfile -NonInteractive -WindowStyle Hidden -ExecutionPolicy Bypass -Command \""
            << "try { Wait-Process -Id " << juce::String (processId)
            << " -ErrorAction SilentlyContinue } catch {}; Start-Process -FilePath " << q
            << " -ArgumentList '/SILENT','/SUPPRESSMSGBOXES','/NORESTART','/NOCLOSEAPPLICATIONS' -Wait; "
            << "Remove-Item -LiteralPath " << q << " -ErrorAction SilentlyContinue\"";
    return command;
}

bool launchInstaller (Platform::UpdatePlatform& platform, const juce::String& commandLine)
{
    // The result is whatever the platform reports for starting the detached command.
    return platform.launchDetached (commandLine);
}
}  // namespace Wembrix::Standalone
