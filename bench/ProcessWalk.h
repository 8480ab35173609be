// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A walker process timed from its spawn to its exit, its CPU time as the kernel
// counts it, and the objects it listed; shared by the Walk benchmarks.

#include <string>
#include <sys/resource.h>
#include <vector>

// User and system CPU seconds.
struct TCpu {
    double User = 0;
    double System = 0;
    TCpu operator-(const TCpu& other) const { return {User - other.User, System - other.System}; }
};

TCpu CpuOf(const rusage& usage);
TCpu SelfCpu();

using TCommand = std::vector<std::string>;

// Every object's OID, its type as a class both tools name alike ("s" for an
// octet string, "i", "c", "g", "C" for a 64-bit counter, "t", "o", "a",
// "q" for opaque), and its value as printed.
struct TProcessWalk {
    std::vector<std::string> Oids;
    std::vector<std::string> Types;
    std::vector<std::string> Values;
    TCpu Cpu;
    // Seconds from the spawn to the walker's exit, before its output is read
    // into the fields above: that reading is the benchmark's own work.
    double Wall = 0;
};

// A walker started as a user starts it, with its output read from a pipe
// and the OID of every object taken from the start of its line ("-On": a
// leading dot); a failed walker stops the program.
TProcessWalk WalkWithProcess(const TCommand& command);

// Empty when both list objects of the same types, else the first that is not.
std::string TypesDiffer(const TProcessWalk& ours, const TProcessWalk& theirs);

// Empty when our values are the peer's: theirs and again are two reads of the
// peer around ours, and an object whose value changed between them is
// compared by its type only. Octet strings our renderer decodes (a date, a
// text in another form) compare by type too; everything else by its value.
std::string ValuesDiffer(const TProcessWalk& ours, const TProcessWalk& theirs,
                         const TProcessWalk& again);

// Empty when both list the same objects, else where they part.
std::string ObjectsDiffer(const std::vector<std::string>& ours,
                          const std::vector<std::string>& theirs);
