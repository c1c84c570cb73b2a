// Update package digest, file name, signature verdict, installer command, and the stand-in for
// the Windows-only calls.
#include "services/UpdatePackage.h"
#include "platform/UpdatePlatform.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Standalone;

// Standard SHA-256 vectors: an empty input, a three-byte single-block input, and a 56-byte input
// whose padding spills into a second block (56 + 1 marker byte + 8 length bytes = 65, which is
// more than 64). The last is a million bytes, exactly 15625 blocks before the padding block.
TEST (UpdatePackage, Sha256OfTheFipsVectors)
{
    const std::string million (1000000, 'a');
    struct Case
    {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    // Each failure is labelled with only the first ten characters, which keeps the million-byte
    // input out of the output.
    for (const auto& c : cases)
        EXPECT_EQ (sha256Hex (c.input.data(), c.input.size()), c.digest) << c.input.substr (0, 10);
}

// fileMatchesDigest hashes the file and compares the result with the given hex text. The cases
// show that letter case and blanks around the text are ignored, while one changed digit or one
// digit fewer fails.
TEST (UpdatePackage, FileDigestIgnoresCaseAndBlanksAroundIt)
{
    const auto file = juce::File::createTempFile ("digest");
    file.replaceWithText ("abc");
    const juce::String lower = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE (fileMatchesDigest (file, lower));
    EXPECT_TRUE (fileMatchesDigest (file, lower.toUpperCase()));
    EXPECT_TRUE (fileMatchesDigest (file, " " + lower + "\n"));
    EXPECT_FALSE (fileMatchesDigest (file, lower.replace ("ad", "ae")));
    EXPECT_FALSE (fileMatchesDigest (file, lower.substring (1)));
    // A stop flag that is already set makes even the right digest fail, so a stopped check is
    // never taken as a match.
    const std::atomic<bool> stop { true };
    EXPECT_FALSE (fileMatchesDigest (file, lower, &stop));
    file.deleteFile();
}

TEST (UpdatePackage, PackageFileStaysInTheUpdatesFolder)
{
    // The updates folder sits under the user's application data folder.
    const auto folder = updatesFolder();
    EXPECT_EQ (
        folder,
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("WEMBRIX/Updates"));
    EXPECT_EQ (packageFileFor ("HUSHWARDEN", "1.0.4").getFileName(), "WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe");
    // Versions holding dot-dots, separators, a colon or wildcard characters must still give a file
    // directly inside the updates folder.
    for (const auto* version : { "../../x", "1.0/../../4", "1.0\\4", "a:b*c?" })
        EXPECT_EQ (packageFileFor ("HUSHWARDEN", version).getParentDirectory(), folder) << version;
}

// signatureMessage returns ok, the publisher it found and a message. The cases show that CN is
// trimmed and compared with exact letter case, and that field order does not matter. A missing or
// empty CN gets its own message. An untrusted signature counts as not signed when the subject is
// empty, and as not trusted otherwise.
TEST (UpdatePackage, SignatureVerdicts)
{
    struct Case
    {
        bool trusted;
        const char* subject;
        bool ok;
        const char *publisher, *message;
    };
    const Case cases[] = {
        { true, "CN=Wembrix Audio, O=Wembrix Audio, C=DE", true, "Wembrix Audio", "" },
        { true, "O=Wembrix Audio, CN= Wembrix Audio ", true, "Wembrix Audio", "" },
        { true, "CN=wembrix audio, O=x", false, "wembrix audio", "signed by another publisher (wembrix audio)" },
        { true, "CN=Other Ltd", false, "Other Ltd", "signed by another publisher (Other Ltd)" },
        { true, "O=Wembrix Audio, C=DE", false, "", "no publisher name in the certificate" },
        { true, "CN=, O=x", false, "", "no publisher name in the certificate" },
        { false, "", false, "", "not signed" },
        { false, "CN=Wembrix Audio", false, "", "the signature is not trusted" },
    };
    for (const auto& c : cases)
    {
        const auto verdict = signatureMessage (c.trusted, c.subject, "Wembrix Audio");
        EXPECT_EQ (verdict.ok, c.ok) << c.subject;
        EXPECT_EQ (verdict.publisher, c.publisher) << c.subject;
        EXPECT_EQ (verdict.message, c.message) << c.subject;
    }
}

TEST (UpdatePackage, InstallerCommandQuotesThePathInBothPlaces)
{
    // Each system's own absolute paths (Windows makes "/users" one on the current drive).
#if JUCE_WINDOWS
    const juce::File file ("C:\\Users\\o'brien\\WEMBRIX\\Updates\\WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe");
    // The expected quoted path has single quotes around it and the apostrophe in o'brien doubled,
    // which is how PowerShell keeps a quote inside single-quoted text.
    const juce::String q = "'C:\\Users\\o''brien\\WEMBRIX\\Updates\\WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe'";
    const juce::String typographicFolder = "C:\\a", separator = "\\";
#else
    const juce::File file ("/users/o'brien/WEMBRIX/Updates/WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe");
    const juce::String q = "'/users/o''brien/WEMBRIX/Updates/WEMBRIX-HUSHWARDEN-1.0.4-Windows.exe'";
    const juce::String typographicFolder = "/a", separator = "/";
#endif
    // The command waits for the process with the given id to end, runs the installer silently and
    // waits for it, then removes the package; the quoted path is used once by Start-Process and
    // once by Remove-Item.
    const juce::String expected =
        "powershell.exe -NoProfile -NonInteractive -WindowStyle Hidden -ExecutionPolicy Bypass -Command \"try { "
        "Wait-Process -Id 4242 -ErrorAction SilentlyContinue } catch {}; Start-Process -FilePath "
        + q + " -ArgumentList '/SILENT','/SUPPRESSMSGBOXES','/NORESTART','/NOCLOSEAPPLICATIONS' -Wait; "
        + "Remove-Item -LiteralPath " + q + " -ErrorAction SilentlyContinue\"";
    EXPECT_EQ (installerCommand (4242, file), expected);

    // PowerShell ends a single-quoted text at a typographic quote too; each is doubled the same way.
    const auto quote = juce::String::fromUTF8 ("\xe2\x80\x99");
    // The folder name holds the typographic quote, and the check below expects it doubled inside
    // the quoted path.
    const auto typographic = installerCommand (1, juce::File (typographicFolder + quote + "b" + separator + "x.exe"));
    EXPECT_TRUE (typographic.contains ("'" + typographicFolder + quote + quote + "b" + separator + "x.exe'")) << typographic;
}

#if ! JUCE_WINDOWS
// Windows has the system's own check and launch in its place (tests/platform).
TEST (UpdatePackage, StandInTrustsNothingAndStartsNothing)
{
    auto& platform = Platform::systemUpdatePlatform();
    const auto file = juce::File::createTempFile ("package.exe");
    file.replaceWithText ("MZ pretend installer");
    const auto verdict = verifyUpdateSignature (platform, file, "WEMBRIX");
    EXPECT_FALSE (verdict.ok);
    EXPECT_EQ (verdict.message, "not signed");

    // createTempFile only picks a file name, so the marker can exist afterwards only if a launched
    // command ran touch.
    const auto marker = juce::File::createTempFile ("launched");
    EXPECT_FALSE (launchInstaller (platform, "touch " + marker.getFullPathName()));
    EXPECT_FALSE (launchInstaller (platform, installerCommand (Platform::currentProcessId(), file)));
    // The pause gives any command that was started time to create the marker before the check.
    juce::Thread::sleep (100);
    EXPECT_FALSE (marker.exists());
    file.deleteFile();
}
#endif
