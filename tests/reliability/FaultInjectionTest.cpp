// SPDX-License-Identifier: GPL-3.0-or-later
// The real window against an agent that misbehaves: foreign senders, cut and
// oversized datagrams, an error status or garbage in the middle of a Walk,
// replies at the edge of the wait, and a Walk of a hundred thousand objects.
// Whatever the agent sends, the window ends the command with rows or a
// message and stays usable.
#include "app/WindowTestSupport.h"
#include "app/CommandRunner.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_TEST_ASAN 1
#endif
#ifdef TOLVANE_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

using namespace testsupport;
using namespace windowtest;
using namespace std::chrono_literals;

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";
const char* const IfDescrColumn = "1.3.6.1.2.1.2.2.1.2";

std::string SysDescrReply(const std::string& text) {
    return BuildGetResponse({OctetsBinding(SysDescr, text)});
}

const std::vector<std::string> SysDescrRow(const std::string& text) {
    return {"RFC1213-MIB", "sysDescr.0", SysDescr, "String", text};
}

std::string IfDescr(int index) {
    return std::string(IfDescrColumn) + "." + std::to_string(index);
}

// A reply of exactly size octets, its value filled up with 'a'.
// Built with a full-width request-id, so that the reply keeps its size when the
// fake agent gives it the request's.
std::string SysDescrReplyOfSize(size_t size) {
    for (size_t value = size; value > 0; --value)
        if (const std::string reply = BuildGetResponse(
                {OctetsBinding(SysDescr, std::string(value, 'a'))}, 0, 0, FullWidthRequestId);
            reply.size() == size)
            return reply;
    throw std::invalid_argument("no reply of that size");
}

// Bytes the heap holds for the program, whichever allocator is in use.
size_t AllocatedBytes() {
#ifdef TOLVANE_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class FaultInjectionTest : public WindowFixture {
protected:
    void Run(QAction* action, const QString& oid) {
        Type("tarnel", "127.0.0.1", oid);
        action->trigger();
        WaitUntilIdle(*FForm); // the agent may go once the command has ended
    }
    void ExpectCommandLeftNoTrace() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Each command's socket goes with it.
        Settle();
        EXPECT_TRUE(FForm->findChildren<TRunningCommand*>().isEmpty());
        EXPECT_FALSE(FForm->CommandRunning());
    }
    // After a fault the next Get against a sound agent works as ever.
    void ExpectWindowUsable() {
        ExpectCommandLeftNoTrace();
        FakeAgent sound("127.0.0.1", 161, FakeScript{{FromAgent(SysDescrReply("sound"))}});
        const QStringList before = Messages();
        Run(W().acGet, SysDescr);
        EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow("sound")});
        EXPECT_EQ(Messages(), before);
    }
};

TEST_F(FaultInjectionTest, RepliesFromOtherSendersAreDroppedAndTheAgentsTaken) {
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromOtherPort(SysDescrReply("from another port")),
                                FromAddress("127.0.0.2", SysDescrReply("from another address")),
                                FromAgent(SysDescrReply("real"), 100ms)}});
    Run(W().acGet, SysDescr);
    EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow("real")});
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Items(W().cbxOID), QStringList({SysDescr}));
    ExpectCommandLeftNoTrace();
}

TEST_F(FaultInjectionTest, CutAndOversizedRepliesEndTheGetWithRowsOrAMessage) {
    const std::string two = BuildGetResponse(
        {OctetsBinding(SysDescr, "first"), OctetsBinding("1.3.6.1.2.1.1.5.0", "second")});
    struct Case {
        const char* name;
        std::string reply;
        size_t rows;
        QStringList messages;
    };
    const Case cases[] = {
        {"the buffer's 8192 octets", SysDescrReplyOfSize(8192), 1, {}},
        {"one octet over the buffer",
         SysDescrReplyOfSize(8193),
         0,
         {"The answer is too large to read: Message too long."}},
        {"far over the buffer",
         SysDescrReplyOfSize(60000),
         0,
         {"The answer is too large to read: Message too long."}},
        {"cut inside the second binding", two.substr(0, two.size() - 3), 1, {}},
        {"cut inside the first binding's OID", two.substr(0, 30), 0, {}},
        {"one octet", HexToOctets("30"), 0, {"Range check error."}},
        {"a long outer length cut short", HexToOctets("30 84 00 01"), 0, {"Range check error."}},
        {"an OID value whose last octet goes on",
         BuildGetResponse({RawBinding{SysDescr, 0x06, HexToOctets("2B 06 86")}}),
         0,
         {"Range check error."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FDesktop->Dialogs.clear();
        {
            FakeAgent agent("127.0.0.1", 161, FakeScript{{FromAgent(c.reply)}});
            Run(W().acGet, SysDescr);
        }
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(ShownRows(*FForm).size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(ShownRows(*FForm)[0].at(2), SysDescr);
        }
        ExpectWindowUsable();
    }
}

TEST_F(FaultInjectionTest, ErrorStatusInTheMiddleOfAWalkEndsItQuietlyWithTheRowsSoFar) {
    {
        FakeAgent agent(
            "127.0.0.1", 161,
            FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(IfDescr(1), "lo")}))},
                       {FromAgent(BuildGetResponse({OctetsBinding(IfDescr(2), "eth0")}))},
                       {FromAgent(BuildGetResponse({NullBinding(IfDescr(2))}, 5, 1))}});
        Run(W().acWalk, IfDescrColumn);
        EXPECT_EQ(agent.RequestCount(), 3u);
    }
    EXPECT_EQ(ShownOIDs(*FForm), (std::vector<std::string>{IfDescr(1), IfDescr(2)}));
    EXPECT_EQ(ShownRows(*FForm)[1].at(4), "eth0");
    EXPECT_TRUE(Messages().isEmpty());
    // Something was answered, so the texts went into the histories.
    EXPECT_EQ(Items(W().cbxOID), QStringList({IfDescrColumn}));
    ExpectWindowUsable();
}

// The wait is 5000 ms from the send: a reply at 4800 ms is taken, one at
// 5200 ms is not, and it does not reach the command after it either.
TEST_F(FaultInjectionTest, AReplyJustInsideTheWaitIsTakenAndJustOutsideIsNot) {
    {
        FakeAgent agent("127.0.0.1", 161,
                        FakeScript{{FromAgent(SysDescrReply("in time"), 4800ms)}});
        Run(W().acGet, SysDescr);
        EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow("in time")});
    }
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(SysDescrReply("too late"), 5200ms)},
                               {FromAgent(SysDescrReply("next"), 400ms)}});
    W().cbxOID->clear();
    const auto start = std::chrono::steady_clock::now();
    Run(W().acGet, SysDescr);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(W().cbxOID->count(), 0) << "nothing answered, no history";
    EXPECT_GE(waited, 5000ms);
    ExpectCommandLeftNoTrace();

    // The late reply comes while the next Get waits, but to the old socket.
    Run(W().acGet, SysDescr);
    EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow("next")});
    EXPECT_TRUE(Messages().isEmpty());
}

// Answers every GetNext in the ifDescr column with the next of count
// interfaces, and past the last one with the column after it.
FakeResponder InterfaceColumn(int count) {
    return [count](const std::string& request) -> std::optional<std::string> {
        const auto query = ParseMessage(request);
        if (!query || query->bindings.empty()) return std::nullopt;
        const std::string& asked = query->bindings[0].oid;
        const std::string prefix = std::string(IfDescrColumn) + ".";
        int next = 1;
        if (asked.compare(0, prefix.size(), prefix) == 0)
            next = std::stoi(asked.substr(prefix.size())) + 1;
        const RawBinding binding =
            next <= count ? OctetsBinding(IfDescr(next), "port " + std::to_string(next))
                          : IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 6);
        return BuildGetResponse({binding}, 0, 0, query->fields.requestId);
    };
}

TEST_F(FaultInjectionTest, AWalkOfAHundredThousandObjectsListsEveryOneWithSteadyMemory) {
    constexpr int Count = 100000;
    std::vector<size_t> allocated;
    const size_t before = AllocatedBytes();
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        {
            FakeAgent agent("127.0.0.1", 161, InterfaceColumn(Count));
            Run(W().acWalk, IfDescrColumn);
            EXPECT_EQ(agent.RequestCount(), static_cast<size_t>(Count) + 1);
        }
        EXPECT_TRUE(Messages().isEmpty());
        const QAbstractItemModel* model = W().ListView1->model();
        ASSERT_EQ(model->rowCount(), Count);
        int wrong = 0;
        for (int row = 0; row < Count && wrong < 5; ++row) {
            const std::string oid = model->index(row, 2).data().toString().toStdString();
            const std::string value = model->index(row, 4).data().toString().toStdString();
            if (oid != IfDescr(row + 1) || value != "port " + std::to_string(row + 1)) {
                ADD_FAILURE() << "row " << row << ": " << oid << " = " << value;
                ++wrong;
            }
        }
        EXPECT_EQ(model->index(Count - 1, 1).data().toString(), "ifDescr.100000");
        Settle();
        allocated.push_back(AllocatedBytes());
        std::printf("after walk %d: %zu bytes allocated (%zu before), %zu resident\n", walk + 1,
                    allocated.back(), before, ResidentBytes());
    }
    // The second Walk's rows are listed while Back keeps the first one's: the
    // heap holds the two lists and a little, not a copy of either.
    const size_t listSize = allocated[0] > before ? allocated[0] - before : 0;
    EXPECT_GT(listSize, size_t{Count} * 50) << "the rows should show in the heap";
    EXPECT_LE(allocated[1], allocated[0] + listSize + listSize / 10);
}

// Garbage after a valid first reply: the codec reads it into zeros and empty
// texts or stops with the range error; the Walk keeps the first row.
TEST_F(FaultInjectionTest, GarbageAfterAValidFirstReplyEndsTheWalkAndKeepsTheFirstRow) {
    std::string noise;
    uint32_t state = 12345;
    for (int i = 0; i < 200; ++i) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 24);
    }
    struct Case {
        const char* name;
        std::string garbage;
        QStringList messages;
    };
    const Case cases[] = {
        // Read as a message these hold no binding at all, and the Walk
        // cannot take the next OID from it (no full stop after ")").
        {"zeros", std::string(100, '\0'), {"List index out of bounds (0)"}},
        {"an HTTP answer",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n",
         {"List index out of bounds (0)"}},
        {"noise", noise, {"List index out of bounds (0)"}},
        // A long length whose octets run past the end.
        {"all ones", std::string(64, '\xFF'), {"Range check error."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FDesktop->Dialogs.clear();
        {
            FakeAgent agent(
                "127.0.0.1", 161,
                FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(IfDescr(1), "lo")}))},
                           {FromAgent(c.garbage)}});
            Run(W().acWalk, IfDescrColumn);
            EXPECT_EQ(agent.RequestCount(), 2u);
        }
        EXPECT_EQ(Messages(), c.messages);
        ASSERT_GE(ShownRows(*FForm).size(), 1u);
        EXPECT_EQ(ShownRows(*FForm)[0], (std::vector<std::string>{"RFC1213-MIB", "ifDescr.1",
                                                                  IfDescr(1), "String", "lo"}));
        ExpectWindowUsable();
    }
}

} // namespace
