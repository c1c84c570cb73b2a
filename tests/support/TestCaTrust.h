// Lets this test process trust a test certificate authority for HTTPS, with certificate checks
// left fully on.
//
// JUCE's web streams run on libcurl, which offers no environment variable or JUCE option for an
// extra CA: the Debian build reads only its compiled-in store (/etc/ssl/certs). The test binaries
// therefore define curl_easy_init themselves: it calls libcurl's own (found with dlsym
// RTLD_NEXT) and, once trustTestCa has named a PEM file, sets CURLOPT_CAINFO on each new handle.
// Peer and host verification stay at libcurl's defaults (on); only the trusted set grows, and only
// inside the test process.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
void trustTestCa (const juce::File& caCertificate);
}  // namespace Wembrix::Testing
