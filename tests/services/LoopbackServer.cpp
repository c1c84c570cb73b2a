// The loopback HTTPS server and its certificates.
#include "services/LoopbackServer.h"

#include "support/TestCaTrust.h"

#include <mutex>

namespace Wembrix::Testing
{
namespace
{
// Starts the command line, reads all its output so a full pipe cannot stall it, then waits up to
// 30 s. Returns true only if the process started, finished in time and exited with code 0.
bool runTool (const juce::StringArray& args)
{
    juce::ChildProcess tool;
    if (! tool.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    tool.readAllProcessOutput();
    return tool.waitForProcessToFinish (30000) && tool.getExitCode() == 0;
}

// A key and a certificate for name (a subjectAltName), signed by the given CA, in folder.
bool makeCertificate (const juce::File& folder, const juce::String& stem, const juce::String& altName,
                      const juce::File& caCert, const juce::File& caKey)
{
    // altName becomes the subjectAltName, and the certificate is marked as no CA and for server
    // authentication only.
    const auto ext = folder.getChildFile (stem + ".ext");
    ext.replaceWithText ("subjectAltName=" + altName + "\nbasicConstraints=CA:FALSE\n"
                         + "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    const auto key = folder.getChildFile (stem + ".key").getFullPathName();
    const auto csr = folder.getChildFile (stem + ".csr").getFullPathName();
    // First a new unencrypted P-256 key and request, then the request signed by the CA for two
    // days. The && skips signing if the first step fails.
    return runTool ({ "openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", key, "-out", csr, "-subj", "/CN=" + stem })
        && runTool ({ "openssl", "x509", "-req", "-in", csr, "-CA", caCert.getFullPathName(), "-CAkey",
                      caKey.getFullPathName(), "-CAcreateserial", "-days", "2", "-extfile", ext.getFullPathName(),
                      "-out", folder.getChildFile (stem + ".pem").getFullPathName() });
}

bool makeAuthority (const juce::File& folder, const juce::String& stem)
{
    // A self-signed authority on a P-256 key, valid two days, marked as a critical CA allowed to
    // sign certificates and revocation lists.
    return runTool ({ "openssl",
                      "req",
                      "-x509",
                      "-newkey",
                      "ec",
                      "-pkeyopt",
                      "ec_paramgen_curve:prime256v1",
                      "-nodes",
                      "-days",
                      "2",
                      "-subj",
                      "/CN=Hushwarden " + stem,
                      "-addext",
                      "basicConstraints=critical,CA:TRUE",
                      "-addext",
                      "keyUsage=critical,keyCertSign,cRLSign",
                      "-keyout",
                      folder.getChildFile (stem + ".key").getFullPathName(),
                      "-out",
                      folder.getChildFile (stem + ".pem").getFullPathName() });
}

// Made once per test process, in its temporary home.
juce::File certificateFolder()
{
    // call_once builds the set once, even when several callers arrive together. Later calls return
    // the same folder whether or not making succeeded.
    static std::once_flag once;
    static juce::File folder;
    std::call_once (
        once,
        []
        {
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("test-certificates");
            folder.createDirectory();
            const auto ca = [] (const char* stem) { return folder.getChildFile (stem); };
            const bool made = makeAuthority (folder, "test-ca") && makeAuthority (folder, "unknown-ca")
                && makeCertificate (folder, "trusted", "IP:127.0.0.1", ca ("test-ca.pem"), ca ("test-ca.key"))
                && makeCertificate (folder, "unknown", "IP:127.0.0.1", ca ("unknown-ca.pem"), ca ("unknown-ca.key"))
                && makeCertificate (folder, "othername", "DNS:service.example.invalid", ca ("test-ca.pem"),
                                    ca ("test-ca.key"));
            // Only the test CA is trusted, and only once every file was made.
            if (made)
                trustTestCa (folder.getChildFile ("test-ca.pem"));
        });
    return folder;
}

juce::String stemOf (LoopbackServer::Certificate certificate)
{
    // The trusted case breaks out to the shared return below.
    switch (certificate)
    {
        case LoopbackServer::Certificate::unknownAuthority: return "unknown";
        case LoopbackServer::Certificate::otherName: return "othername";
        case LoopbackServer::Certificate::trusted: break;
    }
    return "trusted";
}
}  // namespace

juce::File testCaCertificate() { return certificateFolder().getChildFile ("test-ca.pem"); }

LoopbackServer::LoopbackServer (Certificate certificate) : routes (new juce::DynamicObject())
{
    const auto certificates = certificateFolder();
    // The temporary name is made into a folder holding this server's routes, request log and
    // closed log. The destructor removes the folder.
    folder = juce::File::createTempFile ("loopback");
    folder.createDirectory();
    routesFile = folder.getChildFile ("routes.json");
    logFile = folder.getChildFile ("requests.log");
    closedFile = folder.getChildFile ("closed.log");
    // Routes start as an empty object, so the script has a valid file to read from the start.
    routesFile.replaceWithText ("{}");

    const auto stem = stemOf (certificate);
    process = std::make_unique<juce::ChildProcess>();
    const juce::StringArray args {
        "python3",  juce::String (HUSH_TEST_SOURCE_DIR) + "/services/loopback_https_server.py",
        "--routes", routesFile.getFullPathName(),
        "--log",    logFile.getFullPathName(),
        "--closed", closedFile.getFullPathName(),
        "--cert",   certificates.getChildFile (stem + ".pem").getFullPathName(),
        "--key",    certificates.getChildFile (stem + ".key").getFullPathName()
    };
    // If the script cannot start, the constructor returns without reading a port.
    if (! process->start (args, juce::ChildProcess::wantStdOut))
        return;
    juce::String line;
    char c = 0;
    // Reads one byte at a time up to the first line feed. The first output line is expected to be
    // "PORT n"; any other line leaves the port unset.
    while (process->readProcessOutput (&c, 1) == 1 && c != '\n')
        line += c;
    if (line.startsWith ("PORT "))
        port = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
}

LoopbackServer::~LoopbackServer()
{
    stop();
    folder.deleteRecursively();
}

void LoopbackServer::stop()
{
    // Null-checked, so stop can run again from the destructor after an explicit call.
    if (process != nullptr)
        process->kill();
    process.reset();
}

void LoopbackServer::setRoute (const juce::String& path, const Route& route)
{
    // Routes live in memory keyed by path. Each call adds or replaces one path, then rewrites the
    // whole file.
    auto* r = new juce::DynamicObject();
    r->setProperty ("status", route.status);
    // The body is Base64-encoded, so arbitrary bytes fit in the JSON file.
    r->setProperty ("body", juce::Base64::toBase64 (route.body.getData(), route.body.getSize()));
    r->setProperty ("delayMs", route.delayMs);
    r->setProperty ("trickleBytes", route.trickleBytes);
    r->setProperty ("trickleIntervalMs", route.trickleIntervalMs);
    r->setProperty ("location", route.location);
    r->setProperty ("held", route.held);
    routes.getDynamicObject()->setProperty (path, juce::var (r));
    // Written whole and renamed, so the server never reads half a file.
    const auto next = folder.getChildFile ("routes.next");
    next.replaceWithText (juce::JSON::toString (routes, true));
    next.moveFileTo (routesFile);
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    std::vector<RecordedRequest> out;
    juce::StringArray lines;
    // The log is read fresh on every call, one JSON object per line. Lines that do not parse to an
    // object are skipped.
    lines.addLines (logFile.loadFileAsString());
    for (const auto& line : lines)
    {
        const auto v = juce::JSON::parse (line);
        if (! v.isObject())
            continue;
        RecordedRequest r;
        r.method = v["method"].toString();
        r.path = v["path"].toString();
        r.body = v["body"].toString();
        // Headers arrive as [name, value] pairs. headerNames keeps every name in order, while
        // headers keeps the last value for each name.
        if (auto* headers = v["headers"].getArray())
            for (const auto& pair : *headers)
            {
                r.headerNames.add (pair[0].toString());
                r.headers.set (pair[0].toString(), pair[1].toString());
            }
        out.push_back (r);
    }
    return out;
}

int LoopbackServer::countOf (const juce::String& method, const juce::String& path) const
{
    int n = 0;
    // Both method and path must match exactly. Each call re-reads the whole log through
    // requests().
    for (const auto& r : requests())
        n += r.method == method && r.path == path ? 1 : 0;
    return n;
}

int LoopbackServer::closedWhileHeld (const juce::String& path) const
{
    juce::StringArray lines;
    lines.addLines (closedFile.loadFileAsString());
    int n = 0;
    // Counts the lines of the closed log that equal path exactly.
    for (const auto& line : lines)
        n += line == path ? 1 : 0;
    return n;
}
}  // namespace Wembrix::Testing
