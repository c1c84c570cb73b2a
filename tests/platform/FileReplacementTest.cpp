// A file written piece by piece beside its place: what a writer that seeks back (a WAV header)
// wrote lands whole; a write that fails part way, a special file in the way or a writer given up
// leaves the place as it was and nothing beside it.
#include "platform/FileReplacement.h"
#include "platform/LocalFileWrite.h"
#include "support/ScratchFolder.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

using namespace Wembrix;

namespace
{
using FileReplacementTest = Testing::ScratchFolder;

// Bytes that differ from piece to piece, so that a piece out of place shows.
juce::MemoryBlock pattern (size_t size, int seed)
{
    juce::MemoryBlock block (size);
    juce::Random random (seed);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (block.getData())[i] = (char) random.nextInt (256);
    return block;
}
}  // namespace

TEST_F (FileReplacementTest, PiecesAndAHeaderWrittenLastLandWholeInPlaceOfTheOldFile)
{
    const auto target = folder.getChildFile ("out.bin");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // Small pieces, pieces past the gathering size, and a seek back to the start and forth again.
    const auto small = pattern (1000, 1), large = pattern (200000, 2), header = pattern (44, 3);
    juce::MemoryBlock expected;
    expected.append (header.getData(), header.getSize());
    {
        Platform::FileReplacement file (target);
        ASSERT_FALSE (file.failed()) << file.problem();
        const auto stream = file.createStream();
        stream->writeRepeatedByte (0, header.getSize());
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE (stream->write (small.getData(), small.getSize()));
        ASSERT_TRUE (stream->write (large.getData(), large.getSize()));
        const auto end = stream->getPosition();
        ASSERT_TRUE (stream->setPosition (0));
        ASSERT_TRUE (stream->write (header.getData(), header.getSize()));
        ASSERT_TRUE (stream->setPosition (end));
        EXPECT_EQ (target.loadFileAsString(), "old");  // untouched until finished
        ASSERT_TRUE (file.finish()) << file.problem();
    }
    for (int i = 0; i < 100; ++i)
        expected.append (small.getData(), small.getSize());
    expected.append (large.getData(), large.getSize());
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_TRUE (written == expected) << written.getSize() << " bytes against " << expected.getSize();
    EXPECT_EQ (names(), "out.bin");
}

TEST_F (FileReplacementTest, AFailureAnywhereLeavesThePlaceAsItWasAndNothingBesideIt)
{
    const auto data = pattern (300000, 4);
    // Writes that fail at the first byte, in a gathered piece, in a large piece and in the last
    // piece only handed over when finishing.
    for (const std::int64_t limit : { 0, 1000, 100000, 299000 })
        for (const bool existing : { false, true })
        {
            SCOPED_TRACE (juce::String (limit) + (existing ? " bytes, over a file" : " bytes, a new file"));
            const auto target = folder.getChildFile ("out.bin");
            target.deleteFile();
            if (existing)
            {
                ASSERT_TRUE (target.replaceWithText ("old"));
            }
            Platform::FileReplacement file (target);
            {
                const Platform::ScopedWriteLimit full (limit);
                for (size_t at = 0; at < data.getSize(); at += 3000)
                    file.write (static_cast<const char*> (data.getData()) + at, 3000);
                EXPECT_FALSE (file.finish());
            }
            EXPECT_EQ (file.problem(), "no space left on device");
            EXPECT_EQ (target.exists(), existing);
            if (existing)
            {
                EXPECT_EQ (target.loadFileAsString(), "old");
            }
            EXPECT_EQ (names(), existing ? "out.bin" : "");
        }
}

TEST_F (FileReplacementTest, ASpecialFileOrAMissingFolderIsRefusedAndAWriterGivenUpLeavesNothing)
{
    const auto target = folder.getChildFile ("x");
    for (const auto kind : Testing::specialFiles)
    {
        Testing::makeSpecialFile (target, kind);
        Platform::FileReplacement file (target);
        EXPECT_EQ (file.problem(), "not a regular file") << Testing::nameOf (kind);
        EXPECT_FALSE (file.finish());
        EXPECT_EQ (names(), "x") << Testing::nameOf (kind);
    }
    target.deleteRecursively();

    Platform::FileReplacement nowhere (folder.getChildFile ("missing").getChildFile ("x"));
    EXPECT_TRUE (nowhere.failed());
    EXPECT_FALSE (nowhere.finish());

    {
        Platform::FileReplacement abandoned (target);
        ASSERT_TRUE (abandoned.write ("abc", 3));
        EXPECT_NE (names(), "");  // its temporary file
    }
    EXPECT_EQ (names(), "");
}
