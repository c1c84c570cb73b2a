// The local file reader and writer: only regular files are read, never past the cap and never
// waiting on a FIFO; a write that fails part way (a full disk) is reported and replaces nothing.
#include "platform/LocalFileRead.h"
#include "platform/LocalFileWrite.h"
#include "support/ScratchFolder.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

using namespace Wembrix;
using namespace Wembrix::Testing;
using Platform::LocalRead;

namespace
{
using LocalFiles = ScratchFolder;

std::string bytesOf (const juce::MemoryBlock& block) { return block.toString().toStdString(); }
}  // namespace

TEST_F (LocalFiles, OnlyRegularFilesAreReadAndNeverPastTheCap)
{
    const auto file = folder.getChildFile ("x");
    // A FIFO whose other end nobody opens, a device that never ends and reports size 0, a folder.
    for (const auto kind : specialFiles)
    {
        makeSpecialFile (file, kind);
        Platform::LocalFileBytes read;
        ASSERT_TRUE (returnsUnaided ({ file }, [&] { read = Platform::readLocalFile (file, 4096); })) << nameOf (kind);
        EXPECT_EQ (read.status, LocalRead::notRegular) << nameOf (kind);
        EXPECT_EQ (read.bytes.getSize(), 0u) << nameOf (kind);
    }
    file.deleteRecursively();

    // A socket cannot even be opened as a file.
    const auto socketFile = folder.getChildFile ("s");
    const int s = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketFile.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    ASSERT_EQ (::bind (s, (const sockaddr*) &address, sizeof (address)), 0);
    EXPECT_EQ (Platform::readLocalFile (socketFile, 4096).status, LocalRead::notRegular);
    ::close (s);
    ::unlink (socketFile.getFullPathName().toRawUTF8());

    // A regular file whose size the file system gives as 0 though it has content: read to the cap.
    const auto zeroSized = Platform::readLocalFile (juce::File ("/proc/self/maps"), 64);
    EXPECT_EQ (zeroSized.status, LocalRead::tooLarge);
    EXPECT_EQ (zeroSized.bytes.getSize(), 64u);

    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    const struct
    {
        size_t cap;
        LocalRead status;
        std::string bytes;
    } caps[] = { { 10, LocalRead::ok, "0123456789" },
                 { 11, LocalRead::ok, "0123456789" },
                 { 9, LocalRead::tooLarge, "012345678" },
                 { 0, LocalRead::tooLarge, "" } };
    for (const auto& c : caps)
    {
        const auto read = Platform::readLocalFile (file, c.cap);
        EXPECT_EQ (read.status, c.status) << c.cap;
        EXPECT_EQ (bytesOf (read.bytes), c.bytes) << c.cap;
    }

    // A link to a regular file is read; nothing there, or a link to nothing, is missing.
    ASSERT_TRUE (file.createSymbolicLink (folder.getChildFile ("link"), true));
    EXPECT_EQ (bytesOf (Platform::readLocalFile (folder.getChildFile ("link"), 100).bytes), "0123456789");
    EXPECT_EQ (Platform::readLocalFile (folder.getChildFile ("none"), 100).status, LocalRead::missing);
    ASSERT_EQ (::symlink ("none", folder.getChildFile ("dangling").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (Platform::readLocalFile (folder.getChildFile ("dangling"), 100).status, LocalRead::missing);

    // Files the kernel refuses to anyone, root included (permission bits stop nothing there): a
    // setting that may only be written cannot be opened for reading, and the process's own memory
    // opens but fails its read at address 0.
    for (const char* path : { "/proc/sys/vm/drop_caches", "/proc/self/mem" })
    {
        const auto read = Platform::readLocalFile (juce::File (path), 100);
        EXPECT_EQ (read.status, LocalRead::unreadable) << path;
        EXPECT_EQ (read.bytes.getSize(), 0u) << path;
    }
}

TEST_F (LocalFiles, AWriteThatFailsPartWayReplacesNothing)
{
    const auto file = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (Platform::replaceFileWithText (file, "old text"));
    const std::string text (10000, 'n');

    // The disk fills before the first byte, after one, half way, one byte short.
    for (const std::int64_t room : { 0, 1, 5000, 9999 })
    {
        {
            const Platform::ScopedWriteLimit full (room);
            EXPECT_FALSE (Platform::replaceFileWith (file, text.data(), text.size())) << room;
        }
        EXPECT_EQ (file.loadFileAsString(), "old text") << room;
        EXPECT_EQ (names(), "kept.txt") << room;
    }
    {
        const Platform::ScopedWriteLimit enough ((std::int64_t) text.size());
        EXPECT_TRUE (Platform::replaceFileWith (file, text.data(), text.size()));
    }
    EXPECT_EQ (file.getSize(), 10000);

    // An append cut short is taken back whole.
    {
        const Platform::ScopedWriteLimit full (3);
        EXPECT_FALSE (Platform::appendToFile (file, "abcdef", 6));
    }
    EXPECT_EQ (file.getSize(), 10000);
    EXPECT_TRUE (Platform::appendToFile (file, "abcdef", 6));
    EXPECT_TRUE (file.loadFileAsString().endsWith ("nabcdef"));

    // A new file is made only where nothing is.
    bool existed = false;
    EXPECT_FALSE (Platform::createFileWith (file, "x", 1, existed));
    EXPECT_TRUE (existed);
    {
        const Platform::ScopedWriteLimit full (0);
        EXPECT_FALSE (Platform::createFileWith (folder.getChildFile ("new"), "x", 1, existed));
    }
    EXPECT_FALSE (existed);
    EXPECT_FALSE (folder.getChildFile ("new").exists());
}

TEST_F (LocalFiles, AppendsGoOnlyToRegularFiles)
{
    const auto file = folder.getChildFile ("list");
    for (const auto kind : specialFiles)
    {
        makeSpecialFile (file, kind);
        bool appended = true;
        ASSERT_TRUE (returnsUnaided ({ file }, [&] { appended = Platform::appendToFile (file, "x\n", 2); }))
            << nameOf (kind);
        EXPECT_FALSE (appended) << nameOf (kind);
    }
}

// A real short write: a file size limit makes the kernel cut the write short and then refuse it,
// as a full disk does.
TEST_F (LocalFiles, TheKernelsShortWriteIsCaught)
{
    const auto file = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (Platform::replaceFileWithText (file, "old text"));
    const std::string text (20000, 'n');

    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool replaced = Platform::replaceFileWith (file, text.data(), text.size());
    const bool appended = Platform::appendToFile (file, text.data(), text.size());
    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (replaced);
    EXPECT_FALSE (appended);
    EXPECT_EQ (file.loadFileAsString(), "old text");
    EXPECT_EQ (names(), "kept.txt");
}
