#include "support/TableAgent.h"

#include <algorithm>
#include <sstream>

namespace testsupport {

namespace {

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
    return [table](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        const std::string& asked = message->bindings[0].oid;
        const int64_t id = message->fields.requestId;
        const std::string community = message->fields.community;
        const auto found = std::find_if(table.begin(), table.end(), [&](const RawBinding& b) {
            if (message->fields.pduTag == GetRequestTag) return b.oid == asked;
            return asked.empty() || Arcs(b.oid) > Arcs(asked);
        });
        if (found == table.end())
            return BuildGetResponse({NullBinding(asked)}, 2, 1, id, community);
        return BuildGetResponse({*found}, 0, 0, id, community);
    };
}

FakeResponder EndlessAgent(std::string base) {
    return [base](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        const std::string& asked = message->bindings[0].oid;
        const std::string prefix = base + ".";
        unsigned long long last = 0;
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
        return BuildGetResponse({NullBinding(message->bindings[0].oid)}, errorStatus, errorIndex,
                                message->fields.requestId);
    };
}

} // namespace testsupport
