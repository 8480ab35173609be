// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessWalk.h"

#include "BenchSupport.h"

#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Seconds(const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
}

} // namespace

TCpu CpuOf(const rusage& usage) {
    return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
}

TCpu SelfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuOf(usage);
}

constexpr std::string_view EndOfView = "No more variables left";

// A walker started as a user starts it, with its output read from a pipe
// and the OID of every object taken from the start of its line.
TProcessWalk WalkWithProcess(const TCommand& command) {
    const std::string& program = command.front();
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) FailCheck("no pipe for " + program);
    const pid_t child = fork();
    if (child < 0) FailCheck("cannot start " + program);
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck(program + " failed");
    TProcessWalk walk;
    walk.Cpu = CpuOf(usage);
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        // "-On" starts every object's line with its OID and a leading dot;
        // continuation lines of long values start otherwise. snmpbulkwalk
        // ends with the endOfMibView it met, as a line of its own: no object.
        const size_t equals = output.find(" = ", start);
        if (output[start] == '.' && equals != std::string::npos && equals < end &&
            output.compare(equals + 3, EndOfView.size(), EndOfView) != 0)
            walk.Oids.push_back(output.substr(start + 1, equals - start - 1));
        start = end + 1;
    }
    return walk;
}

namespace {

// The UDP listener tables list every client's own socket, under its own
// port: there the two walkers see one row each, under different OIDs.
bool SameObject(const std::string& a, const std::string& b) {
    if (a == b) return true;
    for (const char* table : {"1.3.6.1.2.1.7.5.1.", "1.3.6.1.2.1.7.7.1."}) {
        const size_t column = std::string_view(table).size();
        const auto columnOf = [column](const std::string& oid) {
            return oid.substr(0, oid.find('.', column));
        };
        if (a.rfind(table, 0) == 0 && b.rfind(table, 0) == 0) return columnOf(a) == columnOf(b);
    }
    return false;
}

} // namespace

std::string ObjectsDiffer(const std::vector<std::string>& ours,
                          const std::vector<std::string>& theirs) {
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && SameObject(ours[i], theirs[i]))
        ++i;
    if (i == ours.size() && i == theirs.size()) return {};
    return "listed " + std::to_string(ours.size()) + " objects against " +
           std::to_string(theirs.size()) + "; first difference at " + std::to_string(i) + ": " +
           (i < ours.size() ? ours[i] : "(end)") + " against " +
           (i < theirs.size() ? theirs[i] : "(end)");
}
