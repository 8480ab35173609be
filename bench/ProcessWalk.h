// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A walker process timed from fork to exit, its CPU time as the kernel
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

struct TProcessWalk {
    std::vector<std::string> Oids;
    TCpu Cpu;
};

// A walker started as a user starts it, with its output read from a pipe
// and the OID of every object taken from the start of its line ("-On": a
// leading dot); a failed walker stops the program.
TProcessWalk WalkWithProcess(const TCommand& command);

// Empty when both list the same objects, else where they part.
std::string ObjectsDiffer(const std::vector<std::string>& ours,
                          const std::vector<std::string>& theirs);
