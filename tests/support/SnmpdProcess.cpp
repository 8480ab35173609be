// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SnmpdProcess.h"

#include "support/Process.h"
#include "support/SnmpPackets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef TOLVANE_SOURCE_DIR
#error "TOLVANE_SOURCE_DIR must name the source tree"
#endif

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Runs a real snmpd as a child process for as long as an SnmpdProcess object lives. The
// constructor checks for the network namespace, sets up the veth interface if asked, makes a
// private directory and starts the daemon, and it returns only after a probe has been answered. If
// the start fails, the child is stopped and the directory removed before the exception goes on.
// Start and Stop share FPid, where a positive value means a child that still has to be reaped.
// FDirectory holds the log, the pid file, the persistent state and any extended configuration.
std::filesystem::path MakeTemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolvane-snmpd-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the string, so pattern is the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("snmpd: cannot make a directory: ") + strerror(errno));
    return pattern;
}

// The exception carries the command, its exit status and its error output, so a failed set-up step
// can be told from the test log alone.
void RunOrThrow(const std::vector<std::string>& argv) {
    const ProgramRun run = RunProgram(argv);
    if (run.exitStatus != 0) {
        std::string command;
        for (const std::string& arg : argv)
            command += arg + " ";
        throw std::runtime_error(command + "failed (" + std::to_string(run.exitStatus) +
                                 "): " + run.err);
    }
}

// Exactly one GetRequest, one short wait for any well-formed reply.
bool ProbeOnce(const sockaddr_storage& agent, socklen_t agentSize, const std::string& request) {
    const int fd = socket(agent.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = false;
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&agent),
               agentSize) == static_cast<ssize_t>(request.size())) {
        pollfd wait{fd, POLLIN, 0};
        // Waits at most 200 ms. POLLIN is tested as well because poll also returns 1 for an error
        // on the socket.
        if (poll(&wait, 1, 200) == 1 && (wait.revents & POLLIN)) {
            char buffer[2048];
            // Linux may report a datagram as readable and then drop it for a bad checksum;
            // MSG_DONTWAIT keeps recv from blocking in that case.
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            answered = n > 0 && ParseMessage(std::string_view(buffer, static_cast<size_t>(n)));
        }
    }
    close(fd);
    return answered;
}

// A colon occurs in every textual IPv6 address and in no IPv4 one.
bool IsIpv6(const std::string& address) {
    return address.find(':') != std::string::npos;
}

} // namespace

std::string DefaultSnmpdConfig() {
    return TOLVANE_SOURCE_DIR "/tests/snmpd/snmpd.conf";
}

// Goes by the environment variable alone; an empty value counts as unset.
void RequirePrivateNetworkNamespace(const std::string& what) {
    const char* marker = getenv("TOLVANE_IN_NETNS");
    if (marker == nullptr || *marker == '\0')
        throw std::runtime_error(what +
                                 " runs only inside a private network namespace: register the "
                                 "test with NETNS (scripts/netns-run)");
}

void SetUpVethInterface(const std::string& hardwareAddress) {
    RequirePrivateNetworkNamespace("the veth set-up");
    // Adding a link that exists would fail, so a second call in the same namespace keeps v0 and
    // only sets its address again.
    if (RunProgram({"ip", "link", "show", "v0"}).exitStatus != 0)
        RunOrThrow({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"});
    RunOrThrow({"ip", "link", "set", "v0", "address", hardwareAddress});
    RunOrThrow({"ip", "link", "set", "v0", "up"});
}

SnmpdProcess::SnmpdProcess(SnmpdOptions options) : FOptions(std::move(options)) {
    RequirePrivateNetworkNamespace("snmpd");
    // Comes before the start, so the interface is already there when snmpd comes up.
    if (FOptions.vethHardwareAddress) SetUpVethInterface(*FOptions.vethHardwareAddress);
    FDirectory = MakeTemporaryDirectory();
    try {
        Start();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the child and the
        // directory must be cleaned up here.
        Stop();
        std::filesystem::remove_all(FDirectory);
        throw;
    }
}

SnmpdProcess::~SnmpdProcess() {
    // The child goes first, because it keeps its files in the directory. The error_code overload
    // then keeps a failed removal from throwing out of the destructor.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(FDirectory, ignored);
}

// Reads the file afresh on each call, so it also works while snmpd runs; a log that cannot be
// opened gives an empty string.
std::string SnmpdProcess::Log() const {
    std::ifstream log(FDirectory / "snmpd.log", std::ios::binary);
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

void SnmpdProcess::Start() {
    const std::filesystem::path logPath = FDirectory / "snmpd.log";
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0) throw std::runtime_error("snmpd: cannot create " + logPath.string());
    // Its persistent state goes to the private directory, not to the machine's.
    std::map<std::string, std::string> environment = NetSnmpEnvironment();
    environment["SNMP_PERSISTENT_DIR"] = FDirectory.string();
    // An IPv6 address needs brackets to set its colons apart from the one before the port: ::1
    // with port 1161 gives udp6:[::1]:1161.
    const std::string endpoint =
        IsIpv6(FOptions.address)
            ? "udp6:[" + FOptions.address + "]:" + std::to_string(FOptions.port)
            : "udp:" + FOptions.address + ":" + std::to_string(FOptions.port);
    std::string configFile = FOptions.configFile;
    // Extra lines go after a copy of the configuration, so the original file stays unchanged. The
    // stream closes at the end of this block, which puts the text in the file before snmpd is
    // started.
    if (!FOptions.extraConfigLines.empty()) {
        configFile = (FDirectory / "agent.conf").string();
        std::ifstream base(FOptions.configFile, std::ios::binary);
        std::ofstream config(configFile, std::ios::binary);
        config << base.rdbuf();
        for (const std::string& line : FOptions.extraConfigLines)
            config << line << "\n";
    }
    try {
        FPid = StartProgram({"/usr/sbin/snmpd", "-f", "-Lo", "-C", "-c", configFile, "-p",
                             (FDirectory / "snmpd.pid").string(), endpoint},
                            environment, log, log);
    } catch (...) {
        // The parent's descriptor is closed on both paths, here and after a successful start.
        close(log);
        throw;
    }
    close(log);

    const auto deadline = Clock::now() + FOptions.startTimeout;
    while (Clock::now() < deadline) {
        int status = 0;
        // A child that has already ended, for instance over a bad configuration, is reported at
        // once instead of after the full timeout.
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            // waitpid has reaped the child, so its number may be given to another process; -1
            // keeps Stop from signalling that one.
            FPid = -1;
            FailStart("snmpd ended during its start");
        }
        // A probe can take 200 ms and the pause adds 50, so the wait may overrun the deadline by
        // about one round.
        if (AnswersProbe()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FailStart("snmpd did not answer within " + std::to_string(FOptions.startTimeout.count()) +
              " ms");
}

bool SnmpdProcess::AnswersProbe() const {
    // sockaddr_storage is large enough for either family; agentSize tells sendto how much of it
    // counts.
    sockaddr_storage agent{};
    socklen_t agentSize = sizeof(sockaddr_in);
    bool valid = false;
    if (IsIpv6(FOptions.address)) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(agent);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(FOptions.port);
        valid = inet_pton(AF_INET6, FOptions.address.c_str(), &ipv6.sin6_addr) == 1;
        agentSize = sizeof ipv6;
    } else {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(agent);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(FOptions.port);
        valid = inet_pton(AF_INET, FOptions.address.c_str(), &ipv4.sin_addr) == 1;
    }
    // Throws rather than returning false, since retrying until the timeout could not mend a
    // malformed address.
    if (!valid) throw std::runtime_error("snmpd: not an IP address: " + FOptions.address);
    return ProbeOnce(agent, agentSize,
                     BuildRequest("1.3.6.1.2.1.1.1.0", GetRequestTag, FOptions.community));
}

void SnmpdProcess::FailStart(const std::string& reason) {
    // The log is copied into the message because the constructor deletes the directory while this
    // exception is on its way out.
    throw std::runtime_error(reason + " on " + FOptions.address + ":" +
                             std::to_string(FOptions.port) + "; its log:\n" + Log());
}

// Does nothing without a child, so it can be called again or after a start that never got one.
void SnmpdProcess::Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // waitpid returns 0 only while the child still runs; its pid or an error ends the loop.
    while (waitpid(FPid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            // After five seconds the child is killed outright. SIGKILL cannot be caught, so the
            // blocking waitpid that follows can be relied on to reap it.
            kill(FPid, SIGKILL);
            waitpid(FPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FPid = -1;
}

} // namespace testsupport
