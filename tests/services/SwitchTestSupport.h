// A fresh home folder per switch-file test, a logger that keeps what it is given, and the band law
// and picture mode put back afterwards (they are process-wide).
#pragma once

#include "engine/BandResponse.h"
#include "look/LookMode.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
class KeptLog : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

class SwitchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("switch-home", "");
        ASSERT_TRUE (home.createDirectory());
        juce::Logger::setCurrentLogger (&logger);
    }

    void TearDown() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        DSP::bandLawSetting = DSP::bandLawAddValue;
        UI::pictureMode = UI::pictureModeNeedle;
        home.deleteRecursively();
    }

    // Writes ".wembrix-hush-<word>" with these exact bytes.
    void put (const juce::String& word, const std::string& bytes)
    {
        const auto file = home.getChildFile (".wembrix-hush-" + word);
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
        ASSERT_TRUE (bytes.empty() || file.appendData (bytes.data(), bytes.size()));
    }

    // A folder where the file would be: it exists but cannot be read.
    void putUnreadable (const juce::String& word)
    {
        ASSERT_TRUE (home.getChildFile (".wembrix-hush-" + word).createDirectory().wasOk());
    }

    juce::File log (const juce::String& word) const { return home.getChildFile ("wembrix-hush-" + word + ".log"); }

    // The log without its header line's time: the header up to "(", then the rest after the line.
    juce::String logBody (const juce::String& word) const
    {
        const auto text = log (word).loadFileAsString();
        return text.fromFirstOccurrenceOf ("\n", false, false);
    }

    juce::String logHeader (const juce::String& word) const
    {
        return log (word).loadFileAsString().upToFirstOccurrenceOf ("(", false, false);
    }

    juce::File home;
    KeptLog logger;
};
}  // namespace Wembrix::Testing
