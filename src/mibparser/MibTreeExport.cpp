// SPDX-License-Identifier: GPL-3.0-or-later
#include "mibparser/MibTreeExport.h"

#include "mib/MibSources.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The SMIv2 successors of MIB-II: read before anything else so that their
// definitions, not RFC1213-MIB's or RFC1158-MIB's, own the OIDs they share
// (the parser keeps the first definition of an OID).
const char* const FirstModules[] = {
    "SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "IANAifType-MIB", "IF-MIB",
    "IP-MIB",     "TCP-MIB",   "UDP-MIB",     "IP-FORWARD-MIB", "HOST-RESOURCES-MIB",
};

constexpr size_t MaxDepth = 128; // no OID of SNMP is longer

// The problems net-snmp reports as log lines, split into file, line and text.
// Its messages arrive in pieces that end at a newline.
struct TLogCapture {
    std::string Pending;
    std::vector<TMibProblem> Problems;
};

TMibProblem ProblemOfLine(std::string line) {
    TMibProblem problem;
    static constexpr std::string_view Warning = "Warning: ";
    if (line.starts_with(Warning)) line.erase(0, Warning.size());
    // "Cannot find module (X): At line 37 in /path/FILE"
    if (const auto at = line.rfind(": At line "); at != std::string::npos) {
        const std::string rest = line.substr(at + 10);
        const auto in = rest.find(" in ");
        if (in != std::string::npos) {
            problem.Line = static_cast<uint32_t>(std::strtoul(rest.c_str(), nullptr, 10));
            problem.File = rest.substr(in + 4);
            problem.Message = line.substr(0, at);
            return problem;
        }
    }
    // "Did not find 'X' in module #-1 (/path/FILE)"
    if (line.ends_with(')')) {
        if (const auto open = line.rfind(" ("); open != std::string::npos) {
            const std::string inner = line.substr(open + 2, line.size() - open - 3);
            if (inner.find('/') != std::string::npos) {
                problem.File = inner;
                problem.Message = line.substr(0, open);
                return problem;
            }
        }
    }
    // "Module X was in A now is B": B is the file that defines it again.
    if (const auto now = line.find(" now is "); now != std::string::npos &&
                                                 line.starts_with("Module ")) {
        problem.File = line.substr(now + 8);
    }
    problem.Message = line;
    return problem;
}

// Errors, and of the warnings only a module defined twice: the others are
// notes about valid modules (macros skipped, an OID with two names).
bool IsProblem(int priority, const std::string& line) {
    if (line.empty() || line.starts_with("MIB search path:")) return false;
    if (priority <= LOG_ERR) return true;
    return line.starts_with("Warning: Module ") && line.find(" now is ") != std::string::npos;
}

int OnLog(int, int, void* serverArg, void* clientArg) {
    auto* capture = static_cast<TLogCapture*>(clientArg);
    const auto* message = static_cast<const snmp_log_message*>(serverArg);
    if (!message || !message->msg) return 0;
    capture->Pending += message->msg;
    size_t end;
    while ((end = capture->Pending.find('\n')) != std::string::npos) {
        std::string line = capture->Pending.substr(0, end);
        capture->Pending.erase(0, end + 1);
        if (IsProblem(message->priority, line)) capture->Problems.push_back(ProblemOfLine(std::move(line)));
    }
    return 0;
}

TMibProblem NotAModule(const TMibSource& source) {
    return {source.Path, 1,
            source.Size == 0 ? "Empty file, not a MIB module"
                             : "Not a MIB module: no \"NAME DEFINITIONS\" at its start"};
}

TMibAccess AccessOf(int access) {
    switch (access) {
    case MIB_ACCESS_READONLY: return TMibAccess::ReadOnly;
    case MIB_ACCESS_READWRITE: return TMibAccess::ReadWrite;
    case MIB_ACCESS_WRITEONLY: return TMibAccess::WriteOnly;
    case MIB_ACCESS_NOACCESS: return TMibAccess::NotAccessible;
    case MIB_ACCESS_NOTIFY: return TMibAccess::Notify;
    case MIB_ACCESS_CREATE: return TMibAccess::ReadCreate;
    default: return TMibAccess::None;
    }
}

TMibStatus StatusOf(int status) {
    switch (status) {
    case MIB_STATUS_MANDATORY: return TMibStatus::Mandatory;
    case MIB_STATUS_OPTIONAL: return TMibStatus::Optional;
    case MIB_STATUS_OBSOLETE: return TMibStatus::Obsolete;
    case MIB_STATUS_DEPRECATED: return TMibStatus::Deprecated;
    case MIB_STATUS_CURRENT: return TMibStatus::Current;
    default: return TMibStatus::None;
    }
}

bool IsValueType(int type) { return type > TYPE_OTHER && type <= TYPE_SIMPLE_LAST; }
bool IsRow(const tree* node) { return node && (node->indexes || node->augments); }

TMibNodeKind KindOf(const tree* node) {
    if (node->type == TYPE_TRAPTYPE || node->type == TYPE_NOTIFTYPE) return TMibNodeKind::Notification;
    if (IsRow(node)) return TMibNodeKind::Row;
    if (IsRow(node->parent) && IsValueType(node->type)) return TMibNodeKind::Column;
    for (const tree* child = node->child_list; child; child = child->next_peer)
        if (IsRow(child)) return TMibNodeKind::Table;
    if (IsValueType(node->type)) return TMibNodeKind::Scalar;
    return TMibNodeKind::Node;
}

const char* Text(const char* s) { return s ? s : ""; }

// Fills o from the node; o is reused from node to node, so its strings and
// lists keep their room and a tree of a hundred thousand nodes costs no
// allocation each.
void FillObject(TMibObject& o, const tree* node, const std::vector<uint32_t>& arcs, uint32_t module) {
    o.Arcs = arcs;
    o.Label = Text(node->label);
    o.Module = module;
    const bool known = node->type >= 0 && node->type <= 27 && (node->type <= 16 || node->type >= 20);
    o.Syntax = static_cast<TMibSyntax>(known ? node->type : 0);
    o.Kind = KindOf(node);
    o.Access = AccessOf(node->access);
    o.Status = StatusOf(node->status);
    o.Convention = node->tc_index >= 0 ? Text(get_tc_descriptor(node->tc_index)) : "";
    o.Enums.clear();
    for (const enum_list* e = node->enums; e; e = e->next) o.Enums.push_back({e->value, Text(e->label)});
    o.Ranges.clear();
    for (const range_list* r = node->ranges; r; r = r->next) o.Ranges.push_back({r->low, r->high});
    o.Hint = Text(node->hint);
    o.Units = Text(node->units);
    o.Description = Text(node->description);
    o.Indexes.clear();
    for (const index_list* i = node->indexes; i; i = i->next)
        o.Indexes.push_back({Text(i->ilabel), i->isimplied != 0});
    o.Augments = Text(node->augments);
    o.DefaultValue = Text(node->defaultValue);
}

// Visits the tree depth first, parents before children and children by arc,
// without recursion: a hostile file decides how deep the tree goes.
template <typename F> void VisitTree(F&& visit) {
    std::vector<std::pair<const tree*, size_t>> stack; // a node and its depth
    std::vector<uint32_t> arcs;
    std::vector<const tree*> children;
    // Two nodes with one arc under one parent (a module that names an OID
    // twice): net-snmp's look-ups take the first in its list, and so does
    // the catalog; the other and what hangs under it cannot be reached by OID.
    const auto pushSorted = [&](const tree* first, size_t depth) {
        children.clear();
        for (const tree* t = first; t; t = t->next_peer) children.push_back(t);
        // net-snmp keeps most lists in order already: sort only those it does not.
        const auto byArc = [](const tree* a, const tree* b) { return a->subid < b->subid; };
        if (!std::is_sorted(children.begin(), children.end(), byArc))
            std::stable_sort(children.begin(), children.end(), byArc);
        children.erase(std::unique(children.begin(), children.end(),
                                   [](const tree* a, const tree* b) { return a->subid == b->subid; }),
                       children.end());
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, depth);
    };
    pushSorted(get_tree_head(), 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->subid > UINT32_MAX || depth >= MaxDepth) continue;
        arcs.resize(depth);
        arcs.push_back(static_cast<uint32_t>(node->subid));
        visit(node, arcs);
        pushSorted(node->child_list, depth + 1);
    }
}

// The catalog file of the tree, in one pass: modules are numbered as they
// are met, and listed at the end.
bool ExportTree(const std::vector<TMibProblem>& problems, const std::vector<TMibSource>& sources,
                TMibCatalogWriter::TSink sink) {
    std::unordered_map<int, uint32_t> moduleOfId;
    std::vector<std::string> modules;
    const auto moduleOf = [&](int modid) {
        const auto [it, added] = moduleOfId.try_emplace(modid, static_cast<uint32_t>(modules.size()));
        if (added) {
            char name[1024];
            module_name(modid, name);
            // The roots, which the parser defines itself, have no module.
            modules.emplace_back(name[0] == '#' ? "" : name);
        }
        return it->second;
    };
    TMibCatalogWriter writer(std::move(sink));
    TMibObject object;
    VisitTree([&](const tree* node, const std::vector<uint32_t>& arcs) {
        FillObject(object, node, arcs, moduleOf(node->modid));
        writer.AddObject(object);
    });
    writer.Finish(modules, problems, sources);
    return !writer.Failed();
}

} // namespace

bool ParseMibFolders(const std::vector<std::string>& paths, TMibCatalogWriter::TSink sink) {
    const std::vector<TMibSource> sources = ListMibSources(paths);

    // Only what we give it: no snmp.conf (Debian's turns loading off), and a
    // private persistent folder instead of /var/lib/snmp.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SAVE_MIB_DESCRS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 1);
    char persistent[] = "/tmp/tolvane-mibparser-XXXXXX";
    if (mkdtemp(persistent)) netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, persistent);

    TLogCapture capture;
    snmp_enable_calllog();
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, OnLog, &capture);
    netsnmp_init_mib_internals();

    // net-snmp keeps a pointer to the file name it is reading: the names
    // live in the catalog until the process ends.
    for (const auto& source : sources) {
        const auto slash = source.Path.rfind('/');
        if (add_mibfile(source.Path.c_str(), source.Path.c_str() + slash + 1) != 0)
            capture.Problems.push_back(NotAModule(source));
    }
    for (const char* module : FirstModules)
        if (which_module(module) >= 0) netsnmp_read_module(module);
    read_all_mibs();
    if (!capture.Pending.empty()) capture.Problems.push_back(ProblemOfLine(capture.Pending));
    std::error_code ignored;
    std::filesystem::remove_all(persistent, ignored);
    return ExportTree(capture.Problems, sources, std::move(sink));
}
