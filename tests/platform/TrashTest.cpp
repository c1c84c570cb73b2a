// The freedesktop.org home trash: folders made when missing, the information file that restores a
// file, unique names, the move across file systems, and a failure that keeps the file.
#include "platform/Trash.h"
#include "platform/LocalFileWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#if defined(__linux__)
using namespace Wembrix;

namespace
{
class Trash : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto* value = std::getenv ("XDG_DATA_HOME"))
            previous = value;
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("trash", "");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        dataHome = folder.getChildFile ("data");
        ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("XDG_DATA_HOME", previous.c_str(), 1);
        folder.deleteRecursively();
    }

    juce::File put (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::File trash() const { return dataHome.getChildFile ("Trash"); }

    juce::StringArray infoLines (const juce::String& name) const
    {
        return juce::StringArray::fromLines (
            trash().getChildFile ("info").getChildFile (name + ".trashinfo").loadFileAsString());
    }

    static int modeOf (const juce::File& f)
    {
        struct stat info = {};
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    }

    std::string previous;
    juce::File folder, dataHome;
};
}  // namespace

TEST_F (Trash, AFileMovesWithTheInformationThatRestoresIt)
{
    // A name with a blank and a letter outside ASCII, both escaped in the information file.
    const auto name = juce::String::fromUTF8 ("My Preset \xc3\xa9");
    const auto file = put (folder.getChildFile ("presets").getChildFile (name + ".wembrix"), "first");
    const auto before = juce::Time::getCurrentTime().toMilliseconds() / 1000 * 1000;
    ASSERT_TRUE (Platform::moveFileToTrash (file));
    const auto after = juce::Time::getCurrentTime().toMilliseconds();

    EXPECT_FALSE (file.exists());
    const auto files = trash().getChildFile ("files");
    EXPECT_EQ (files.getChildFile (name + ".wembrix").loadFileAsString(), "first");
    // The trash and its two folders are made private, as the trash standard asks.
    for (const auto& f : { trash(), trash().getChildFile ("files"), trash().getChildFile ("info") })
        EXPECT_EQ (modeOf (f), 0700) << f.getFullPathName();

    const auto lines = infoLines (name + ".wembrix");
    ASSERT_EQ (lines.size(), 4);  // the last line ends with a line feed
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + folder.getFullPathName() + "/presets/My%20Preset%20%C3%A9.wembrix");
    ASSERT_TRUE (lines[2].startsWith ("DeletionDate="));
    const auto date = lines[2].fromFirstOccurrenceOf ("=", false, false);
    // YYYY-MM-DDThh:mm:ss
    ASSERT_EQ (date.length(), 19) << date;
    ASSERT_TRUE (date.substring (4, 5) == "-" && date.substring (7, 8) == "-" && date.substring (10, 11) == "T"
                 && date.substring (13, 14) == ":" && date.substring (16, 17) == ":")
        << date;
    const juce::Time deleted (date.substring (0, 4).getIntValue(), date.substring (5, 7).getIntValue() - 1,
                              date.substring (8, 10).getIntValue(), date.substring (11, 13).getIntValue(),
                              date.substring (14, 16).getIntValue(), date.substring (17, 19).getIntValue(), 0, true);
    EXPECT_GE (deleted.toMilliseconds(), before);
    EXPECT_LE (deleted.toMilliseconds(), after);
    EXPECT_EQ (lines[3], "");

    // A second file of the same name gets a name of its own; so does a third, past a name that a
    // file without information already holds.
    put (file, "second");
    ASSERT_TRUE (Platform::moveFileToTrash (file));
    EXPECT_EQ (files.getChildFile (name + ".2.wembrix").loadFileAsString(), "second");
    EXPECT_EQ (infoLines (name + ".2.wembrix")[1], lines[1]);
    put (files.getChildFile (name + ".3.wembrix"), "stray");
    put (file, "third");
    ASSERT_TRUE (Platform::moveFileToTrash (file));
    EXPECT_EQ (files.getChildFile (name + ".3.wembrix").loadFileAsString(), "stray");
    EXPECT_EQ (files.getChildFile (name + ".4.wembrix").loadFileAsString(), "third");
    EXPECT_FALSE (trash().getChildFile ("info").getChildFile (name + ".3.wembrix.trashinfo").exists());
    EXPECT_TRUE (trash().getChildFile ("info").getChildFile (name + ".4.wembrix.trashinfo").existsAsFile());
    EXPECT_EQ (infoLines (name + ".wembrix"), lines);  // the first file's information is untouched

    // A file that is already gone needs no move.
    EXPECT_TRUE (Platform::moveFileToTrash (file));
}

TEST_F (Trash, AFailedMoveKeepsTheFileAndLeavesNoInformation)
{
    const auto file = put (folder.getChildFile ("Kept.wembrix"), "kept");

    // The trash's place holds a file, not a folder.
    put (trash(), "not a folder");
    EXPECT_FALSE (Platform::moveFileToTrash (file));
    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_EQ (trash().loadFileAsString(), "not a folder");

    // Its files folder's place does.
    trash().deleteFile();
    put (trash().getChildFile ("files"), "not a folder either");
    EXPECT_FALSE (Platform::moveFileToTrash (file));
    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_EQ (trash().getChildFile ("info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (Trash, AFileOnAnotherFileSystemIsCopiedAcross)
{
    // /dev/shm is a memory file system on Linux; where it lies on the same device, nothing to test.
    struct stat shm = {};
    struct stat home = {};
    const juce::File elsewhere ("/dev/shm");
    if (::stat ("/dev/shm", &shm) != 0 || ::stat (folder.getFullPathName().toRawUTF8(), &home) != 0
        || shm.st_dev == home.st_dev || ! elsewhere.hasWriteAccess())
        GTEST_SKIP() << "no second file system";

    const auto file = put (elsewhere.getNonexistentChildFile ("hushwarden-trash", ".wembrix"), "across");
    const auto name = file.getFileName();

    // The disk fills after the information file, during the copy: the file stays where it was and
    // neither the information nor a part of the copy is left in the trash.
    {
        const Platform::ScopedWriteLimit full (
            (std::int64_t) Platform::trashInfoText (file, juce::Time::getCurrentTime()).getNumBytesAsUTF8() + 2);
        EXPECT_FALSE (Platform::moveFileToTrash (file));
    }
    EXPECT_EQ (file.loadFileAsString(), "across");
    EXPECT_EQ (trash().getChildFile ("info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (trash().getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    ASSERT_TRUE (Platform::moveFileToTrash (file));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash().getChildFile ("files").getChildFile (name).loadFileAsString(), "across");
    EXPECT_EQ (infoLines (name)[1], "Path=" + file.getFullPathName());
}

TEST_F (Trash, TheHomeTrashFollowsXdgDataHome)
{
    const auto fallback =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
    EXPECT_EQ (Platform::homeTrashFolder(), trash());
    // An empty or relative value is not valid and falls back to the default.
    for (const auto* value : { "", "relative/data" })
    {
        ::setenv ("XDG_DATA_HOME", value, 1);
        EXPECT_EQ (Platform::homeTrashFolder(), fallback) << value;
    }
    ::unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (Platform::homeTrashFolder(), fallback);
}
#endif
