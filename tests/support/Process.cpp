// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

// Starts programs with posix_spawn and, for a full run, gathers stdout and stderr through two
// pipes until both reach their end or a deadline passes. RunProgram builds on StartProgram, which
// finds the executable and merges the environment; RunTool adds the net-snmp settings on top. The
// parent must close its write ends after the start, or the pipes would never report their end.
// StartProgram leaves the child to its caller to wait for, while RunProgram reaps it itself.
extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // An inherited entry whose name is overridden is left out, so the child does not see two
        // values for it. With PATH overridden, "PATH=/bin" is skipped and the new one is added
        // below.
        if (!overrides.contains(text.substr(0, text.find('=')))) merged.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged while the array
// is used. The closing null is how the exec family finds the end.
std::vector<char*> PointerArray(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Follows the shell's convention: a program killed by SIGKILL (9) gives 137.
int ExitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        // Close-on-exec keeps both ends out of the child, apart from the copies dup2 makes on
        // stdout and stderr. A stray write end there would delay the end of file.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
    void CloseWrite() {
        close(write);
        // Marks the end as closed, so the destructor does not close a number that may since belong
        // to another file.
        write = -1;
    }
};

// Reads both pipes to their end; false when the deadline passed first.
bool Collect(Pipe& out, Pipe& err, ProgramRun& run,
             std::chrono::steady_clock::time_point deadline) {
    // Both pipes are watched together: reading one to its end first could block a child that has
    // filled the other.
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond left is cut to 0 and counts as passed.
        if (left.count() <= 0) return false;
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::system_error(errno, std::generic_category());
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data also sets revents, and the read below then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll ignores negative descriptors, so a finished pipe drops out while the other
                // goes on. An interrupted read leaves the pipe in for the next round.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

} // namespace

std::map<std::string, std::string> NetSnmpEnvironment() {
    return {{"MIBS", ""},
            {"MIBDIRS", "/nonexistent"},
            {"SNMPCONFPATH", "/nonexistent"},
            {"SNMP_PERSISTENT_DIR", std::filesystem::temp_directory_path() / "tolvane-net-snmp"}};
}

std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    // Appended after PATH, so a match there wins over these directories.
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        // Without a further colon find gives npos, which min turns into the end of the string. The
        // next start is then past it and the loop ends.
        const size_t end = std::min(path.find(':', start), path.size());
        const std::filesystem::path candidate =
            std::filesystem::path(path.substr(start, end - start)) / name;
        // Empty entries are skipped: "/a::/b" tries /a and /b, not the current directory.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    throw std::runtime_error("program not found: " + name);
}

pid_t StartProgram(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment, int outFd, int errFd) {
    if (argv.empty()) throw std::invalid_argument("StartProgram: empty argument vector");
    const std::string program = FindProgram(argv[0]);
    // posix_spawn takes pointers to non-const char, so it gets copies, which live until the call
    // returns.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argPointers = PointerArray(args);
    std::vector<char*> envPointers = PointerArray(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    // The child reads end of file at once instead of taking the test's own input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argPointers.data(),
                               envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number rather than setting errno.
    if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    return pid;
}

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& environment,
                      std::chrono::milliseconds timeout) {
    Pipe out;
    Pipe err;
    const pid_t pid = StartProgram(argv, environment, out.write, err.write);
    out.CloseWrite();
    err.CloseWrite();
    ProgramRun run;
    const bool finished = Collect(out, err, run, std::chrono::steady_clock::now() + timeout);
    // Killed first, so that the wait below ends. The child is reaped before the throw and leaves
    // no zombie.
    if (!finished) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished)
        throw std::runtime_error(argv[0] + " did not finish within " +
                                 std::to_string(timeout.count()) + " ms");
    run.exitStatus = ExitStatus(status);
    return run;
}

std::string RunTool(const std::vector<std::string>& argv) {
    return RunProgram(argv, NetSnmpEnvironment()).out;
}

std::vector<std::string> SnmpToolArgs(const std::string& tool, const std::string& host,
                                      const std::vector<std::string>& oids,
                                      const std::string& community, const std::string& version) {
    std::vector<std::string> args = {tool,  "-v" + version, "-c",  community, "-On",
                                     "-Ox", "-Oe",          "-r0", "-t1"};
    // Added for this tool alone, and before the host, so that it stands among the options.
    if (tool == "snmpbulkwalk") args.push_back("-Cr25");
    args.push_back(host);
    args.insert(args.end(), oids.begin(), oids.end());
    return args;
}

} // namespace testsupport
