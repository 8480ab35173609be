// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the peer programs the tests compare with (snmpget, snmpgetnext,
// snmpwalk, ip), by argument vector and never through a shell.

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitStatus = -1; // the exit code; 128 + the signal when killed
    std::string out;
    std::string err;
};

// The environment given to net-snmp's programs: no MIB files loaded and no
// configuration of the user or the machine read, so their output is numeric
// and the same everywhere.
std::map<std::string, std::string> NetSnmpEnvironment();

// The program's path: argv[0] as it is when it holds a "/", otherwise the
// first match in PATH, /usr/sbin, /sbin, /usr/bin, /bin. Throws
// std::runtime_error when there is none.
std::string FindProgram(const std::string& name);

// Starts argv with the current environment plus the given entries, stdout and
// stderr written to the given descriptors (-1 leaves the test's own). Throws
// std::runtime_error when the program cannot be started.
pid_t StartProgram(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment, int outFd, int errFd);

// Runs argv to its end and collects both outputs. A program still running
// after the timeout is killed, and the run then throws std::runtime_error.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& environment = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Runs a net-snmp tool in NetSnmpEnvironment() and returns its stdout,
// whatever its exit status (snmpget reports noSuchName on stderr and exits 2).
std::string RunTool(const std::vector<std::string>& argv);

// The argument vector of a net-snmp query tool ("snmpget", "snmpgetnext",
// "snmpwalk", "snmpbulkwalk") for the version given ("1" or "2c") with the
// options ParseToolOutput reads: numeric OIDs (-On), octet strings in
// hexadecimal (-Ox), enumerations as numbers (-Oe), one try with a one second
// wait.
// snmpbulkwalk asks for 25 repetitions (-Cr25), as the program's bulk Walk.
std::vector<std::string> SnmpToolArgs(const std::string& tool, const std::string& host,
                                      const std::vector<std::string>& oids,
                                      const std::string& community = "tarnel",
                                      const std::string& version = "1");

} // namespace testsupport
