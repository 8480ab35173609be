// What a write does with a target that is not a regular file: it never
// replaces one, writes to a device or a FIFO where the user pointed it, and
// never waits on a FIFO that nobody reads.
#include "io/FileWrite.h"

#include "TempFolder.h"
#include "core/Exceptions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const std::string Rows = "Module,Name\r\nRFC1213-MIB,sysDescr.0\r\n";

mode_t KindOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// The failure's message, or "written" when there was none.
std::string Outcome(const std::string& path) {
    try {
        WriteWholeFile(path, Rows, TFileAccess::Shared);
        return "written";
    } catch (const EFCreateError& e) {
        return e.Message();
    }
}

std::string Refusal(const std::string& path, const char* reason) {
    return "Cannot create file \"" + path + "\". " + reason;
}

// A socket bound at path, closed with the test.
class TBoundSocket {
public:
    explicit TBoundSocket(const std::string& path)
        : FDescriptor(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        FBound = ::bind(FDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TBoundSocket() { ::close(FDescriptor); }
    TBoundSocket(const TBoundSocket&) = delete;
    TBoundSocket& operator=(const TBoundSocket&) = delete;
    bool Bound() const { return FBound; }

private:
    int FDescriptor;
    bool FBound = false;
};

} // namespace

// Each special target keeps its kind; the links to one stay links. The
// devices are nodes of the test's own (the system's /dev/null and /dev/full
// behind them), so a write that replaced one would not touch the system's.
TEST(WriteWholeFile, SpecialTargetsAreWrittenToOrRefusedNeverReplaced) {
    TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.csv").c_str(), 0644), 0);
    TBoundSocket socket(folder / "socket.csv");
    ASSERT_TRUE(socket.Bound());
    std::filesystem::create_directory(folder / "dir.csv");
    const bool ownNodes =
        ::mknod((folder / "null.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        ::mknod((folder / "full.csv").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 &&
        ::mknod((folder / "block.csv").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    if (ownNodes) {
        std::filesystem::create_symlink("null.csv", folder / "null-link.csv");
        std::filesystem::create_symlink(folder / "full.csv", folder / "full-link.csv");
    }

    struct Case {
        const char* name;
        const char* reason; // none: written
        bool device;
    } cases[] = {
        {"pipe.csv", "Is a named pipe that no program reads", false},
        {"socket.csv", "Is a socket", false},
        {"dir.csv", "Is a directory", false},
        {"null.csv", nullptr, true},
        {"null-link.csv", nullptr, true},
        {"full.csv", "No space left on device", true},
        {"full-link.csv", "No space left on device", true},
        {"block.csv", "Is a block device", true},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) {
        if (c.device && !ownNodes) continue; // no device nodes may be made here
        names.push_back(c.name);
        const std::string path = folder / c.name;
        SCOPED_TRACE(path);
        const mode_t kind = KindOf(path);
        EXPECT_EQ(Outcome(path), c.reason ? Refusal(path, c.reason) : "written");
        EXPECT_EQ(KindOf(path), kind);
    }
    // Nothing was left beside them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderEntries(folder.Path()), names);
}

TEST(WriteWholeFile, FifoWithAReaderGetsTheBytes) {
    TTempFolder folder;
    const std::string pipe = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    WriteWholeFile(pipe, Rows, TFileAccess::OwnerOnly);
    std::string received(Rows.size() + 16, '\0');
    const ssize_t length = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GE(length, 0);
    received.resize(static_cast<size_t>(length));
    EXPECT_EQ(received, Rows);
    EXPECT_EQ(KindOf(pipe), S_IFIFO);
    EXPECT_EQ(FileMode(pipe), 0644u); // the FIFO is not the place for the owner-only rule
}
