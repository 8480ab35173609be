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

#include "BenchSupport.h"
#include "mib/LoadedModules.h"
#include "mib/MibParserRunner.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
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

void Count(benchmark::State& state, const TLoadedModules& modules) {
    if (modules.Catalog().Objects.size() < 100000) FailCheck("the catalog holds too few objects");
    state.counters["objects"] = static_cast<double>(modules.Catalog().Objects.size());
}

void BM_LoadTolvane(benchmark::State& state) {
    const std::string catalog = Scratch() + "/catalog";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto run = RunMibParser(TOLVANE_MIB_PARSER, catalog, Folders(), {});
        if (!run.Ok) FailCheck(run.Error);
        auto read = ReadMibCatalogFile(catalog);
        if (!read.Catalog) FailCheck(read.Error);
        const TLoadedModules modules(std::move(*read.Catalog));
        state.SetIterationTime(Seconds(start));
        Count(state, modules);
    }
}

void BM_LoadSnmptranslate(benchmark::State& state) {
    const std::string path = Folders()[0] + ":" + Folders()[1];
    for (auto _ : state) {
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
        state.SetIterationTime(Seconds(start));
    }
}

void BM_LoadCached(benchmark::State& state) {
    const std::string cache = Scratch() + "/cache";
    fs::create_directories(cache);
    if (!LoadMibCatalog(TOLVANE_MIB_PARSER, cache, Folders()).Catalog) FailCheck("the first load failed");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TMibLoad load = LoadMibCatalog(TOLVANE_MIB_PARSER, cache, Folders());
        if (!load.FromCache || !load.Catalog) FailCheck("the cached catalog was not used: " + load.Error);
        const TLoadedModules modules(std::move(*load.Catalog));
        state.SetIterationTime(Seconds(start));
        Count(state, modules);
    }
}

void BM_MemoryTolvane(benchmark::State& state) {
    const std::string catalog = Scratch() + "/catalog-memory";
    const auto run = RunMibParser(TOLVANE_MIB_PARSER, catalog, Folders(), {});
    if (!run.Ok) FailCheck(run.Error);
    for (auto _ : state) {
        // The file's octets are freed once read: what stays is the lookup.
        const size_t before = HeapInUse();
        auto read = ReadMibCatalogFile(catalog);
        if (!read.Catalog) FailCheck(read.Error);
        const TLoadedModules modules(std::move(*read.Catalog));
        const size_t bytes = HeapInUse() - before;
        state.counters["bytes_per_object"] = static_cast<double>(bytes) / modules.Catalog().Objects.size();
        Count(state, modules);
    }
}

// net-snmp's tree of the same folders, built in a child so that this
// process keeps no parser state; the child reports its heap growth.
void BM_MemoryNetsnmp(benchmark::State& state) {
    for (auto _ : state) {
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
            const double perNode[2] = {static_cast<double>(HeapInUse() - before) / nodes, static_cast<double>(nodes)};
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
        state.counters["bytes_per_object"] = perNode[0];
        state.counters["objects"] = perNode[1];
    }
}

} // namespace

BENCHMARK(BM_LoadTolvane)->Name("mibload/tolvane")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadSnmptranslate)->Name("mibload/snmptranslate")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadCached)->Name("mibload_cached/tolvane")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryTolvane)->Name("mibmemory/tolvane")->Iterations(1);
BENCHMARK(BM_MemoryNetsnmp)->Name("mibmemory/netsnmp")->Iterations(1);

BENCHMARK_MAIN();
