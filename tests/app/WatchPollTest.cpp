// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch's poller against a scripted agent whose counters and clock the
// test sets before each poll, counting the requests from the agent's side.

#include "app/WatchPoll.h"
#include "core/BerTypes.h"

#include "support/FakeAgent.h"
#include "support/SnmpPackets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace testsupport;

namespace {

// sysUpTime.0 gets its value from UpTime in Answer, not from Objects, so a test moves the clock
// without calling Set.
constexpr const char* UpTimeOid = "1.3.6.1.2.1.1.3.0";

// The agent's state: what it answers for each OID, its uptime, how many
// bindings it takes in one request, and whether it answers at all.
struct ScriptedAgent {
    // Guards Objects between the setters, which a test calls, and Answer, which the FakeAgent
    // calls for a request. UpTime and Silent are atomic instead, as the tests write them without
    // taking this lock.
    std::mutex Mutex;
    // In hundredths of a second, as TimeTicks are: going from 100 to 600 makes 5 s pass for the
    // agent, however quickly the test runs.
    std::atomic<uint32_t> UpTime{100};
    std::map<std::string, RawBinding> Objects;
    // Counts sysUpTime.0 too, so 21 leaves room for 20 objects. The default is far above the 51
    // bindings of the largest request here, so an agent refuses nothing unless a test lowers it.
    size_t MaxBindings = 1000;
    std::atomic<bool> Silent{false};

    void Set(const std::string& oid, uint8_t tag, uint64_t value) {
        std::lock_guard lock(Mutex);
        Objects[oid] = UnsignedBinding(oid, tag, value);
    }
    void SetCounter64(const std::string& oid, uint64_t value) {
        std::lock_guard lock(Mutex);
        Objects[oid] = RawBinding{oid, 0x46, BerUnsignedContent(value)};
    }

    // Answers from the state as it stands when the request arrives. The lock is held until the
    // reply is built, so a Set cannot fall between two bindings of one reply. An empty result
    // stands for no answer, which the poller meets as a timeout.
    std::optional<std::string> Answer(const std::string& request) {
        const auto query = ParseMessage(request);
        if (!query) return std::nullopt;
        std::lock_guard lock(Mutex);
        if (Silent) return std::nullopt;
        // The reply starts from the request's own fields, and only the PDU tag, and the error
        // status on a refusal, are changed.
        MessageFields fields = query->fields;
        fields.pduTag = GetResponseTag;
        std::vector<RawBinding> bindings;
        // A request that is too long is refused whole, with no bindings, so the poller gets no
        // partial values and must ask again in smaller requests.
        if (query->bindings.size() > MaxBindings) {
            fields.errorStatus = 1; // tooBig
            return BuildMessage(fields, bindings);
        }
        // Bindings go back in the order asked. An OID that was never set gets a noSuchInstance
        // exception in its own place, so one absent object does not spoil the others.
        for (const RawBinding& asked : query->bindings) {
            if (asked.oid == UpTimeOid)
                bindings.push_back(UnsignedBinding(UpTimeOid, 0x43, UpTime));
            else if (const auto at = Objects.find(asked.oid); at != Objects.end())
                bindings.push_back(at->second);
            else
                bindings.push_back(ExceptionBinding(asked.oid, NoSuchInstanceTag));
        }
        return BuildMessage(fields, bindings);
    }
};

// State is declared before Agent because the agent's callback reads it: members are destroyed in
// reverse order, so the agent goes first.
struct WatchFixture {
    ScriptedAgent State;
    FakeAgent Agent{"127.0.0.1", 0,
                    FakeResponder([this](const std::string& r) { return State.Answer(r); })};

    // Opens a poller on the port the agent really has, so SetPort must come before Open. No
    // request needs an answer from State until Poll, so tests may fill in the objects after this
    // call.
    std::unique_ptr<TWatchPoller> Poller(std::vector<TWatchObject> objects) {
        TWatchList list;
        list.Host = "127.0.0.1";
        list.Community = "tarnel";
        list.SnmpVersion = 1;
        list.Objects = std::move(objects);
        auto poller = std::make_unique<TWatchPoller>(list);
        poller->SetPort(Agent.Port());
        poller->SetTimeout(300);
        poller->Open();
        return poller;
    }
};

// Name takes its copy of the OID before the string is moved into Oid; swapping the two lines would
// leave Name with a moved-from string. An empty discontinuity or speed OID means that the object
// has none.
TWatchObject Object(std::string oid, int32_t type, std::string discontinuity = {},
                    std::string speed = {}) {
    TWatchObject object;
    object.Name = oid;
    object.Oid = std::move(oid);
    object.Type = type;
    object.DiscontinuityOid = std::move(discontinuity);
    object.SpeedOid = std::move(speed);
    return object;
}

constexpr const char* C32 = "1.3.6.1.2.1.2.2.1.10.2";
constexpr const char* C64 = "1.3.6.1.2.1.31.1.1.1.6.2";
constexpr const char* Disc = "1.3.6.1.2.1.31.1.1.1.19.2";
constexpr const char* Speed = "1.3.6.1.2.1.2.2.1.5.2";
// One past the largest Counter32 value, so Top32 - 1000 is 1000 steps before the wrap to 0.
constexpr uint64_t Top32 = uint64_t{1} << 32;

// One step of the script: the agent's clock and values before a poll, and
// what the poll must show for the counter.
struct Step {
    uint32_t upTime;
    uint64_t value;
    TWatchPointState state;
    // The fields from here on are compared only when state is Value; Pending and Discontinuity
    // steps leave them at their defaults.
    uint64_t change = 0;
    double rate = 0;
    bool wrapped = false;
    // The same default in each step means no discontinuity is signalled; a script signals one by
    // changing it between two steps.
    uint64_t discontinuity = 7; // the discontinuity object's TimeTicks
};

struct Script {
    const char* name;
    int32_t type;
    std::vector<Step> steps;
    uint64_t speed = 0; // ifSpeed in bits a second; 0: not watched
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

using S = TWatchPointState;

// Each script starts with a Pending step, as a rate needs two samples. Across a wrap the change is
// counted through zero: from 1000 below 2^32 to 4000 is 5000, over 5 s 1000 a second. A
// discontinuity shows no rate, but its sample is the base of the next: after the restart, 100 to
// 600 in 5 s gives 100 a second.
const Script Scripts[] = {
    {"Counter32Rate", TagCounter,
     {{100, 1000, S::Pending},
      {600, 1000 + 5 * 12345, S::Value, 5 * 12345, 12345},
      {1100, 1000 + 10 * 12345, S::Value, 5 * 12345, 12345},
      // a different span: still the agent's seconds
      {1350, 1000 + 10 * 12345 + 2 * 777, S::Value, 2 * 777, 777 * 2 / 2.5}}},
    {"Counter64Rate", TagCounter64,
     {{100, 5'000'000'000'000ull, S::Pending},
      {600, 5'000'000'000'000ull + 5 * 987'654'321ull, S::Value, 5 * 987'654'321ull,
       987'654'321}}},
    {"Counter32Wrap", TagCounter,
     {{100, Top32 - 1000, S::Pending}, {600, 4000, S::Value, 5000, 1000, true}}},
    {"Counter64Wrap", TagCounter64,
     {{100, UINT64_MAX - 99, S::Pending}, {600, 500, S::Value, 600, 120, true}}},
    {"RestartIsDiscontinuity", TagCounter,
     {{90000, 500000, S::Pending},
      {300, 100, S::Discontinuity},
      {800, 600, S::Value, 500, 100}}},
    {"DiscontinuityObjectChanged", TagCounter,
     {{100, 500000, S::Pending},
      {600, 100, S::Discontinuity, 0, 0, false, 550},
      {1100, 600, S::Value, 500, 100, false, 550}}},
    // 10,000 bits a second carry 6,250 octets in 5 s: a wrap of 5,000 fits,
    // one of 2^31 does not.
    {"WrapWithinSpeed", TagCounter,
     {{100, Top32 - 1000, S::Pending}, {600, 4000, S::Value, 5000, 1000, true}},
     10000},
    {"WrapPastSpeedIsDiscontinuity", TagCounter,
     {{100, 1u << 31, S::Pending}, {600, 5, S::Discontinuity}, {1100, 1005, S::Value, 1000, 200}},
     10000},
};

class WatchScriptTest : public testing::TestWithParam<Script> {};

// The counter sits at the same OID for both widths, so it is the object's type, not its OID, that
// tells the poller where the value wraps.
TEST_P(WatchScriptTest, PointsFollowTheScript) {
    const Script& script = GetParam();
    WatchFixture fixture;
    auto poller = fixture.Poller({Object(C64, script.type, Disc, script.speed ? Speed : "")});
    if (script.speed) fixture.State.Set(Speed, 0x42, script.speed);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        fixture.State.UpTime = step.upTime;
        if (script.type == TagCounter64)
            fixture.State.SetCounter64(C64, step.value);
        else
            fixture.State.Set(C64, 0x41, step.value);
        fixture.State.Set(Disc, 0x43, step.discontinuity);
        const TWatchCycle cycle = poller->Poll();
        ASSERT_EQ(cycle.Points.size(), 1u);
        const TWatchPoint& point = cycle.Points[0];
        EXPECT_EQ(point.State, step.state);
        // The raw value is shown in each state, also where there is no rate yet.
        EXPECT_EQ(point.Value, std::to_string(step.value));
        if (step.state == S::Value) {
            EXPECT_EQ(point.Change, step.change);
            EXPECT_DOUBLE_EQ(point.Plotted, step.rate);
            // Looking back to step i - 1 is sound because no script has a Value in its first step.
            EXPECT_DOUBLE_EQ(point.Seconds, (step.upTime - script.steps[i - 1].upTime) / 100.0);
            EXPECT_EQ(point.Wrapped, step.wrapped);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WatchScriptTest, testing::ValuesIn(Scripts),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock runs on through the silent poll, from 100 to 600 and then 1100. The counter's rate is
// thus taken from the last answered sample: 3210 over 10 s is 321, where a 5 s span would give
// 642. The integer object is plotted as its value, so it needs no earlier sample.
TEST(WatchPollTest, TimeoutIsAGapAndTheNextRateSpansIt) {
    WatchFixture fixture;
    auto poller = fixture.Poller({Object(C32, TagCounter), Object("1.3.6.1.2.1.2.2.1.8.2", TagInteger)});
    fixture.State.Set("1.3.6.1.2.1.2.2.1.8.2", 0x02, 1);
    fixture.State.Set(C32, 0x41, 1000);
    poller->Poll();
    fixture.State.Silent = true;
    fixture.State.UpTime += 500;
    const TWatchCycle gap = poller->Poll();
    for (const TWatchPoint& point : gap.Points) {
        EXPECT_EQ(point.State, S::Gap);
        EXPECT_EQ(point.Value, "");
        EXPECT_EQ(point.Plotted, 0);
    }
    fixture.State.Silent = false;
    fixture.State.UpTime += 500;
    fixture.State.Set(C32, 0x41, 1000 + 10 * 321);
    const TWatchCycle after = poller->Poll();
    EXPECT_EQ(after.Points[0].State, S::Value);
    EXPECT_DOUBLE_EQ(after.Points[0].Plotted, 321);
    EXPECT_EQ(after.Points[1].State, S::Value);
    EXPECT_EQ(after.Points[1].Plotted, 1);
}

std::vector<TWatchObject> FiftyCounters(WatchFixture& fixture) {
    std::vector<TWatchObject> objects;
    for (int i = 1; i <= 50; ++i) {
        const std::string oid = "1.3.6.1.2.1.2.2.1.10." + std::to_string(i);
        fixture.State.Set(oid, 0x41, 1000u * static_cast<unsigned>(i));
        objects.push_back(Object(oid, TagCounter));
    }
    return objects;
}

TEST(WatchPollTest, FiftyObjectsGoOutInOneRequest) {
    WatchFixture fixture;
    auto poller = fixture.Poller(FiftyCounters(fixture));
    for (int cycle = 0; cycle < 3; ++cycle) {
        const size_t before = fixture.Agent.RequestCount();
        const TWatchCycle polled = poller->Poll();
        EXPECT_EQ(fixture.Agent.RequestCount() - before, 1u);
        ASSERT_EQ(fixture.Agent.Requests().back().octets.empty(), false);
        // The fifty objects and sysUpTime.0.
        EXPECT_EQ(ParseMessage(fixture.Agent.Requests().back().octets)->bindings.size(), 51u);
        for (const TWatchPoint& point : polled.Points)
            EXPECT_NE(point.State, S::Gap);
        fixture.State.UpTime += 100;
    }
}

// An agent that takes at most 21 bindings (sysUpTime.0 and 20 objects) is
// learnt within a few cycles, and then each cycle takes the fewest
// requests it can: three for fifty objects.
TEST(WatchPollTest, TooBigChunksToTheLargestRequestTheAgentTakes) {
    WatchFixture fixture;
    fixture.State.MaxBindings = 21;
    auto poller = fixture.Poller(FiftyCounters(fixture));
    size_t lastCycle = 0;
    for (int cycle = 0; cycle < 10; ++cycle) {
        const size_t before = fixture.Agent.RequestCount();
        const TWatchCycle polled = poller->Poll();
        lastCycle = fixture.Agent.RequestCount() - before;
        // The poller's own count must agree with the agent's in the learning cycles too, so
        // refused requests are counted.
        EXPECT_EQ(polled.Requests, lastCycle);
        // A refusal must not cost a sample: the objects of a refused request are asked again
        // within the same cycle.
        for (const TWatchPoint& point : polled.Points)
            EXPECT_NE(point.State, S::Gap) << "cycle " << cycle;
        fixture.State.UpTime += 100;
    }
    // Fifty objects at 20 a request go out as 20, 20 and 10.
    EXPECT_EQ(lastCycle, 3u);
    EXPECT_EQ(poller->ObjectsPerRequest(), 20u);
    // Each request, refused or not, carries the uptime first, so the values of each chunk come
    // with the agent's clock from the same reply.
    for (const ReceivedRequest& request : fixture.Agent.Requests())
        EXPECT_EQ(ParseMessage(request.octets)->bindings[0].oid, UpTimeOid);
}

} // namespace
