// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <malloc.h>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

// Returns 0 to 15 for a digit in either case; -1 marks any other character, so that it cannot be
// mistaken for the digit 0.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // Whole seconds and microseconds are summed apart, then joined: 1.7 s user and 0.6 s system
    // give 1 + 1300000 / 1e6 = 2.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

std::string OctetsFromHex(const std::string& text) {
    std::string octets;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        const int high = HexDigitValue(c);
        // A lone last digit gets -1 here, so the check below stops the program instead of reading
        // past the end. A blank inside a pair, as in "4 1", fails the same way.
        const int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        if (high < 0 || low < 0) FailCheck("not a hexadecimal pair at offset " + std::to_string(i));
        octets.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return octets;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) FailCheck("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string DirectoryFromEnvironment(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as not set.
    return value && *value ? std::string(value) : fallback;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // glibc counts the blocks it maps singly, as it does large ones, apart from those in its
    // arenas, so the two are added.
    return info.uordblks + info.hblkhd;
}

double SelfCpuSeconds() {
    return CpuSeconds(RUSAGE_SELF);
}
double ChildrenCpuSeconds() {
    return CpuSeconds(RUSAGE_CHILDREN);
}

// Sorts its own copy, so the caller's pairs keep their order. Nine values give index 4, ten the
// mean of indexes 4 and 5.
double Median(std::vector<double> values) {
    if (values.empty()) FailCheck("no pair was counted");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The numbers 24 and 16 are the lengths of the two option texts, so they must change with them. A
// repetition count below 9, or one that is no number (atoi gives 0), leaves 9; other arguments are
// ignored.
TPairedArguments PairedArguments(int argc, char** argv) {
    TPairedArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--benchmark_repetitions="))
            arguments.Pairs = std::max(arguments.Pairs, std::atoi(argument.c_str() + 24));
        else if (argument.starts_with("--benchmark_out="))
            arguments.Out = argument.substr(16);
    }
    return arguments;
}

void FailCheck(const std::string& reason) {
    std::fprintf(stderr, "benchmark check failed: %s\n", reason.c_str());
    std::exit(2);
}

// The caller owns the returned descriptor and has to close it.
int BoundUdpSocket(const char* host, uint16_t port) {
    const int bound = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host, &address.sin_addr);
    if (bound < 0 || bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        FailCheck(std::string("the benchmark's agent cannot bind ") + host + ":" +
                  std::to_string(port));
    return bound;
}

std::vector<std::string> MibCorpusFolders(const std::string& scratch, const std::string& sourceDir) {
    namespace fs = std::filesystem;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string standard = (cache && *cache ? std::string(cache) : std::string(std::getenv("HOME")) + "/.cache") +
                                 "/tolvane-mibdata/npm";
    if (!fs::exists(standard + "/SNMPv2-SMI.mib")) FailCheck("no standard modules in " + standard + ": run scripts/mibdata");
    const std::string corpus = scratch + "/corpus";
    // The folder's presence alone decides: an existing corpus is used again as it is, whatever the
    // script would write now.
    if (!fs::exists(corpus)) {
        fs::create_directories(scratch);
        // The single quotes keep a path with blanks in one shell argument.
        const std::string command = "'" + sourceDir + "/bench/mib-corpus' '" + corpus + "'";
        if (std::system(command.c_str()) != 0) FailCheck("bench/mib-corpus failed");
    }
    return {standard, corpus};
}
