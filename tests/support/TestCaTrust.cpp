// The test CA hook on libcurl's handle creation.
#include "support/TestCaTrust.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace
{
std::mutex caLock;
std::string caPath;
}  // namespace

namespace Wembrix::Testing
{
void trustTestCa (const juce::File& caCertificate)
{
    const std::lock_guard<std::mutex> guard (caLock);
    caPath = caCertificate.getFullPathName().toStdString();
}
}  // namespace Wembrix::Testing

extern "C" CURL* curl_easy_init (void)
{
    using Init = CURL* (*) (void);
    static const auto libcurlInit = reinterpret_cast<Init> (dlsym (RTLD_NEXT, "curl_easy_init"));
    CURL* handle = libcurlInit != nullptr ? libcurlInit() : nullptr;
    std::string path;
    {
        const std::lock_guard<std::mutex> guard (caLock);
        path = caPath;
    }
    // libcurl copies the text, so the local string may go.
    if (handle != nullptr && ! path.empty())
        curl_easy_setopt (handle, CURLOPT_CAINFO, path.c_str());
    return handle;
}
