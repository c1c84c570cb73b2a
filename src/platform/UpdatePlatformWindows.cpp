// The Windows code-signing check (WinVerifyTrust and the signer certificate of the embedded
// PKCS #7 signature) and the detached process launch of the installer.
#include "platform/UpdatePlatform.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>
#include <vector>

namespace Wembrix::Platform
{
namespace
{
// Asks Windows for its trust verdict on the file's signature, with no user interface and no
// revocation check; true only when WinVerifyTrust returns 0, which it does only when the signature
// verified and the signer chains to a trusted root.
bool isTrustedBySystem (const std::wstring& path)
{
    WINTRUST_FILE_INFO fileInfo {};
    fileInfo.cbStruct = sizeof (fileInfo);
    fileInfo.pcwszFilePath = path.c_str();

    WINTRUST_DATA data {};
    data.cbStruct = sizeof (data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // The verify call leaves provider state attached to data; the second call below, with
    // WTD_STATEACTION_CLOSE and the same structures, releases it, so both calls must stay paired
    // and run in this order.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window is the WinVerifyTrust convention for no interactive
    // window at all.
    const auto window = static_cast<HWND> (INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust (window, &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust (window, &action, &data);
    // Only the verify call's status counts; the close call's result is ignored.
    return status == 0;
}

// The subject of the certificate that signed the file's embedded signature; empty on any failure.
juce::String signerSubjectOf (const std::wstring& path)
{
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    DWORD encoding = 0, contentType = 0, formatType = 0;
    // Opens only an embedded PKCS #7 signature in binary form; a file without one fails here and
    // the empty subject is returned before any handle exists to close.
    if (! CryptQueryObject (CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &store, &message,
                            nullptr))
        return {};

    juce::String subject;
    DWORD size = 0;
    // Two-call pattern: the first call with a null buffer only reports the signer-info size, the
    // second fills a buffer of that size.
    if (CryptMsgGetParam (message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0)
    {
        std::vector<BYTE> signerInfo (size);
        if (CryptMsgGetParam (message, CMSG_SIGNER_INFO_PARAM, 0, signerInfo.data(), &size))
        {
            const auto* info = reinterpret_cast<const CMSG_SIGNER_INFO*> (signerInfo.data());
            // The signer info names its certificate by issuer and serial number;
            // CERT_FIND_SUBJECT_CERT looks up the certificate in the signature's own store that
            // matches both.
            CERT_INFO wanted {};
            wanted.Issuer = info->Issuer;
            wanted.SerialNumber = info->SerialNumber;
            if (auto* certificate = CertFindCertificateInStore (store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                                CERT_FIND_SUBJECT_CERT, &wanted, nullptr))
            {
                auto* name = &certificate->pCertInfo->Subject;
                // The length counts the terminating zero, so 1 means an empty name and only
                // lengths above 1 are converted.
                const DWORD length = CertNameToStrW (X509_ASN_ENCODING, name, CERT_X500_NAME_STR, nullptr, 0);
                if (length > 1)
                {
                    std::vector<wchar_t> text (length);
                    CertNameToStrW (X509_ASN_ENCODING, name, CERT_X500_NAME_STR, text.data(), length);
                    subject = juce::String (text.data());
                }
                CertFreeCertificateContext (certificate);
            }
        }
    }
    // Both handles from CryptQueryObject are released on every path past it, whether or not a
    // subject was found.
    CryptMsgClose (message);
    CertCloseStore (store, 0);
    return subject;
}

// PowerShell by its full path in the system folder, so that a powershell.exe planted in the
// host's folder or its working folder is never the one started.
std::wstring powerShellPath()
{
    wchar_t folder[MAX_PATH] {};
    const UINT n = GetSystemDirectoryW (folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small;
    // either case gives an empty path, which launchDetached treats as failure.
    if (n == 0 || n >= MAX_PATH)
        return {};
    return std::wstring (folder, n) + L"\\WindowsPowerShell\\v1.0\\powershell.exe";
}

class WindowsPlatform final : public UpdatePlatform
{
public:
    CodeSignature readCodeSignature (const juce::File& file) override
    {
        const std::wstring path (file.getFullPathName().toWideCharPointer());
        CodeSignature signature;
        // The two reads are independent: a file can come back trusted with an empty subject, or
        // untrusted with a subject, and the caller gets both.
        signature.trusted = isTrustedBySystem (path);
        signature.signerSubject = signerSubjectOf (path);
        return signature;
    }

    // Runs PowerShell from the system folder with commandLine as its full command line; tries the
    // two flag sets in order and returns true on the first process created, false when both fail
    // or the PowerShell path could not be built.
    bool launchDetached (const juce::String& commandLine) override
    {
        const auto application = powerShellPath();
        if (application.empty())
            return false;
        // Leaving the host's job first; a host that forbids it still lets the process run inside.
        for (const DWORD flags : { DWORD (0x09000200), DWORD (0x08000200) })
        {
            // CreateProcessW may write into its command-line argument, so it gets a writable,
            // zero-terminated copy, built afresh for each attempt.
            const std::wstring command (commandLine.toWideCharPointer());
            std::vector<wchar_t> writable (command.begin(), command.end());
            writable.push_back (0);
            STARTUPINFOW startup {};
            startup.cb = sizeof (startup);
            PROCESS_INFORMATION process {};
            if (CreateProcessW (application.c_str(), writable.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                                &startup, &process))
            {
                // Both handles are closed at once: the process keeps running, and nothing here
                // waits for it or keeps track of it.
                CloseHandle (process.hThread);
                CloseHandle (process.hProcess);
                return true;
            }
        }
        return false;
    }
};
}  // namespace

UpdatePlatform& systemUpdatePlatform()
{
    // Created on first use and shared by every caller for the rest of the program.
    static WindowsPlatform platform;
    return platform;
}

juce::int64 currentProcessId() { return (juce::int64) GetCurrentProcessId(); }
}  // namespace Wembrix::Platform
#endif
