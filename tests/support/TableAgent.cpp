// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TableAgent.h"

#include <algorithm>
#include <sstream>

namespace testsupport {

namespace {

// Builds fake SNMP agents as closures: each factory returns a function that takes one raw request
// and gives back one raw reply, or nothing when the request cannot be used. The table responders
// sort their objects once, keep a private copy in the closure and search it afresh for each
// request, so no walk state survives between calls and the client's last OID is the cursor. OIDs
// are compared as lists of numbers: as text 1.3.10 sorts before 1.3.9, as arcs after it. A list
// that is a prefix of another sorts first, so a GetNext of a subtree's root finds its first
// object.
std::vector<unsigned long long> Arcs(const std::string& oid) {
    std::vector<unsigned long long> arcs;
    std::istringstream in(oid);
    std::string arc;
    while (std::getline(in, arc, '.'))
        arcs.push_back(std::stoull(arc));
    return arcs;
}

} // namespace

FakeResponder TableAgent(std::vector<RawBinding> table) {
    std::sort(table.begin(), table.end(),
              [](const RawBinding& a, const RawBinding& b) { return Arcs(a.oid) < Arcs(b.oid); });
    // The closure owns its copy of the table, so iterators found during a call stay valid while
    // the reply is built.
    return [table](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        const std::string& asked = message->bindings[0].oid;
        const bool version2c = message->fields.version == Version2cField;
        MessageFields reply = message->fields;
        // The reply starts as a copy of the request's fields. Both error fields are cleared
        // because a GetBulk carries other numbers in their places, max-repetitions in errorIndex,
        // and these would read as an error in the response.
        reply.pduTag = GetResponseTag;
        reply.errorStatus = 0;
        reply.errorIndex = 0;
        // The first object strictly greater than oid, which in a sorted table is its successor.
        // oid itself need not exist in the table.
        const auto after = [&](const std::string& oid) {
            return std::find_if(table.begin(), table.end(), [&](const RawBinding& b) {
                return oid.empty() || Arcs(b.oid) > Arcs(oid);
            });
        };
        std::vector<RawBinding> bindings;
        if (message->fields.pduTag == GetBulkRequestTag) {
            // Only the first binding is served, and the non-repeaters field is not looked at.
            auto next = after(asked);
            for (int64_t i = 0; i < message->fields.errorIndex; ++i) {
                if (next == table.end()) {
                    // Past the end, the exception carries the OID of the last binding sent, or the
                    // asked one if nothing was found. With one object left and max-repetitions 3,
                    // the reply holds that object and then endOfMibView twice under its OID.
                    bindings.push_back(ExceptionBinding(
                        bindings.empty() ? asked : bindings.back().oid, EndOfMibViewTag));
                } else {
                    bindings.push_back(*next++);
                }
            }
            return BuildMessage(reply, bindings);
        }
        // Get needs the very same OID text, while any other request type that reaches this point
        // is treated as GetNext.
        const auto found =
            message->fields.pduTag == GetRequestTag
                ? std::find_if(table.begin(), table.end(),
                               [&](const RawBinding& b) { return b.oid == asked; })
                : after(asked);
        if (found != table.end()) {
            bindings.push_back(*found);
        } else if (version2c) {
            const bool get = message->fields.pduTag == GetRequestTag;
            bindings.push_back(ExceptionBinding(asked, get ? NoSuchObjectTag : EndOfMibViewTag));
        } else {
            // Version 1 has no exception values, so the failure goes into the header: status 2 is
            // noSuchName, and index 1 points at the first binding, since indexes count from 1.
            bindings.push_back(NullBinding(asked));
            reply.errorStatus = 2;
            reply.errorIndex = 1;
        }
        return BuildMessage(reply, bindings);
    };
}

FakeResponder MultiTableAgent(std::vector<RawBinding> table) {
    std::sort(table.begin(), table.end(),
              [](const RawBinding& a, const RawBinding& b) { return Arcs(a.oid) < Arcs(b.oid); });
    return [table](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message) return std::nullopt;
        MessageFields reply = message->fields;
        reply.pduTag = GetResponseTag;
        reply.errorStatus = reply.errorIndex = 0;
        const auto after = [&](const std::string& oid) {
            const auto arcs = Arcs(oid);
            return std::find_if(table.begin(), table.end(),
                                [&](const RawBinding& b) { return Arcs(b.oid) > arcs; });
        };
        const bool bulk = message->fields.pduTag == GetBulkRequestTag;
        // A plain request is one round of the same loop. A GetBulk with max-repetitions 0 runs no
        // round and gets a reply without bindings.
        const int64_t repetitions = bulk ? message->fields.errorIndex : 1;
        // One position per requested column, advanced on its own as the rounds go on.
        std::vector<std::string> cursors;
        for (const RawBinding& b : message->bindings) cursors.push_back(b.oid);
        std::vector<RawBinding> bindings;
        // Rounds are the outer loop, so the bindings come out row by row: columns a and b with two
        // repetitions give a1, b1, a2, b2.
        for (int64_t r = 0; r < repetitions; ++r) {
            for (size_t i = 0; i < cursors.size(); ++i) {
                const auto next = after(cursors[i]);
                if (next != table.end()) {
                    bindings.push_back(*next);
                    // The next round continues from the object just sent. A column past the end
                    // keeps its cursor, so it repeats endOfMibView under the same OID while the
                    // others go on.
                    cursors[i] = next->oid;
                } else if (message->fields.version == Version2cField) {
                    bindings.push_back(ExceptionBinding(cursors[i], EndOfMibViewTag));
                } else {
                    reply.errorStatus = 2;
                    reply.errorIndex = static_cast<int64_t>(i) + 1;
                    // One exhausted column fails the whole version 1 request: values already
                    // collected are dropped and the request's own bindings go back.
                    return BuildMessage(reply, message->bindings);
                }
            }
        }
        return BuildMessage(reply, bindings);
    };
}

FakeResponder EndlessAgent(std::string base) {
    return [base](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        const std::string& asked = message->bindings[0].oid;
        const std::string prefix = base + ".";
        unsigned long long last = 0;
        // The dot in prefix keeps a sibling such as base followed by another digit from matching,
        // and the size test ensures that something is left to convert. For base.5 last is 5 and
        // the answer base.6; for base itself last stays 0 and the answer is base.1.
        if (asked.size() > prefix.size() && asked.compare(0, prefix.size(), prefix) == 0)
            last = std::stoull(asked.substr(prefix.size()));
        return BuildGetResponse({IntegerBinding(prefix + std::to_string(last + 1), 7)}, 0, 0,
                                message->fields.requestId);
    };
}

FakeResponder ErrorAgent(int64_t errorStatus, int64_t errorIndex) {
    return [errorStatus, errorIndex](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        // Only the first binding is echoed, however many the request had, and errorIndex is passed
        // on without a check against that.
        return BuildGetResponse({NullBinding(message->bindings[0].oid)}, errorStatus, errorIndex,
                                message->fields.requestId);
    };
}

} // namespace testsupport
