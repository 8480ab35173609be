// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/MibParserRunner.h"

#include "mib/MibSources.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Makes every folder of path, as mkdir -p.
void MakeFolders(const std::string& path) {
    // With "/a/b" the search starts at 1 to skip the leading slash, makes "/a", then finds no
    // further slash and makes the whole path before it stops. A folder that exists already makes
    // mkdir fail, which is ignored.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

// AddressSanitizer reserves terabytes of address space for its shadow: a
// parser built with it cannot start under an address-space limit.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TOLVANE_ASAN)
// The flag is a constant rather than an #if around the call, so ExecParser and
// MibParserMemoryLimited cannot disagree.
constexpr bool MemoryLimitIgnored = true;
#else
constexpr bool MemoryLimitIgnored = false;
#endif

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void ExecParser(const std::vector<char*>& argv, int errFd, const TMibParserLimits& limits) {
    // The parser gets no input, and its standard output is dropped; only descriptor 2 leads back
    // to the window. dup2 clears close-on-exec on the copy, so the pipe survives the exec there.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errFd, 2);
    const rlimit memory{limits.MemoryBytes, limits.MemoryBytes};
    const rlimit cpu{limits.CpuSeconds, limits.CpuSeconds};
    if (!MemoryLimitIgnored) setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CPU, &cpu);
    // No descriptor of the window goes with it.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // The parser sees none of the window's variables, so whatever depends on HOME or MIBDIRS is
    // resolved by LoadMibCatalog and passed as arguments.
    char* const environment[] = {nullptr};
    execve(argv[0], argv.data(), environment);
    // Reached only when execve fails; the parent then reports exit status 127. _exit skips the
    // exit handlers and stdio buffers copied from the window by fork.
    _exit(127);
}

std::string DescribeEnd(int status, const std::string& messages) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU) return "The MIB parser ran past its CPU time limit";
        return std::string("The MIB parser was killed by signal ") + std::to_string(signal) +
               " (" + strsignal(signal) + ")";
    }
    std::string text = "The MIB parser failed with exit status " + std::to_string(WEXITSTATUS(status));
    // Only the first line of the messages is shown; without a newline, find gives npos and substr
    // takes the whole text.
    if (!messages.empty()) text += ": " + messages.substr(0, messages.find('\n'));
    return text;
}

} // namespace

bool MibParserMemoryLimited() { return !MemoryLimitIgnored; }

TMibParserRun RunMibParser(const std::string& parser, const std::string& catalogPath,
                           const std::vector<std::string>& paths, const TMibParserLimits& limits) {
    std::vector<std::string> args{parser, "--only", catalogPath};
    args.insert(args.end(), paths.begin(), paths.end());
    // Built before the fork, since allocating in the child may deadlock on a lock another thread
    // held. The pointers lead into args, which must not change from here on.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {false, std::string("Cannot start the MIB parser: ") + std::strerror(errno)};
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {false, std::string("Cannot start the MIB parser: ") + std::strerror(errno)};
    }
    if (pid == 0) ExecParser(argv, pipeFds[1], limits);
    // While the parent holds a write end, read would never report the end of the pipe.
    close(pipeFds[1]);

    // Collect its messages until it closes the pipe, or kill it at the limit.
    std::string messages;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + limits.Time;
    for (;;) {
        // Taken anew from one deadline each round, so a parser that keeps writing messages cannot
        // extend its time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits at most a second at a time: with 2500 ms left it polls for 1000 and then looks at
        // the deadline again. The cap also keeps the value within an int.
        if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000))) < 0 && errno != EINTR) break;
        // Nothing to read, after a timeout or a signal: back to the deadline check.
        if (p.revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // Past 64 KiB the octets are still read but dropped, as a full pipe would block the
        // parser.
        if (messages.size() < 65536) messages.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child, trying again when a signal interrupts the wait; until then its pid cannot
    // pass to another process.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A parser stopped before its rename leaves its part behind.
    unlink((catalogPath + ".part-" + std::to_string(pid)).c_str());
    // Tested before the status, which would otherwise blame signal 9 for the kill made above.
    if (timedOut)
        return {false, "The MIB parser ran past its time limit of " +
                           std::to_string(limits.Time.count() / 1000) + " s and was stopped"};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, {}};
    return {false, DescribeEnd(status, messages)};
}

std::string FindMibParser(const std::string& executableFolder) {
    // The first candidate that may be executed wins, so a parser beside the program goes before
    // the installed one. An empty string means none was found.
    for (const std::string& candidate :
         {executableFolder + "/tolvane-mibparser", executableFolder + "/../mibparser/tolvane-mibparser",
          std::string("/usr/libexec/tolvane/tolvane-mibparser")})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
}

std::string MibCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_CACHE_HOME is ignored. With HOME=/home/u the result is
    // /home/u/.cache/tolvane; without HOME it lies under /tmp/.cache.
    std::string base = xdg && *xdg == '/' ? xdg : std::string(home ? home : "/tmp") + "/.cache";
    const std::string folder = base + "/tolvane";
    MakeFolders(folder);
    return folder;
}

TMibCatalogRead ReadMibCatalogFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        return {std::nullopt, "no MIB catalog file"};
    }
    std::string octets(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    // read may give fewer octets than asked for. If the file ends early, the string is cut to what
    // arrived, and the reader's length and checksum tests decide on it.
    while (done < octets.size()) {
        const ssize_t n = read(fd, octets.data() + done, octets.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    octets.resize(done);
    return ReadOwnedMibCatalog(std::move(octets));
}

TMibLoad LoadMibCatalog(const std::string& parser, const std::string& cacheFolder,
                        const std::vector<std::string>& paths, const TMibParserLimits& limits) {
    // The same list, in the same order, goes to ListMibSources and to the parser.
    std::vector<std::string> all = DefaultMibFolders(std::getenv("HOME"), std::getenv("MIBDIRS"));
    all.insert(all.end(), paths.begin(), paths.end());
    const std::string catalogPath = cacheFolder + "/mib-catalog";

    TMibLoad load;
    TMibCatalogRead cached = ReadMibCatalogFile(catalogPath);
    // The comparison covers path, size, modification time and order, so one file added, removed or
    // touched leads to a new parse.
    if (cached.Catalog && cached.Catalog->Sources == ListMibSources(all)) {
        load.Catalog = std::move(cached.Catalog);
        load.FromCache = true;
        return load;
    }
    const TMibParserRun run = RunMibParser(parser, catalogPath, all, limits);
    if (run.Ok) {
        // Exit status 0 is not enough: the new file passes through the same checks as a cached
        // one.
        TMibCatalogRead fresh = ReadMibCatalogFile(catalogPath);
        load.Catalog = std::move(fresh.Catalog);
        load.Error = fresh.Error.empty() ? "" : "The MIB catalog was refused: " + fresh.Error;
        return load;
    }
    load.Error = run.Error;
    // Error is set here as well, so a caller may get both a catalog and an error, or no catalog
    // when the cache held none.
    load.Catalog = std::move(cached.Catalog); // what it had, stale or not
    return load;
}
