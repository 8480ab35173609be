// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BulkAgents.h"

#include "support/SnmpPackets.h"

#include <algorithm>
#include <memory>

namespace testsupport {

// Shapes how a fake agent answers by wrapping one responder in another, then turning the result
// into a script that sets the timing of replies. The wrappers parse a request, change it or answer
// it themselves, and otherwise pass it on untouched. In a GetBulk the errorStatus field carries
// non-repeaters and errorIndex max-repetitions, which is why those fields are read here and below.
std::vector<int64_t> RepetitionsAsked(const FakeAgent& agent) {
    std::vector<int64_t> asked;
    for (const ReceivedRequest& request : agent.Requests()) {
        const auto message = ParseMessage(request.octets);
        const bool bulk = message && message->fields.pduTag == GetBulkRequestTag &&
                          message->fields.errorStatus == 0;
        asked.push_back(bulk ? message->fields.errorIndex : -1);
    }
    return asked;
}

FakeResponder CappedAt(int64_t cap, FakeResponder agent) {
    return [cap, agent](const std::string& request) -> std::optional<std::string> {
        auto message = ParseMessage(request);
        // A request without bindings is passed on here, before its width could become a divisor of
        // zero.
        if (!message || cap == 0 || message->bindings.empty()) return agent(request);
        const auto width = static_cast<int64_t>(message->bindings.size());
        if (message->fields.errorIndex * width <= cap) return agent(request);
        // With a cap of 100 and 2 bindings, 60 repetitions would give 120 and are cut to 50. A cap
        // below the width divides to 0 and is raised to 1.
        message->fields.errorIndex = std::max<int64_t>(cap / width, 1);
        return agent(BuildMessage(message->fields, message->bindings));
    };
}

FakeResponder TooBigAbove(int64_t limit, FakeResponder agent) {
    return [limit, agent](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        // The PDU type is not checked: a plain Get or GetNext passes because its error index is 0,
        // given a limit of 0 or more.
        if (message && message->fields.errorIndex > limit) {
            MessageFields fields = message->fields;
            fields.pduTag = GetResponseTag;
            fields.errorStatus = 1;
            fields.errorIndex = 0;
            // The copied fields keep the request's identifiers so the reply can be matched to it.
            // The request needs at least one binding, or at() throws.
            return BuildMessage(fields, {NullBinding(message->bindings.at(0).oid)});
        }
        return agent(request);
    };
}

FakeScriptFunction Scripted(FakeResponder agent, std::chrono::milliseconds delay,
                            std::vector<size_t> silent) {
    // Held by shared pointer so that copies of the returned function go on with one count.
    auto count = std::make_shared<size_t>(0);
    return [=](const std::string& request) -> std::vector<FakeReply> {
        // Counted before the silence check, so unanswered requests use up a number too.
        const size_t index = (*count)++;
        if (std::find(silent.begin(), silent.end(), index) != silent.end()) return {};
        const auto reply = agent(request);
        if (!reply) return {};
        return {FromAgent(*reply, delay)};
    };
}

FakeScriptFunction SlowAgent(FakeResponder agent, std::chrono::milliseconds perObject) {
    // Starts at the clock's epoch, so the first request finds the agent idle.
    auto busyUntil = std::make_shared<std::chrono::steady_clock::time_point>();
    return [=](const std::string& request) {
        const auto reply = agent(request);
        const auto answer = reply ? ParseMessage(*reply) : std::nullopt;
        if (!answer) return std::vector<FakeReply>{};
        // Work queues behind what is pending. At 10 ms per object, 5 bindings asked at 0 ms finish
        // at 50, and 5 more asked at 20 ms finish at 100, a delay of 80.
        const auto now = std::chrono::steady_clock::now();
        *busyUntil = std::max(now, *busyUntil) +
                     static_cast<int64_t>(answer->bindings.size()) * perObject;
        // Rounded up, as rounding down would send the reply before the agent is done.
        return std::vector<FakeReply>{
            FromAgent(*reply, std::chrono::ceil<std::chrono::milliseconds>(*busyUntil - now))};
    };
}

} // namespace testsupport
