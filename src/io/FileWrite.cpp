// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/FileWrite.h"

#include "core/Exceptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseCreateError(const std::string& fileName, const std::string& reason) {
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, int error) {
    RaiseCreateError(fileName, std::strerror(error));
}

std::string FolderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The file that fileName stands for: symbolic links are followed to the last
// one's target, which need not exist yet. Answers an empty text with errno set
// when the links go round in a loop or cannot be read.
std::string FollowLinks(std::string fileName) {
    constexpr int MaxLinks = 40; // the kernel's own limit for one path
    for (int link = 0; link < MaxLinks; ++link) {
        struct stat status {};
        if (::lstat(fileName.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return fileName;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(fileName.c_str(), target, sizeof target);
        if (length < 0) return {};
        if (length == static_cast<ssize_t>(sizeof target)) {
            errno = ENAMETOOLONG;
            return {};
        }
        const std::string linked(target, static_cast<size_t>(length));
        fileName = linked.front() == '/' ? linked : FolderOf(fileName) + "/" + linked;
    }
    errno = ELOOP;
    return {};
}

// A descriptor of the target's folder: the temporary file and the rename are
// made relative to it, so the temporary name needs to fit only as a name.
class TFolder {
public:
    explicit TFolder(const std::string& path)
        : FDescriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    ~TFolder() {
        if (FDescriptor >= 0) ::close(FDescriptor);
    }

    bool IsOpen() const { return FDescriptor >= 0; }
    int Descriptor() const { return FDescriptor; }

    size_t MaxNameLength() const {
        const long length = ::fpathconf(FDescriptor, _PC_NAME_MAX);
        return length > 0 ? static_cast<size_t>(length) : NAME_MAX;
    }

private:
    int FDescriptor;
};

// ".<target>.<8 hex digits>~", with the target's name shortened where the
// whole would be longer than the folder allows, never inside a UTF-8 letter.
std::string TemporaryName(const std::string& target, size_t maxLength, unsigned number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", number);
    const size_t decoration = 1 + std::strlen(suffix);
    size_t kept = target.size();
    if (kept + decoration > maxLength) {
        kept = maxLength > decoration ? maxLength - decoration : 0;
        while (kept > 0 && (static_cast<unsigned char>(target[kept]) & 0xc0) == 0x80)
            --kept;
    }
    return "." + target.substr(0, kept) + suffix;
}

// Closes the descriptor and removes the temporary file unless it was renamed.
class TTemporaryFile {
public:
    TTemporaryFile(const TFolder& folder, const std::string& target, mode_t mode)
        : FFolder(folder.Descriptor()) {
        std::random_device random;
        const size_t maxLength = folder.MaxNameLength();
        for (int attempt = 0; attempt < 100; ++attempt) {
            FName = TemporaryName(target, maxLength, static_cast<unsigned>(random()));
            FDescriptor =
                ::openat(FFolder, FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (FDescriptor >= 0 || errno != EEXIST) break;
        }
        if (FDescriptor < 0) FName.clear();
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (FDescriptor >= 0) ::close(FDescriptor);
        if (!FName.empty()) ::unlinkat(FFolder, FName.c_str(), 0);
    }

    bool IsOpen() const { return FDescriptor >= 0; }
    int Descriptor() const { return FDescriptor; }

    // Closes the file; answers false with errno set when the close fails.
    bool Close() {
        const int descriptor = FDescriptor;
        FDescriptor = -1;
        return ::close(descriptor) == 0;
    }
    // Renames the file over target; answers false with errno set on failure.
    bool RenameOver(const std::string& target) {
        if (::renameat(FFolder, FName.c_str(), FFolder, target.c_str()) != 0) return false;
        FName.clear();
        return true;
    }

private:
    int FFolder;
    std::string FName;
    int FDescriptor = -1;
};

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor); // the data is safe already; this only makes the rename durable
    ::close(descriptor);
}

// The owner and group of the replaced file, or as much of them as we may
// give: anyone may keep a group they belong to, only root another owner.
void KeepOwner(int descriptor, const struct stat& existing) {
    if (::fchown(descriptor, existing.st_uid, existing.st_gid) == 0) return;
    // Failing that too, the file keeps the group it was made with. (A cast to
    // void does not quiet the fortified build's warning.)
    if (::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid) != 0) return;
}

// The errors of a folder that takes no new file although a file in it may
// still be written.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Overwrites the existing file itself, for a folder that takes no temporary
// file. The new size is reserved before the first byte changes, so a full
// disk leaves the old content whole; the old bytes past the new end go last.
// Answers 0 or the errno of the failure.
int WriteInPlace(const std::string& path, std::string_view bytes, mode_t mode) {
    // Not blocking: what was a regular file a moment ago may be a FIFO now.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular) {
        ::close(descriptor);
        return EAGAIN; // changed under us: leave it alone
    }
    const auto size = static_cast<off_t>(bytes.size());
    int error = regular && size > 0 ? ::posix_fallocate(descriptor, 0, size) : 0;
    if (error == 0 && !WriteAll(descriptor, bytes)) error = errno;
    if (error == 0 && regular && (::ftruncate(descriptor, size) != 0 || ::fsync(descriptor) != 0))
        error = errno;
    // Only the owner may change the mode; another writer leaves it as it is.
    if (error == 0 && (status.st_mode & 07777) != mode) (void)::fchmod(descriptor, mode);
    if (::close(descriptor) != 0 && error == 0) error = errno;
    return error;
}

// A FIFO's reader gets this long to take the next bytes; one that stops
// reading fails the write rather than holding the window.
constexpr int PipeStallMilliseconds = 2000;

// Writes bytes to a descriptor opened without blocking, waiting for room
// no longer than the stall limit at a time. Answers 0 or the errno.
int WriteWithoutBlocking(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return errno;
        pollfd room{descriptor, POLLOUT, 0};
        const int ready = ::poll(&room, 1, PipeStallMilliseconds);
        if (ready == 0) return ETIMEDOUT;
        if (ready < 0 && errno != EINTR) return errno;
    }
    return 0;
}

// The reason a target that is no regular file is not written, or an empty
// text for the kinds that are written directly.
std::string RefusalOf(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISSOCK(mode)) return "Is a socket";
    if (S_ISBLK(mode)) return "Is a block device";
    if (S_ISCHR(mode) || S_ISFIFO(mode)) return {};
    return "Is not a regular file";
}

// Closes a descriptor however the writing ends.
class TOpenFile {
public:
    explicit TOpenFile(int descriptor) : FDescriptor(descriptor) {}
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    ~TOpenFile() {
        if (FDescriptor >= 0) ::close(FDescriptor);
    }
    // Answers 0 or the errno of a failed close; an interrupted close has closed.
    int Close() {
        const int descriptor = FDescriptor;
        FDescriptor = -1;
        return ::close(descriptor) != 0 && errno != EINTR ? errno : 0;
    }

private:
    int FDescriptor;
};

// A character device (a terminal, /dev/null) or a FIFO is the user's way to
// send the bytes somewhere else: it is written to, never replaced. Neither
// the open nor the writes may hold the window: a FIFO without a reader is
// refused.
void WriteToSpecialFile(const std::string& fileName, const std::string& target, mode_t kind,
                        const TBytesProducer& produce) {
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENXIO && S_ISFIFO(kind))
            RaiseCreateError(fileName, "Is a named pipe that no program reads");
        RaiseCreateError(fileName, errno);
    }
    TOpenFile file(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) RaiseCreateError(fileName, errno);
    if ((status.st_mode & S_IFMT) != (kind & S_IFMT)) RaiseCreateError(fileName, EAGAIN);
    produce([&](std::string_view piece) {
        if (const int error = WriteWithoutBlocking(descriptor, piece))
            RaiseCreateError(fileName, error);
    });
    if (const int error = file.Close()) RaiseCreateError(fileName, error);
}

std::string GatherPieces(const TBytesProducer& produce) {
    std::string bytes;
    produce([&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

} // namespace

void WriteWholeFile(const std::string& fileName, std::string_view bytes, TFileAccess access) {
    WriteFileInPieces(fileName, [bytes](const TBytesSink& sink) { sink(bytes); }, access);
}

void WriteFileInPieces(const std::string& fileName, const TBytesProducer& produce,
                       TFileAccess access) {
    const std::string target = FollowLinks(fileName);
    if (target.empty()) RaiseCreateError(fileName, errno);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        if (const std::string refusal = RefusalOf(existing.st_mode); !refusal.empty())
            RaiseCreateError(fileName, refusal);
        WriteToSpecialFile(fileName, target, existing.st_mode, produce);
        return;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) RaiseCreateError(fileName, errno);

    const bool ownerOnly = access == TFileAccess::OwnerOnly;
    // The umask could have taken bits away from the owner, so set the mode outright.
    const bool setMode = ownerOnly || exists;
    const mode_t mode = ownerOnly ? 0600 : existing.st_mode & 07777;

    const std::string folderPath = FolderOf(target);
    const TFolder folder(folderPath);
    if (!folder.IsOpen()) RaiseCreateError(fileName, errno);
    TTemporaryFile file(folder, BaseNameOf(target), setMode ? 0600 : 0666);
    if (!file.IsOpen()) {
        const int error = errno;
        if (!exists || !FolderRefusesNewFiles(error)) RaiseCreateError(fileName, error);
        if (const int inPlace = WriteInPlace(target, GatherPieces(produce), mode))
            RaiseCreateError(fileName, inPlace);
        return;
    }
    // The owner first: giving a file away clears its set-id bits.
    if (exists) KeepOwner(file.Descriptor(), existing);
    if (setMode && ::fchmod(file.Descriptor(), mode) != 0) RaiseCreateError(fileName, errno);
    off_t written = 0;
    produce([&](std::string_view piece) {
        if (!WriteAll(file.Descriptor(), piece)) RaiseCreateError(fileName, errno);
        // The disk starts on each piece while the next is made, so the flush
        // below waits only for the last. A failure here shows in the flush.
        (void)::sync_file_range(file.Descriptor(), written, static_cast<off_t>(piece.size()),
                                SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(piece.size());
    });
    if (::fsync(file.Descriptor()) != 0 || !file.Close()) RaiseCreateError(fileName, errno);
    if (!file.RenameOver(BaseNameOf(target))) RaiseCreateError(fileName, errno);
    SyncFolder(folderPath);
}
