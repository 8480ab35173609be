// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers the benchmark programs share: captured datagrams, process CPU time,
// and the checks that both sides of a figure did the same work.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Octets from a text of hexadecimal pairs; blanks and line breaks between
// pairs are skipped. Anything else stops the program: a broken fixture must
// not produce a figure.
std::string OctetsFromHex(const std::string& text);

// The whole content of a file; a missing file stops the program.
std::string ReadWholeFile(const std::string& path);

// The directory named by the environment variable, or fallback when it is not
// set.
std::string DirectoryFromEnvironment(const char* variable, const std::string& fallback);

// User plus system CPU seconds of this process, and of its waited-for
// children, so far.
double SelfCpuSeconds();
double ChildrenCpuSeconds();

// The octets the heap holds now, in use by the program.
size_t HeapInUse();

// A UDP socket bound to host:port (IPv4), for the benchmarks' own agents;
// a failure stops the program.
int BoundUdpSocket(const char* host, uint16_t port);
// The median of the figures of the counted pairs.
double Median(std::vector<double> values);

// What scripts/bench asks of a program that times its own pairs: how many
// pairs to count (the repetitions, 9 at least) and where the JSON goes
// (empty: nowhere but the standard output).
struct TPairedArguments {
    int Pairs = 9;
    std::string Out;
};
TPairedArguments PairedArguments(int argc, char** argv);

// Prints the reason and ends the program with a failure: used when the two
// sides of a figure disagree, so that no figure is printed for unequal work.
[[noreturn]] void FailCheck(const std::string& reason);

// The folders of the MIB benchmarks: the standard modules (scripts/mibdata)
// and the generated corpus of 1,000 modules, which sourceDir's
// bench/mib-corpus writes into scratch the first time.
std::vector<std::string> MibCorpusFolders(const std::string& scratch, const std::string& sourceDir);
