#include "io/FileWrite.h"

#include "core/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseCreateError(const std::string& fileName, int error) {
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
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

// Closes the descriptor and removes the temporary file unless it was renamed.
class TTemporaryFile {
public:
    TTemporaryFile(const std::string& target, mode_t mode) {
        std::random_device random;
        const std::string stem = FolderOf(target) + "/." + BaseNameOf(target) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x~", static_cast<unsigned>(random()));
            FPath = stem + suffix;
            FDescriptor = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (FDescriptor >= 0 || errno != EEXIST) break;
        }
        if (FDescriptor < 0) FPath.clear();
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (FDescriptor >= 0) ::close(FDescriptor);
        if (!FPath.empty()) ::unlink(FPath.c_str());
    }

    bool IsOpen() const { return FDescriptor >= 0; }
    int Descriptor() const { return FDescriptor; }
    const std::string& Path() const { return FPath; }

    // Closes the file; answers false with errno set when the close fails.
    bool Close() {
        const int descriptor = FDescriptor;
        FDescriptor = -1;
        return ::close(descriptor) == 0;
    }
    // The file now lives under another name and must not be removed.
    void Release() { FPath.clear(); }

private:
    std::string FPath;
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

} // namespace

void WriteWholeFile(const std::string& fileName, std::string_view bytes, TFileAccess access) {
    struct stat existing {};
    const bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) RaiseCreateError(fileName, EISDIR);
    if (exists && ::access(fileName.c_str(), W_OK) != 0) RaiseCreateError(fileName, errno);

    const bool ownerOnly = access == TFileAccess::OwnerOnly;
    TTemporaryFile file(fileName, ownerOnly || exists ? 0600 : 0666);
    if (!file.IsOpen()) RaiseCreateError(fileName, errno);
    // The umask could have taken bits away from the owner, so set the mode outright.
    const bool setMode = ownerOnly || exists;
    const mode_t mode = ownerOnly ? 0600 : existing.st_mode & 07777;
    if (setMode && ::fchmod(file.Descriptor(), mode) != 0) RaiseCreateError(fileName, errno);
    if (!WriteAll(file.Descriptor(), bytes) || ::fsync(file.Descriptor()) != 0 || !file.Close())
        RaiseCreateError(fileName, errno);
    if (::rename(file.Path().c_str(), fileName.c_str()) != 0) RaiseCreateError(fileName, errno);
    file.Release();
    SyncFolder(FolderOf(fileName));
}
