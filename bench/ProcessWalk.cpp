// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessWalk.h"

#include "BenchSupport.h"

#include <cctype>
#include <chrono>
#include <string_view>
#include <spawn.h>
#include <utility>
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

namespace {

// Both tools' names of a type, as one class.
std::string_view TypeClass(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> Names[] = {
        {"", "s"},        {"STRING", "s"},    {"Hex-STRING", "s"}, {"String", "s"},
        {"INTEGER", "i"}, {"Integer", "i"},   {"Counter32", "c"},  {"Counter", "c"},
        {"Gauge32", "g"}, {"Gauge", "g"},     {"Counter64", "C"},  {"Timeticks", "t"},
        {"OID", "o"},     {"IpAddress", "a"}, {"Opaque", "q"},     {"68", "q"}};
    for (const auto& [tool, type] : Names)
        if (tool == name) return type;
    return name;
}

} // namespace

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
    // Spawned, not forked: a fork copies this process's page tables (its
    // objects and a Qt application) inside the walker's timed wall, a few
    // milliseconds here that are none of the walker's own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) FailCheck("cannot start " + program);
    close(pipeFds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck(program + " failed");
    TProcessWalk walk;
    walk.Cpu = CpuOf(usage);
    walk.Wall = wall;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        // "-On" starts every object's line with its OID and a leading dot;
        // continuation lines of long values start otherwise. snmpbulkwalk
        // ends with the endOfMibView it met, as a line of its own: no object.
        const size_t equals = output.find(" = ", start);
        const bool objectLine = output[start] == '.' && equals != std::string::npos && equals < end;
        if (objectLine && output.compare(equals + 3, EndOfView.size(), EndOfView) != 0) {
            walk.Oids.push_back(output.substr(start + 1, equals - start - 1));
            const std::string_view rest(output.data() + equals + 3, end - equals - 3);
            const size_t colon = rest.find(": ");
            // snmpwalk prints an empty string with no type at all.
            if (colon == std::string_view::npos) {
                walk.Types.emplace_back(TypeClass(""));
                walk.Values.emplace_back(rest);
            } else {
                walk.Types.emplace_back(TypeClass(rest.substr(0, colon)));
                walk.Values.emplace_back(rest.substr(colon + 2));
            }
        } else if (!objectLine && !walk.Values.empty() &&
                   output.compare(start, 10, "End of MIB") != 0) {
            walk.Values.back() += '\n';
            walk.Values.back().append(output, start, end - start);
        }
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

std::string TypesDiffer(const TProcessWalk& ours, const TProcessWalk& theirs) {
    for (size_t i = 0; i < ours.Types.size() && i < theirs.Types.size(); ++i)
        if (ours.Types[i] != theirs.Types[i])
            return "object " + ours.Oids[i] + " is of type " + ours.Types[i] + " against " +
                   theirs.Types[i];
    return {};
}

namespace {

// The number in "name(24)" or "(139) 0:00:01.39", else the text itself.
std::string NumberInParentheses(const std::string& text) {
    const size_t open = text.find('(');
    const size_t close = text.find(')', open);
    return open != std::string::npos && close != std::string::npos
               ? text.substr(open + 1, close - open - 1)
               : text;
}

std::string HexDigits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (c != ' ' && c != ':' && c != '\n')
            return {};
    return digits;
}

// Whether our printed value is the peer's, in the peer's own notation.
bool SameValue(const std::string& type, std::string ours, std::string theirs) {
    if (type == "i" || type == "t") return NumberInParentheses(ours) == NumberInParentheses(theirs);
    // An OID our list names is shown by its name: by type.
    if (type == "o")
        return ours.find_first_not_of("0123456789.") != std::string::npos ||
               ours == (theirs.starts_with('.') ? theirs.substr(1) : theirs);
    if (type == "q") return true;
    if (type != "s") return ours == theirs;
    if (theirs.size() >= 2 && theirs.front() == '"' && theirs.back() == '"') {
        std::string text;
        for (size_t i = 1; i + 1 < theirs.size(); ++i) {
            if (theirs[i] == '\\' && i + 2 < theirs.size()) ++i;
            text += theirs[i];
        }
        return ours == text;
    }
    if (theirs.empty() || theirs == "\"\"") return ours.empty();
    // A Hex-STRING: ours in hexadecimal too, or decoded (a date): by type.
    const std::string digits = HexDigits(ours);
    return digits.empty() && !ours.empty() ? true : digits == HexDigits(theirs);
}

} // namespace

std::string ValuesDiffer(const TProcessWalk& ours, const TProcessWalk& theirs,
                         const TProcessWalk& again) {
    const std::string types = TypesDiffer(ours, theirs);
    if (!types.empty()) return types;
    std::string differences;
    int count = 0;
    for (size_t i = 0; i < ours.Values.size() && i < theirs.Values.size(); ++i) {
        // Counters, gauges and time ticks move between any two reads; the
        // agent's caches (nsCacheStatus) expire by the walker's own pace.
        const bool changes = std::string_view("cCgt").find(ours.Types[i]) != std::string_view::npos ||
                             ours.Oids[i].starts_with("1.3.6.1.4.1.8072.1.5.3.1.3.") ||
                             i >= again.Values.size() || again.Oids[i] != theirs.Oids[i] ||
                             again.Values[i] != theirs.Values[i];
        if (!changes && !SameValue(ours.Types[i], ours.Values[i], theirs.Values[i]) && ++count <= 8)
            differences += "; object " + ours.Oids[i] + " is \"" + ours.Values[i] +
                           "\" against \"" + theirs.Values[i] + "\"";
    }
    return count ? std::to_string(count) + " values differ" + differences : std::string();
}
