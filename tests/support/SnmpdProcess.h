// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// net-snmp's snmpd, started by a test as its real agent and stopped with it.
//
//   testsupport::SnmpdProcess agent;            // 127.0.0.1:161, tests/snmpd/snmpd.conf
//   client.Host = agent.Address();
//
// The constructor starts snmpd in the foreground (-f, log to stdout, -C so no
// configuration but ours is read) in a temporary directory of its own, and
// returns once the agent answers a GetRequest for sysDescr.0. When it cannot
// start, or does not answer within the start timeout, the constructor throws
// std::runtime_error carrying snmpd's log: the test fails, it never skips.
// The destructor stops the agent (SIGTERM, then SIGKILL if it lingers) and
// removes the directory.
//
// It runs only inside a private network namespace (tests registered with
// NETNS), where the agent may own port 161 and nothing leaves the machine.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// tests/snmpd/snmpd.conf in the source tree: community "tarnel" and fixed
// system texts (see SnmpdConfigTexts).
std::string DefaultSnmpdConfig();

// The fixed texts of the default configuration, for tests that expect them.
struct SnmpdConfigTexts {
    static constexpr const char* SysDescr = "Tolvane test agent";
    static constexpr const char* SysObjectId = "1.3.6.1.4.1.8072.3.2.10";
    static constexpr const char* SysContact = "tests@tolvane.invalid";
    static constexpr const char* SysName = "tolvane-agent";
    static constexpr const char* SysLocation = "Test bench, loopback";
    static constexpr int SysServices = 72;
};

struct SnmpdOptions {
    // A dotted IPv4 or an IPv6 address such as "::1" (no brackets).
    std::string address = "127.0.0.1";
    uint16_t port = 161;
    std::string configFile = DefaultSnmpdConfig();
    // The community of the start-up probe.
    std::string community = "tarnel";
    // When set, a veth pair v0/v1 is made before the start and v0 takes this
    // hardware address and is brought up, so the agent's interface table holds
    // an address with zero octets (dummy interfaces are not available here).
    std::optional<std::string> vethHardwareAddress;
    std::chrono::milliseconds startTimeout = std::chrono::seconds(10);
    // Lines added after the configuration file's own (createUser, rouser):
    // the agent then reads a copy in its directory.
    std::vector<std::string> extraConfigLines;
};

// The hardware address a test may give the veth interface: zero octets first
// and in the middle, which a lossy octet-string reading would drop.
constexpr const char* ZeroOctetHardwareAddress = "00:0c:29:00:cd:ef";

class SnmpdProcess {
public:
    explicit SnmpdProcess(SnmpdOptions options = {});
    ~SnmpdProcess();
    SnmpdProcess(const SnmpdProcess&) = delete;
    SnmpdProcess& operator=(const SnmpdProcess&) = delete;

    const std::string& Address() const { return FOptions.address; }
    uint16_t Port() const { return FOptions.port; }
    pid_t Pid() const { return FPid; }
    // What snmpd has logged so far (its stdout and stderr).
    std::string Log() const;
    // Its SNMP_PERSISTENT_DIR, where it writes snmpd.conf with its usmUser lines.
    const std::filesystem::path& PersistentDirectory() const { return FDirectory; }

    // Stops the agent now (the destructor does it otherwise); a stopped agent
    // leaves its port without a listener.
    void Stop();

private:
    void Start();
    bool AnswersProbe() const;
    [[noreturn]] void FailStart(const std::string& reason);

    SnmpdOptions FOptions;
    std::filesystem::path FDirectory;
    pid_t FPid = -1;
};

// Creates the veth pair v0/v1 (once per namespace), gives v0 the hardware
// address and brings it up. Throws std::runtime_error when ip fails or when
// not inside a private network namespace.
void SetUpVethInterface(const std::string& hardwareAddress);

// Throws std::runtime_error unless the test runs inside the private network
// namespace that scripts/netns-run makes.
void RequirePrivateNetworkNamespace(const std::string& what);

} // namespace testsupport
