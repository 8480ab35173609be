// SPDX-License-Identifier: GPL-3.0-or-later
// A version 3 authPriv (SHA-256, AES) GetBulk Walk of the whole tree, beside
// snmpbulkwalk -v3 as the same user, against an snmpd of this program's own
// on 127.0.0.1:1161 (inside the namespace scripts/bench runs it in):
//   walk3/tolvane       this program again as a walker process (--walk): the
//                       driver's version 3 Walk, as the window runs it;
//   walk3/snmpbulkwalk  the tool at the faster of -Cr25 and -Cr100.
// Both are timed alike, from spawn to exit, with the child's CPU time, in
// pairs whose order alternates; the first pair warms up and is not counted.
// Each figure is the median of the per-pair ratios, with their range.
// first_contact/* count the datagrams a Get sends to an agent it has not
// met: the session's own count, and the "Sending" blocks of snmpget -d.

#include "BenchSupport.h"
#include "app/QueryDriver.h"
#include "mib/ObjectCatalog.h"
#include "ProcessWalk.h"
#include "snmp/SnmpClient.h"
#include "snmp/SnmpV3Session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Host = "127.0.0.1";
const int Port = 1161;
const char* const User = "benchuser";
const char* const AuthPassphrase = "benchuser auth key";
const char* const PrivPassphrase = "benchuser priv key";
const std::string Root = "1.3.6.1";
constexpr int BulkSize = 25;

std::string Target() {
    return std::string("udp:") + Host + ":" + std::to_string(Port);
}

TCommand ToolCommand(const std::string& tool) {
    return {tool, "-v3", "-u", User, "-l", "authPriv", "-a", "SHA-256", "-A", AuthPassphrase,
            "-x", "AES", "-X", PrivPassphrase, "-On", "-r0", "-t5"};
}

TCommand PeerWalker(int repetitions) {
    TCommand command = ToolCommand("snmpbulkwalk");
    command.insert(command.end(), {"-Cr" + std::to_string(repetitions), Target(), Root});
    return command;
}

TUsmCredentials BenchUser() {
    TUsmCredentials user;
    user.UserName = User;
    user.Level = TSecurityLevel::AuthPriv;
    user.Auth = TAuthProtocol::Sha256;
    user.AuthPassphrase = AuthPassphrase;
    user.Priv = TPrivProtocol::Aes128;
    user.PrivPassphrase = PrivPassphrase;
    return user;
}

// One request of the tag for the OID to the agent as the bench's user.
struct TAsker {
    TSnmpClient Client;
    TSnmpV3Session Session;
    TAsker() {
        Client.ReceiveTimeout = 5000;
        Session.Credentials = BenchUser();
    }
    bool Ask(int32_t pduTag, const std::string& oid) {
        Client.QueryMessage->ResetMessage();
        Client.QueryMessage->PeerHost = Host;
        Client.QueryMessage->PeerPort = Port;
        Client.QueryMessage->AddBinding(oid, "", 4);
        Client.QueryMessage->PduTag = pduTag;
        if (pduTag == GetBulkRequestPdu) Client.QueryMessage->MakeGetBulk(0, BulkSize);
        return Session.Exchange(Client);
    }
};

// The walker process: the program's own Walk (the driver, as the window runs
// it, with its bulk size that follows the agent), printing ".OID = " a line
// as the tool's -On does.
int Walk() {
    TSnmpClient client;
    client.ReceiveTimeout = 5000;
    TQueryObserver quiet;
    TQueryDriver driver(client, *TObjectCatalog::BuiltIn(), quiet);
    driver.Open(BenchUser(), std::string(Host) + ":" + std::to_string(Port));
    TResultRows rows;
    if (!driver.Run(TQueryCommand::Walk, Root, rows)) return 1;
    std::string out;
    for (TResultRowView row : rows) {
        out += ".";
        out += row.SubItem(1);
        out += " = ";
        out += row.SubItem(3);
        out += "\n";
    }
    fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The agent, with one authPriv user, its state in a folder of its own.
class TAgent {
public:
    explicit TAgent(const std::string& scratch) : FDirectory(scratch + "/v3agent") {
        std::filesystem::remove_all(FDirectory);
        std::filesystem::create_directories(FDirectory);
        const std::string config = FDirectory + "/snmpd.conf";
        std::ofstream(config) << ReadWholeFile(TOLVANE_SOURCE_DIR "/tests/snmpd/snmpd.conf")
                              << "\ncreateUser " << User << " SHA-256 \"" << AuthPassphrase
                              << "\" AES \"" << PrivPassphrase << "\"\nrouser " << User
                              << " priv\n";
        FPid = fork();
        if (FPid < 0) FailCheck("cannot start snmpd");
        if (FPid == 0) {
            setenv("SNMP_PERSISTENT_DIR", FDirectory.c_str(), 1);
            const std::string log = FDirectory + "/snmpd.log";
            if (!freopen(log.c_str(), "w", stdout)) _exit(126);
            // As scripts/bench's agent: the tables that list each walker
            // itself, and the samples that appear late, left out.
            execlp("snmpd", "snmpd", "-f", "-Lo", "-C", "-I",
                   "-hrSWRunTable,hrSWRunPerfTable,hr_proc,vmstat", "-c", config.c_str(),
                   Target().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        TCommand probe = ToolCommand("snmpget");
        probe.insert(probe.end(), {Target(), "1.3.6.1.2.1.1.5.0"});
        for (int i = 0; i < 100; ++i) {
            usleep(100000);
            if (RunQuiet(probe) == 0) return;
        }
        FailCheck("the version 3 agent did not answer: " + ReadWholeFile(FDirectory + "/snmpd.log"));
    }
    ~TAgent() {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    static int RunQuiet(const TCommand& command) {
        std::string line;
        for (const std::string& argument : command)
            line += "'" + argument + "' ";
        return std::system((line + ">/dev/null 2>&1").c_str());
    }

private:
    std::string FDirectory;
    pid_t FPid = -1;
};

// Datagrams snmpget sends for one Get to an agent it has not met.
int ToolFirstContactSends() {
    TCommand get = ToolCommand("snmpget");
    get.insert(get.end(), {"-d", Target(), "1.3.6.1.2.1.1.5.0"});
    std::string line;
    for (const std::string& argument : get)
        line += "'" + argument + "' ";
    FILE* output = popen((line + "2>&1").c_str(), "r");
    if (!output) FailCheck("cannot run snmpget -d");
    int sends = 0;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, output))
        sends += std::strncmp(buffer, "Sending ", 8) == 0;
    if (pclose(output) != 0) FailCheck("snmpget -d failed");
    return sends;
}

int SessionFirstContactSends() {
    TAsker asker;
    if (!asker.Ask(GetRequestPdu, "1.3.6.1.2.1.1.5.0")) FailCheck("the session's Get had no answer");
    return asker.Session.SentByLastExchange();
}

struct TTimed {
    double Wall = 0;
    double Cpu = 0;
};

TTimed TimedWalk(const TCommand& command, const std::vector<std::string>& expected) {
    const TProcessWalk walk = WalkWithProcess(command);
    const std::string difference = ObjectsDiffer(walk.Oids, expected);
    if (!difference.empty()) FailCheck(command.front() + " " + difference);
    return {walk.Wall, walk.Cpu.User + walk.Cpu.System};
}

struct TPairs {
    std::vector<double> Ours, Peer, Ratio;
};

std::string Entry(const std::string& name, const TPairs& wall, const TPairs& cpu,
                  bool ours, double objects) {
    const TPairs* p[] = {&wall, &cpu};
    std::ostringstream json;
    json << "{\"name\":\"" << name << "\",\"run_name\":\"" << name
         << "\",\"aggregate_name\":\"median\",\"time_unit\":\"ms\",\"real_time\":"
         << Median(ours ? wall.Ours : wall.Peer) * 1e3
         << ",\"cpu_s\":" << Median(ours ? cpu.Ours : cpu.Peer) << ",\"objects\":" << objects;
    const char* kinds[] = {"time", "cpu_s"};
    for (int k = 0; ours && k < 2; ++k) {
        const auto& r = p[k]->Ratio;
        json << ",\"pair_ratio_" << kinds[k] << "\":" << Median(r) << ",\"pair_ratio_"
             << kinds[k] << "_min\":" << *std::min_element(r.begin(), r.end())
             << ",\"pair_ratio_" << kinds[k] << "_max\":" << *std::max_element(r.begin(), r.end());
    }
    json << ",\"pairs\":" << wall.Ratio.size() << "}";
    return json.str();
}

std::string CountEntry(const std::string& name, int sends) {
    return "{\"name\":\"" + name + "\",\"run_name\":\"" + name +
           "\",\"aggregate_name\":\"median\",\"time_unit\":\"ns\",\"real_time\":0,\"sends\":" +
           std::to_string(sends) + "}";
}

} // namespace

int main(int argc, char** argv) {
    setenv("MIBS", "", 1);
    if (argc > 1 && std::string(argv[1]) == "--walk") return Walk();
    const auto [pairs, out] = PairedArguments(argc, argv);
    const TAgent agent(DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", "/tmp"));
    // The child re-runs this very program: /proc/self/exe is its own file.
    const TCommand self = {"/proc/self/exe", "--walk"};

    // The same objects from both before any timing; then the tool's faster
    // bulk size, by the median of three runs each.
    const std::vector<std::string> expected = WalkWithProcess(PeerWalker(BulkSize)).Oids;
    if (expected.empty()) FailCheck("snmpbulkwalk -v3 listed nothing");
    TimedWalk(self, expected);
    std::vector<double> at25, at100;
    for (int i = 0; i < 3; ++i) {
        at25.push_back(TimedWalk(PeerWalker(25), expected).Wall);
        at100.push_back(TimedWalk(PeerWalker(100), expected).Wall);
    }
    const int peerBulk = Median(at100) < Median(at25) ? 100 : 25;
    const TCommand peer = PeerWalker(peerBulk);

    TPairs wall, cpu;
    for (int pair = 0; pair <= pairs; ++pair) {
        TTimed a, b;
        if (pair % 2) {
            b = TimedWalk(peer, expected);
            a = TimedWalk(self, expected);
        } else {
            a = TimedWalk(self, expected);
            b = TimedWalk(peer, expected);
        }
        if (pair == 0) continue; // warm-up
        wall.Ours.push_back(a.Wall);
        wall.Peer.push_back(b.Wall);
        wall.Ratio.push_back(b.Wall / a.Wall);
        cpu.Ours.push_back(a.Cpu);
        cpu.Peer.push_back(b.Cpu);
        cpu.Ratio.push_back(b.Cpu / a.Cpu);
    }
    const double objects = static_cast<double>(expected.size());
    const int ourSends = SessionFirstContactSends();
    const int toolSends = ToolFirstContactSends();
    const std::string json = "{\"benchmarks\":[" + Entry("walk3/tolvane", wall, cpu, true, objects) +
                             "," + Entry("walk3/snmpbulkwalk", wall, cpu, false, objects) + "," +
                             CountEntry("first_contact/tolvane", ourSends) + "," +
                             CountEntry("first_contact/snmpget", toolSends) + "]}\n";
    std::fprintf(stderr,
                 "version 3 Walk, %d pairs, %.0f objects, snmpbulkwalk -Cr%d: wall ratio %.2f "
                 "(%.2f..%.2f), CPU ratio %.2f (%.2f..%.2f); first contact %d datagrams, "
                 "snmpget %d\n",
                 pairs, objects, peerBulk, Median(wall.Ratio),
                 *std::min_element(wall.Ratio.begin(), wall.Ratio.end()),
                 *std::max_element(wall.Ratio.begin(), wall.Ratio.end()), Median(cpu.Ratio),
                 *std::min_element(cpu.Ratio.begin(), cpu.Ratio.end()),
                 *std::max_element(cpu.Ratio.begin(), cpu.Ratio.end()), ourSends, toolSends);
    if (!out.empty()) std::ofstream(out) << json;
    std::cout << json;
    return 0;
}
