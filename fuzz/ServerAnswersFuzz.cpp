// Fuzz target for the services' readers of outside text: the update manifest, the crash-report
// and bug-report answers, and the two crash report formats. The first byte picks the reader.
#include "services/CrashSummary.h"
#include "services/ServerAnswers.h"
#include "shell/Utf8Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using namespace Wembrix::Standalone;
    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    const auto length = size - 1;
    const auto text = utf8Text (bytes, length);
    switch (data[0] % 5)
    {
        case 0:
        {
            HttpResult answer;
            answer.ok = true;
            answer.status = 200;
            answer.body.append (bytes, length);
            juce::String sentence;
            if (const auto manifest = readManifestAnswer (answer, sentence))
                (void) textProperty (*manifest, "version");
            break;
        }
        case 1: (void) isAcknowledged (juce::MemoryBlock (bytes, length)); break;
        case 2: (void) reportIdOf (juce::MemoryBlock (bytes, length)); break;
        case 3: (void) summariseIpsReport (text, "HUSHWARDEN.so"); break;
        default: (void) summariseCrashText (text, "HUSHWARDEN.so"); break;
    }
    return 0;
}
