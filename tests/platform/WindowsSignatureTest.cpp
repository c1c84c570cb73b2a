// The Windows code-signing check of update packages, through the system's own trust check (wine's
// under test): an unsigned package, one whose signer nobody trusts and a tampered one are refused,
// and a trusted one names its signer.
#if defined(_WIN32)
#include "platform/UpdatePlatform.h"
#include "platform/WindowsTestSupport.h"
#include "services/UpdatePackage.h"

#include <wincrypt.h>

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Standalone;

namespace
{
constexpr const char* testPublisher = "Wembrix Test Publisher";

// The test certificate in the current user's trusted roots for the life of the object.
class TrustedForTheTest
{
public:
    explicit TrustedForTheTest (const juce::MemoryBlock& der)
    {
        store = ::CertOpenStore (CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (store != nullptr)
            ::CertAddEncodedCertificateToStore (store, X509_ASN_ENCODING, static_cast<const BYTE*> (der.getData()),
                                                (DWORD) der.getSize(), CERT_STORE_ADD_REPLACE_EXISTING, &added);
    }

    ~TrustedForTheTest()
    {
        if (added != nullptr)
            ::CertDeleteCertificateFromStore (added);  // frees the context too
        if (store != nullptr)
            ::CertCloseStore (store, 0);
    }

    TrustedForTheTest (const TrustedForTheTest&) = delete;
    TrustedForTheTest& operator= (const TrustedForTheTest&) = delete;

    bool isTrusted() const { return added != nullptr; }

private:
    HCERTSTORE store = nullptr;
    PCCERT_CONTEXT added = nullptr;
};
}  // namespace

class WindowsSignature : public ::testing::Test
{
protected:
    void SetUp() override
    {
        samples = Testing::fileFromEnvironment ("HUSH_SIGNING_SAMPLES");
        if (! samples.getChildFile ("signed.exe").existsAsFile())
            GTEST_SKIP() << "no signed samples: the test run makes them with tests/platform/make-signed-samples.sh";
    }

    SignatureVerdict verify (const char* name, const juce::String& expected = testPublisher)
    {
        return verifyUpdateSignature (Platform::systemUpdatePlatform(), samples.getChildFile (name), expected);
    }

    juce::File samples;
};

TEST_F (WindowsSignature, UnsignedPackageIsNotSigned)
{
    const auto verdict = verify ("unsigned.exe");
    EXPECT_FALSE (verdict.ok);
    EXPECT_EQ (verdict.message, "not signed");
    const auto missing = verify ("no-such-package.exe");
    EXPECT_FALSE (missing.ok);
    EXPECT_EQ (missing.message, "not signed");
}

// One test, since the trust store is shared by every test process of the run: first the signer is
// nobody's, then it is trusted for a while.
TEST_F (WindowsSignature, SignerIsNamedOnlyOnceTrustedAndATamperedCopyRefused)
{
    const auto untrusted = Platform::systemUpdatePlatform().readCodeSignature (samples.getChildFile ("signed.exe"));
    EXPECT_TRUE (untrusted.signerSubject.contains ("CN=Wembrix Test Publisher")) << untrusted.signerSubject;
    if (! Testing::runsUnderWine())
    {
        // wine 8's check accepts a self-signed signer that no store holds, so this holds only on Windows.
        EXPECT_FALSE (untrusted.trusted);
        EXPECT_EQ (verify ("signed.exe").message, "the signature is not trusted");
        GTEST_SKIP() << "adds a certificate to the trusted roots: only inside wine's own prefix";
    }
    juce::MemoryBlock der;
    ASSERT_TRUE (samples.getChildFile ("cert.der").loadFileAsData (der));
    TrustedForTheTest trust (der);
    ASSERT_TRUE (trust.isTrusted()) << "wine's store took no test certificate";

    const auto verdict = verify ("signed.exe");
    EXPECT_TRUE (verdict.ok) << verdict.message;
    EXPECT_EQ (verdict.publisher, testPublisher);
    const auto subject = Platform::systemUpdatePlatform().readCodeSignature (samples.getChildFile ("signed.exe"));
    EXPECT_TRUE (subject.trusted);
    EXPECT_EQ (subject.signerSubject, "C=DE, O=Hushwarden Tests, CN=Wembrix Test Publisher");

    const auto other = verify ("signed.exe", "WEMBRIX");
    EXPECT_FALSE (other.ok);
    EXPECT_EQ (other.message, "signed by another publisher (Wembrix Test Publisher)");
    const auto otherCase = verify ("signed.exe", juce::String (testPublisher).toLowerCase());
    EXPECT_FALSE (otherCase.ok);

    const auto tampered = verify ("tampered.exe");
    EXPECT_FALSE (tampered.ok);
    EXPECT_EQ (tampered.message, "the signature is not trusted");
    EXPECT_FALSE (verify ("unsigned.exe").ok);
}
#endif
