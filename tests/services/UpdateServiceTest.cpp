// The update service against a real HTTPS server on loopback: one manifest request per pass, the
// manifest rules, the user's confirmation, the package checks, a package that cannot be written
// and the installer's hand-over.
#include "platform/UpdatePlatform.h"
#include "services/ServiceTestSupport.h"
#include "services/UnitUpdate.h"
#include "shell/FxRack.h"

#include <csignal>
#include <sys/resource.h>

using namespace Wembrix;
using namespace Wembrix::Standalone;
using Testing::digestOf;
using Testing::packageBytes;
using Testing::Route;
using Testing::textRoute;

namespace
{
constexpr const char* manifestPath = "/updates/hushwarden-windows.json";
constexpr const char* packagePath = "/files/hushwarden-1.0.4.exe";
// The failure message the service reports whenever a manifest entry or version text breaks its
// rules.
constexpr const char* safetyRules = "the update manifest did not meet the safety rules";

// Signatures and launches as a test decides them; records what the service asked.
struct FakePlatform final : Platform::UpdatePlatform
{
    // Returned unchanged by every signature check; a test sets it before the pass that downloads.
    Platform::CodeSignature signature;
    // What launchDetached reports; false makes the service see an installer that could not start.
    bool launches = true;
    juce::StringArray launched;
    // Set at each check, so a test can tell whether the signature was read from a package already
    // on disk.
    bool packageExistedAtCheck = false;
    // Counts checks so a test can prove none happened. It is reset by hand because fake is one
    // fixture member shared by every case and every service in a test.
    int signatureChecks = 0;

    Platform::CodeSignature readCodeSignature (const juce::File& file) override
    {
        ++signatureChecks;
        packageExistedAtCheck = file.existsAsFile();
        return signature;
    }
    bool launchDetached (const juce::String& commandLine) override
    {
        launched.add (commandLine);
        return launches;
    }
};

class UpdateService : public Testing::ServiceTest
{
protected:
    FakePlatform fake;

    // Each service presents itself as Hushwarden 1.0.3; only with useFake does it get the fake
    // platform, otherwise the system one.
    std::shared_ptr<UnitUpdate> makeService (bool useFake = false)
    {
        return useFake ? startUnitUpdate (DSP::FxRack::HUSHWARDEN, "1.0.3", fake)
                       : startUnitUpdate (DSP::FxRack::HUSHWARDEN, "1.0.3");
    }

    // One pass is one run of the service's thread: request it, wait up to 30 seconds for the
    // thread to finish, then read the status it left. Later passes reuse the same service, so what
    // one pass leaves behind shapes the next.
    static UnitUpdate::StatusReport pass (UnitUpdate& service)
    {
        service.requestRun();
        EXPECT_TRUE (service.waitForThreadToExit (30000));
        return service.readStatus();
    }

    void serveManifest (const juce::String& version, const juce::String& package, const juce::String& digest)
    {
        server.setRoute (manifestPath, textRoute (200, Testing::manifestJson (version, package, digest)));
    }

    // A newer version with a package of the given bytes on the same server.
    void serveUpdate (const juce::MemoryBlock& package, const juce::String& digest)
    {
        // The route body is the package bytes; the route's other fields keep their default values.
        Route route;
        route.body = package;
        server.setRoute (packagePath, route);
        // Version 1.0.4 is newer than the service's 1.0.3, so the manifest offers an update.
        serveManifest ("1.0.4", server.baseAddress() + packagePath, digest);
    }

    juce::String samePackageHostInCapitals() const
    {
        // The server's own address with only the scheme in capitals, used by the letter-case case
        // among the manifest answers.
        return server.baseAddress().replace ("https://", "HTTPS://") + packagePath;
    }

    static juce::Array<juce::File> filesInUpdates()
    {
        // Lists only files directly in the updates folder, not in subfolders; an empty list means
        // no package was left behind.
        return updatesFolder().findChildFiles (juce::File::findFiles, false);
    }
};
}  // namespace

TEST_F (UpdateService, OnePassAsksForTheManifestOnceWithoutFollowingRedirects)
{
    // The manifest version equals the service's own, so the pass reports up to date; the 64 zeros
    // only make the digest well formed.
    serveManifest ("1.0.3", server.baseAddress() + packagePath, juce::String::repeatedString ("0", 64));
    auto service = makeService();
    const auto status = pass (*service);
    EXPECT_EQ (status.status, UnitUpdate::upToDate);
    EXPECT_EQ (status.version, "1.0.3");
    EXPECT_EQ (status.notes, "fixes");
    EXPECT_EQ (status.message, "");
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, manifestPath);

    // A 302 pointing at a second route that would answer well: the pass fails with the status
    // code, and the target is never requested.
    Route redirect = textRoute (302, "");
    redirect.location = server.baseAddress() + "/elsewhere.json";
    server.setRoute (manifestPath, redirect);
    server.setRoute ("/elsewhere.json", textRoute (200, Testing::manifestJson ("1.0.3", "", "")));
    EXPECT_EQ (pass (*service).message, "the update server answered 302");
    // Two manifest requests over two passes: one per pass, with no retry after the 302.
    EXPECT_EQ (server.countOf ("GET", manifestPath), 2);
    EXPECT_EQ (server.countOf ("GET", "/elsewhere.json"), 0);
}

TEST_F (UpdateService, ManifestAnswersAndTheirStatus)
{
    // Each case gets a fresh service and a single pass, which only reads the manifest, so the
    // package is never fetched.
    const auto digest = juce::String::repeatedString ("a", 64);
    const auto package = server.baseAddress() + packagePath;
    struct Case
    {
        const char* what;
        Route answer;
        int status;
        juce::String message;
    };
    // Error codes, an empty body, JSON that is not an object, single-quoted strings, 40000 open
    // brackets and a 70000-character notes text all fail before any rule is applied. Equal and
    // older versions pass without the entry rules, as the older case with a 63-digit digest shows.
    // A newer version with plain http, another host or a short digest breaks the safety rules.
    const Case cases[] = {
        { "not found", textRoute (404, "{}"), 6, "the update server answered 404" },
        { "server error", textRoute (500, Testing::manifestJson ("1.0.4", package, digest)), 6,
          "the update server answered 500" },
        { "empty body", textRoute (200, ""), 6, "no answer from the update server" },
        { "not JSON", textRoute (200, "version=1.0.4"), 6, "the update manifest was not JSON" },
        { "JSON but no object", textRoute (200, "[\"1.0.4\"]"), 6, "the update manifest was not JSON" },
        { "single-quoted strings", textRoute (200, "{'version':'1.0.4'}"), 6, "the update manifest was not JSON" },
        { "deep nesting", textRoute (200, juce::String::repeatedString ("[", 40000)), 6,
          "the update manifest was not JSON" },
        { "over the cap", textRoute (200, "{\"notes\":\"" + juce::String::repeatedString ("x", 70000) + "\"}"), 6,
          "the update manifest was not JSON" },
        { "equal version", textRoute (200, Testing::manifestJson ("1.0.3", package, digest)), 4, "" },
        { "older version", textRoute (200, Testing::manifestJson ("1.0.2", package, digest)), 4, "" },
        { "newer over plain http",
          textRoute (200, Testing::manifestJson ("1.0.4", package.replace ("https://", "http://"), digest)), 6,
          safetyRules },
        { "newer from another host",
          textRoute (200, Testing::manifestJson ("1.0.4", "https://localhost" + juce::String (packagePath), digest)), 6,
          safetyRules },
        { "newer with a 63-digit digest",
          textRoute (200, Testing::manifestJson ("1.0.4", package, digest.substring (1))), 6, safetyRules },
        { "older with a 63-digit digest",
          textRoute (200, Testing::manifestJson ("1.0.2", package, digest.substring (1))), 4, "" },
        { "host in other letter case",
          textRoute (200, Testing::manifestJson ("1.0.4", samePackageHostInCapitals(), digest)), 7, "" },
    };
    for (const auto& c : cases)
    {
        server.setRoute (manifestPath, c.answer);
        auto service = makeService();
        const auto status = pass (*service);
        EXPECT_EQ (status.status, c.status) << c.what;
        EXPECT_EQ (status.message, c.message) << c.what;
    }
    EXPECT_EQ (server.countOf ("GET", packagePath), 0);
}

TEST_F (UpdateService, VersionTextsOfAnyOtherShapeAreRefusedBeforeUse)
{
    const auto digest = juce::String::repeatedString ("a", 64);
    // Texts that must be refused: quote and semicolon characters, the typographic quote, a path, a
    // trailing blank and an empty text.
    const juce::String versions[] = { "1.0.4';calc;'", "1.0.4;", juce::String::fromUTF8 ("1.0.4\xe2\x80\x99"),
                                      "1.0.4/../../x", "9.9.9 ", "" };
    for (const auto& version : versions)
    {
        serveManifest (version, server.baseAddress() + packagePath, digest);
        auto service = makeService();
        // An offer made earlier is set first, so the pass shows which version the status keeps
        // once the new text is refused.
        service->setStatus (UnitUpdate::available, "1.0.4", "earlier", {});
        const auto status = pass (*service);
        EXPECT_EQ (status.status, UnitUpdate::failed) << version;
        EXPECT_EQ (status.message, safetyRules) << version;
        EXPECT_EQ (status.version, "1.0.4") << "the refused text is never shown: " << version;
    }
    // Refusal happens before any download, so nothing is fetched and nothing is written to the
    // updates folder.
    EXPECT_EQ (server.countOf ("GET", packagePath), 0);
    EXPECT_TRUE (filesInUpdates().isEmpty());
}

TEST_F (UpdateService, CertificatesAreVerified)
{
    for (auto certificate :
         { Testing::LoopbackServer::Certificate::unknownAuthority, Testing::LoopbackServer::Certificate::otherName })
    {
        // Each impostor serves a well-formed manifest, so only the connection itself can fail.
        // Finding no recorded request shows the check ends the connection before anything is sent.
        Testing::LoopbackServer impostor (certificate);
        ASSERT_TRUE (impostor.isRunning());
        impostor.setRoute (manifestPath, textRoute (200, Testing::manifestJson ("1.0.3", "", "")));
        setServiceBaseAddress (impostor.baseAddress());
        auto service = makeService();
        EXPECT_EQ (pass (*service).message, "no answer from the update server");
        EXPECT_EQ (impostor.requests().size(), 0u) << "no request goes out over an unverified connection";
    }
    // With no base address set, the pass fails with the same message as a server that cannot be
    // reached or verified.
    setServiceBaseAddress ({});
    auto unconfigured = makeService();
    EXPECT_EQ (pass (*unconfigured).message, "no answer from the update server");
}

TEST_F (UpdateService, DownloadsOnlyAfterTheUserConfirmsAndTheStandInRefusesTheSignature)
{
    const auto package = packageBytes (4096);
    // The digest is served in upper case to show that the comparison ignores case.
    serveUpdate (package, digestOf (package).toUpperCase());
    auto service = makeService();
    auto status = pass (*service);
    EXPECT_EQ (status.status, UnitUpdate::available);
    EXPECT_EQ (status.version, "1.0.4");
    // The first pass only offers the update; the package route is not touched.
    EXPECT_EQ (server.countOf ("GET", packagePath), 0);

    // The confirmation starts a pass that reads the manifest again and then the package; the
    // digest matched (upper case), and the stand-in finds no signature.
    status = pass (*service);
    EXPECT_EQ (status.status, UnitUpdate::failed);
    EXPECT_EQ (status.message, "the update is not signed by wembrix: not signed");
    EXPECT_EQ (status.version, "1.0.4");
    // Two manifest reads, one per pass, but only one package download.
    EXPECT_EQ (server.countOf ("GET", manifestPath), 2);
    EXPECT_EQ (server.countOf ("GET", packagePath), 1);
    EXPECT_TRUE (filesInUpdates().isEmpty()) << "an unsigned package is deleted";

    // The confirmation held for one pass: the next one only offers the version again.
    EXPECT_EQ (pass (*service).status, UnitUpdate::available);
    EXPECT_EQ (server.countOf ("GET", packagePath), 1);
}

TEST_F (UpdateService, PackageChecksBeforeTheSignature)
{
    const auto package = packageBytes (4096);
    // A 4096-byte package gets past this check; one of 1023 bytes is refused as not arrived even
    // with its own matching digest.
    const auto small = packageBytes (1023);
    struct Case
    {
        const char* what;
        Route answer;
        juce::String digest, message;
    };
    Route whole, tooSmall;
    whole.body = package;
    tooSmall.body = small;
    const Case cases[] = {
        { "1023 bytes with their digest", tooSmall, digestOf (small), "the download did not arrive" },
        { "other digest", whole, digestOf (small), "the download did not match its checksum" },
        { "package missing", textRoute (404, "no"), digestOf (package), "the update server answered 404" },
    };
    for (const auto& c : cases)
    {
        server.setRoute (packagePath, c.answer);
        serveManifest ("1.0.4", server.baseAddress() + packagePath, c.digest);
        auto service = makeService (true);
        // The signature is set to be accepted, so only the package checks can make these cases
        // fail.
        fake.signature = { true, "CN=" + expectedPublisher() };
        // The first pass offers the update; the second one downloads and checks it.
        pass (*service);
        const auto status = pass (*service);
        EXPECT_EQ (status.status, UnitUpdate::failed) << c.what;
        EXPECT_EQ (status.message, c.message) << c.what;
        EXPECT_TRUE (filesInUpdates().isEmpty()) << c.what;
    }
    // fake is shared by all three cases, so this one check covers them all: no failed package
    // reached the installer.
    EXPECT_TRUE (fake.launched.isEmpty());
}

TEST_F (UpdateService, SignedPackageIsHandedToTheInstallerOnce)
{
    const auto package = packageBytes (20000);
    serveUpdate (package, digestOf (package));
    auto service = makeService (true);
    // The expected CN sits among other fields; the cases for signatureMessage show that only CN
    // decides.
    fake.signature = { true, "CN=" + expectedPublisher() + ", O=Wembrix, C=DE" };
    pass (*service);
    auto status = pass (*service);
    EXPECT_EQ (status.status, UnitUpdate::ready);
    EXPECT_EQ (status.message, "installs when you close your daw");
    // True shows the signature was read from the written package, not checked before the file
    // existed.
    EXPECT_TRUE (fake.packageExistedAtCheck);
    const auto file = packageFileFor ("HUSHWARDEN", "1.0.4");
    ASSERT_EQ (fake.launched.size(), 1);
    // The command carries this process's id, so the installer waits for the host process to end.
    EXPECT_EQ (fake.launched[0], installerCommand (Platform::currentProcessId(), file));
    ASSERT_TRUE (file.existsAsFile()) << "the installer deletes it after running";
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    // The file on disk must hold exactly the bytes that were served.
    EXPECT_EQ (written, package);

    // A later pass finds the same version pending and downloads nothing.
    status = pass (*service);
    EXPECT_EQ (status.status, UnitUpdate::ready);
    EXPECT_EQ (status.message, "");
    // The pending version is neither downloaded nor handed to the installer again.
    EXPECT_EQ (server.countOf ("GET", packagePath), 1);
    EXPECT_EQ (fake.launched.size(), 1);
}

TEST_F (UpdateService, RefusedSignaturesAndFailedLaunchesDeleteThePackage)
{
    const auto package = packageBytes (4096);
    serveUpdate (package, digestOf (package));
    struct Case
    {
        Platform::CodeSignature signature;
        bool launches;
        juce::String message;
    };
    const auto publisher = expectedPublisher();
    // The first three cases fail at the signature, with the verdict's message after a fixed
    // prefix; the last passes the signature and fails at the launch. In all four the package must
    // be gone afterwards.
    const Case cases[] = {
        { { true, "CN=" + publisher.toLowerCase() },
          true,
          "the update is not signed by wembrix: signed by another publisher (" + publisher.toLowerCase() + ")" },
        { { false, "CN=" + publisher }, true, "the update is not signed by wembrix: the signature is not trusted" },
        { { true, "O=" + publisher },
          true,
          "the update is not signed by wembrix: no publisher name in the certificate" },
        { { true, "CN=" + publisher }, false, "could not start the installer" },
    };
    for (const auto& c : cases)
    {
        auto service = makeService (true);
        fake.signature = c.signature;
        fake.launches = c.launches;
        pass (*service);
        const auto status = pass (*service);
        EXPECT_EQ (status.status, UnitUpdate::failed) << c.message;
        EXPECT_EQ (status.message, c.message);
        EXPECT_TRUE (filesInUpdates().isEmpty()) << c.message;
    }
}

// The package arrives whole on the wire, but its file cannot be written: the disk fills part way
// or at the very last bytes (a file size limit, which binds root as well), or a folder nobody may
// replace stands at the package's place.
TEST_F (UpdateService, APackageThatCannotBeWrittenIsNeverTakenAsDownloaded)
{
    // The package path depends only on unit and version, so the folder case can put a folder there
    // ahead of the download.
    const auto file = packageFileFor ("HUSHWARDEN", "1.0.4");
    const struct
    {
        const char* what;
        size_t size;
        rlim_t fileSizeLimit;
        bool folderInTheWay;
    } cases[] = {
        { "the disk fills part way", 40000, 4096, false },
        { "the disk fills at the last bytes", 4096, 3000, false },
        { "a folder at the package's place", 4096, RLIM_INFINITY, true },
    };
    for (const auto& c : cases)
    {
        const auto package = packageBytes (c.size);
        serveUpdate (package, digestOf (package));
        // Request counts build up over the cases, so each case measures from its own start.
        const int fetchesBefore = server.countOf ("GET", packagePath);
        auto service = makeService (true);
        fake.signature = { true, "CN=" + expectedPublisher() };
        fake.signatureChecks = 0;
        file.deleteRecursively();
        if (c.folderInTheWay)
            ASSERT_TRUE (file.getChildFile ("kept").create().wasOk());
        // The first pass runs without a limit and only reads the manifest, so the limit needs to
        // cover only the pass that downloads.
        ASSERT_EQ (pass (*service).status, UnitUpdate::available) << c.what;

        // Only the soft limit is lowered, never above the hard one, and it is put back right after
        // the pass, before any check writes output.
        rlimit previous {};
        ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // test process.
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = std::min (c.fileSizeLimit, previous.rlim_max);
        ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
        const auto status = pass (*service);
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, oldHandler);

        // Exactly one download happened, so the failure came from writing the file, not from the
        // network.
        EXPECT_EQ (server.countOf ("GET", packagePath), fetchesBefore + 1) << c.what;
        EXPECT_EQ (status.status, UnitUpdate::failed) << c.what;
        EXPECT_EQ (status.message, "could not write the update to disk") << c.what;
        EXPECT_EQ (status.version, "1.0.4") << c.what;
        EXPECT_TRUE (filesInUpdates().isEmpty()) << c.what;
        // No signature check took place: the write failure ends the pass before the package is
        // verified.
        EXPECT_EQ (fake.signatureChecks, 0) << c.what;
        EXPECT_TRUE (fake.launched.isEmpty()) << c.what;
        file.deleteRecursively();
    }
}
