// Fuzz target for the hidden switch files: any bytes as one of the files (the first byte picks
// which), read by its reader on a live processor or by the picture reader. No log or logger line
// may carry a control character other than its own line ends, and the text reader's rules hold.
#include "services/PictureSwitch.h"
#include "services/SwitchFiles.h"
#include "services/SwitchText.h"
#include "shell/HushwardenProcessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace Wembrix::Hushwarden;

bool hasStrayControl (const juce::String& text, bool lineEndsAllowed)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (control && ! (lineEndsAllowed && (c == '\n' || c == '\r')))
            return true;
    }
    return false;
}

class CheckingLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("[WEM_HUSH] ") || hasStrayControl (message, false))
            std::abort();
    }
};

const char* const fileWords[] = { "bands", "gesture", "hostwrites", "picture",     "unmask",
                                  "onset", "rebuild", "ceiling",    "banktargets", "research" };
}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* logger = new CheckingLogger();
    static auto* home = new juce::File (juce::File::createTempFile ("switch-fuzz-home"));
    static auto* processor = []
    {
        juce::Logger::setCurrentLogger (logger);
        home->createDirectory();
        std::atexit ([] { home->deleteRecursively(); });
        return new HushwardenProcessor();
    }();
    (void) juce;

    const auto text = switchTextFromBytes (data, size);
    if (hasStrayControl (text.replaceCharacter ('\t', ' '), true) || text != text.trim()
        || text.length() > (int) switchFileByteLimit)
        std::abort();
    for (const auto& token : switchTokens (text))
        if (token.isEmpty() || token.containsAnyOf (" \t\r\n,;"))
            std::abort();

    if (size == 0)
        return 0;
    const juce::String word = fileWords[data[0] % std::size (fileWords)];
    const auto file = home->getChildFile (".wembrix-hush-" + word);
    if (! file.replaceWithData (data + 1, size - 1))
        file.create();

    int pictureMode = 1;
    readListeningSwitches (*processor, *home);
    readBandLawSwitch (*processor, *home);
    readGestureSwitch (*processor, *home);
    readHostWritesSwitch (*processor, *home);
    readUnmaskSwitch (*processor, *home);
    readResearchSwitches (*processor, *home);
    readPictureSwitch (*home, pictureMode);
    file.deleteFile();

    for (const auto& log : home->findChildFiles (juce::File::findFiles, false, "*.log"))
        if (hasStrayControl (log.loadFileAsString(), true))
            std::abort();
    return 0;
}
