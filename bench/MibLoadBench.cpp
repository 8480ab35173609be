// SPDX-License-Identifier: GPL-3.0-or-later
// Loading MIB modules from a generated corpus shaped like a vendor's folder
// (bench/mib-corpus: 1,000 modules, some 140,000 objects) with the standard
// modules beside it:
//   mibload/tolvane         the parser process run and its catalog read into
//                           the lookup the window uses;
//   mibload/snmptranslate   snmptranslate -m ALL -M <the same folders> -Tp;
//   mibload_cached/tolvane  a start with unchanged folders: the folders
//                           listed, the cached catalog read, no MIB file;
//   mibmemory/...           the heap per object: the window's lookup beside
//                           net-snmp's own tree of the same modules.
// The three timed sides run as rounds whose order alternates (ours, then
// the peer; the peer, then ours); the first round warms up and is not
// counted. Each figure against snmptranslate is the median of the per-round
// ratios, with their range.

#include "BenchSupport.h"
#include "mib/LoadedModules.h"
#include "mib/MibParserRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string& Scratch() {
    static const std::string folder = DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", fs::temp_directory_path()) + "/mibload";
    return folder;
}

// The folders both sides read: the standard modules and the corpus.
const std::vector<std::string>& Folders() {
    static const std::vector<std::string> folders = MibCorpusFolders(Scratch(), TOLVANE_SOURCE_DIR);
    return folders;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

size_t Count(const TLoadedModules& modules) {
    if (modules.Catalog().Objects.size() < 100000) FailCheck("the catalog holds too few objects");
    return modules.Catalog().Objects.size();
}

struct TTimed {
    double Seconds = 0;
    size_t Objects = 0;
};

TTimed LoadTolvane() {
    const std::string catalog = Scratch() + "/catalog";
    const auto start = std::chrono::steady_clock::now();
    const auto run = RunMibParser(TOLVANE_MIB_PARSER, catalog, Folders(), {});
    if (!run.Ok) FailCheck(run.Error);
    auto read = ReadMibCatalogFile(catalog);
    if (!read.Catalog) FailCheck(read.Error);
    const TLoadedModules modules(std::move(*read.Catalog));
    return {Seconds(start), Count(modules)};
}

TTimed LoadSnmptranslate() {
    const std::string path = Folders()[0] + ":" + Folders()[1];
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("SNMPCONFPATH", "/nonexistent", 1);
        unsetenv("MIBDIRS");
        unsetenv("MIBS");
        execlp("snmptranslate", "snmptranslate", "-M", path.c_str(), "-m", "ALL", "-Tp", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck("snmptranslate failed");
    return {Seconds(start), 0};
}

const std::string& CacheFolder() {
    static const std::string cache = [] {
        const std::string folder = Scratch() + "/cache";
        fs::create_directories(folder);
        if (!LoadMibCatalog(TOLVANE_MIB_PARSER, folder, Folders()).Catalog) FailCheck("the first load failed");
        return folder;
    }();
    return cache;
}

TTimed LoadCached() {
    const std::string& cache = CacheFolder();
    const auto start = std::chrono::steady_clock::now();
    TMibLoad load = LoadMibCatalog(TOLVANE_MIB_PARSER, cache, Folders());
    if (!load.FromCache || !load.Catalog) FailCheck("the cached catalog was not used: " + load.Error);
    const TLoadedModules modules(std::move(*load.Catalog));
    return {Seconds(start), Count(modules)};
}

// The heap the window's lookup holds per object; the file's octets it keeps
// are part of it.
std::pair<double, double> MemoryTolvane() {
    const std::string catalog = Scratch() + "/catalog-memory";
    const auto run = RunMibParser(TOLVANE_MIB_PARSER, catalog, Folders(), {});
    if (!run.Ok) FailCheck(run.Error);
    const size_t before = HeapInUse();
    auto read = ReadMibCatalogFile(catalog);
    if (!read.Catalog) FailCheck(read.Error);
    const TLoadedModules modules(std::move(*read.Catalog));
    const size_t objects = Count(modules);
    return {static_cast<double>(HeapInUse() - before) / static_cast<double>(objects), static_cast<double>(objects)};
}

// net-snmp's tree of the same folders, built in a child so that this
// process keeps no parser state; the child reports its heap growth.
std::pair<double, double> MemoryNetsnmp() {
    int fds[2];
    if (pipe(fds) != 0) FailCheck("pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const size_t before = HeapInUse();
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SAVE_MIB_DESCRS, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
        netsnmp_init_mib_internals();
        for (const auto& folder : Folders()) add_mibdir(folder.c_str());
        read_all_mibs();
        size_t nodes = 0;
        std::vector<const tree*> stack{get_tree_head()};
        while (!stack.empty()) {
            const tree* t = stack.back();
            stack.pop_back();
            for (; t; t = t->next_peer) {
                ++nodes;
                if (t->child_list) stack.push_back(t->child_list);
            }
        }
        const double perNode[2] = {static_cast<double>(HeapInUse() - before) / static_cast<double>(nodes),
                                   static_cast<double>(nodes)};
        if (write(fds[1], perNode, sizeof perNode) != sizeof perNode) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double perNode[2] = {0, 0};
    const bool got = read(fds[0], perNode, sizeof perNode) == sizeof perNode;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got) FailCheck("the net-snmp child reported nothing");
    return {perNode[0], perNode[1]};
}

// One entry of Google Benchmark's JSON form, which bench/report.py reads.
std::string TimeEntry(const std::string& name, const std::vector<double>& seconds,
                      const std::vector<double>& ratios, size_t objects) {
    std::ostringstream json;
    json << "{\"name\":\"" << name << "\",\"run_name\":\"" << name
         << "\",\"aggregate_name\":\"median\",\"time_unit\":\"ms\",\"real_time\":" << Median(seconds) * 1e3
         << ",\"objects\":" << objects;
    if (!ratios.empty())
        json << ",\"pair_ratio_time\":" << Median(ratios) << ",\"pair_ratio_time_min\":"
             << *std::min_element(ratios.begin(), ratios.end()) << ",\"pair_ratio_time_max\":"
             << *std::max_element(ratios.begin(), ratios.end()) << ",\"pairs\":" << ratios.size();
    json << "}";
    return json.str();
}

std::string MemoryEntry(const std::string& name, std::pair<double, double> perObject) {
    std::ostringstream json;
    json << "{\"name\":\"" << name << "\",\"run_name\":\"" << name
         << "\",\"aggregate_name\":\"median\",\"time_unit\":\"ns\",\"real_time\":0,\"bytes_per_object\":"
         << perObject.first << ",\"objects\":" << perObject.second << "}";
    return json.str();
}

} // namespace

int main(int argc, char** argv) {
    const auto [pairs, out] = PairedArguments(argc, argv);
    CacheFolder();
    std::vector<double> load, peer, cached, loadRatio, cachedRatio;
    size_t loadObjects = 0, cachedObjects = 0;
    for (int pair = 0; pair <= pairs; ++pair) {
        TTimed ours, theirs, start;
        if (pair % 2) {
            theirs = LoadSnmptranslate();
            start = LoadCached();
            ours = LoadTolvane();
        } else {
            ours = LoadTolvane();
            start = LoadCached();
            theirs = LoadSnmptranslate();
        }
        if (pair == 0) continue; // warm-up
        load.push_back(ours.Seconds);
        peer.push_back(theirs.Seconds);
        cached.push_back(start.Seconds);
        loadRatio.push_back(theirs.Seconds / ours.Seconds);
        cachedRatio.push_back(theirs.Seconds / start.Seconds);
        loadObjects = ours.Objects;
        cachedObjects = start.Objects;
    }
    const auto ours = MemoryTolvane();
    const auto netsnmp = MemoryNetsnmp();
    const std::string json = "{\"benchmarks\":[" + TimeEntry("mibload/tolvane", load, loadRatio, loadObjects) + "," +
                             TimeEntry("mibload/snmptranslate", peer, {}, 0) + "," +
                             TimeEntry("mibload_cached/tolvane", cached, cachedRatio, cachedObjects) + "," +
                             MemoryEntry("mibmemory/tolvane", ours) + "," +
                             MemoryEntry("mibmemory/netsnmp", netsnmp) + "]}\n";
    const auto range = [](const std::vector<double>& r) {
        return std::to_string(*std::min_element(r.begin(), r.end())) + ".." +
               std::to_string(*std::max_element(r.begin(), r.end()));
    };
    std::fprintf(stderr,
                 "MIB loading, %d pairs, %zu objects: load %.1f ms, snmptranslate %.1f ms, cached %.1f ms; "
                 "snmptranslate/load %.3f (%s), snmptranslate/cached %.2f (%s); heap per object %.0f B, "
                 "net-snmp's tree %.0f B\n",
                 pairs, loadObjects, Median(load) * 1e3, Median(peer) * 1e3, Median(cached) * 1e3,
                 Median(loadRatio), range(loadRatio).c_str(), Median(cachedRatio), range(cachedRatio).c_str(),
                 ours.first, netsnmp.first);
    if (!out.empty()) std::ofstream(out) << json;
    std::cout << json;
    return 0;
}
