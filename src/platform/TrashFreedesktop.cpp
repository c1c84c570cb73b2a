// The home trash of the freedesktop.org trash standard: the information file is created
// first (exclusively, so its name is ours), then the file moves under the same name.
#include "platform/Trash.h"

#if defined(__linux__)
#include "platform/LocalFileRead.h"
#include "platform/LocalFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace Wembrix::Platform
{
namespace
{
// A file larger than this that has to cross file systems is not copied into the trash.
constexpr size_t largestCopy = (size_t) 256 * 1024 * 1024;
constexpr int namesToTry = 1000;

// Missing folders are made private, as the XDG base directory rules ask.
bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent != folder && ! makeFolder (parent))
        return false;
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

// RFC 2396 escaping of a path: unreserved characters and the separator stay, every other byte of
// its UTF-8 form becomes %XX.
juce::String escapedPath (const juce::String& path)
{
    juce::String out;
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || std::strchr ("/-_.!~*'()", c) != nullptr)
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

// The name in the trash: the file's own, then "<name>.2<.ext>", "<name>.3<.ext>" ...
juce::String trashName (const juce::File& file, int n)
{
    if (n == 1)
        return file.getFileName();
    return file.getFileNameWithoutExtension() + "." + juce::String (n) + file.getFileExtension();
}

enum class Move
{
    done,
    nameTaken,
    failed,
};

// Takes a copy when the trash lies on another file system, then removes the original.
Move copyAcross (const juce::File& file, const juce::File& target)
{
    const auto read = readLocalFile (file, largestCopy);
    if (! read.ok())
        return Move::failed;
    bool existed = false;
    if (! createFileWith (target, read.bytes.getData(), read.bytes.getSize(), existed))
        return existed ? Move::nameTaken : Move::failed;
    if (::unlink (file.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (target.getFullPathName().toRawUTF8());
        return Move::failed;
    }
    return Move::done;
}

// A rename that never replaces what is there.
Move moveWithoutReplacing (const juce::File& file, const juce::File& target)
{
    const auto* from = file.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return Move::done;
    if (errno == EEXIST)
        return Move::nameTaken;
    if (errno == EXDEV)
        return copyAcross (file, target);
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;
    // A file system without the no-replace rename: look first.
    struct stat info = {};
    if (::lstat (to, &info) == 0)
        return Move::nameTaken;
    if (std::rename (from, to) == 0)
        return Move::done;
    return errno == EXDEV ? copyAcross (file, target) : Move::failed;
}
}  // namespace

juce::File homeTrashFolder()
{
    const auto* dataHome = std::getenv ("XDG_DATA_HOME");
    // A relative or empty value is not valid and falls back to the default.
    const juce::String value (dataHome != nullptr ? juce::String::fromUTF8 (dataHome) : juce::String());
    const auto base = juce::File::isAbsolutePath (value)
        ? juce::File (value)
        : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Trash");
}

juce::String trashInfoText (const juce::File& original, const juce::Time& deletedAt)
{
    return "[Trash Info]\nPath=" + escapedPath (original.getFullPathName())
        + "\nDeletionDate=" + deletedAt.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool moveFileToTrash (const juce::File& file)
{
    struct stat info = {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;

    const auto trash = homeTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto infos = trash.getChildFile ("info");
    if (! makeFolder (files) || ! makeFolder (infos))
        return false;

    const auto text = trashInfoText (file, juce::Time::getCurrentTime());
    for (int n = 1; n <= namesToTry; ++n)
    {
        const auto name = trashName (file, n);
        const auto infoFile = infos.getChildFile (name + ".trashinfo");
        bool existed = false;
        if (! createFileWith (infoFile, text.toRawUTF8(), text.getNumBytesAsUTF8(), existed))
        {
            if (existed)
                continue;
            return false;
        }
        const auto moved = moveWithoutReplacing (file, files.getChildFile (name));
        if (moved == Move::done)
            return true;
        infoFile.deleteFile();
        if (moved == Move::failed)
            return false;
    }
    return false;
}
}  // namespace Wembrix::Platform
#endif
