// A test fixture with a fresh folder of its own in the test's home, and the names in it: for the
// tests of the local file writers, which must leave nothing beside what they write.
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
class ScratchFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("local", "");
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The folder's entries, hidden ones included, in order.
    juce::String names() const
    {
        juce::StringArray found;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            found.add (f.getFileName());
        found.sort (false);
        return found.joinIntoString (",");
    }

    juce::File folder;
};
}  // namespace Wembrix::Testing
