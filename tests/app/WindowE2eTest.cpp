// SPDX-License-Identifier: GPL-3.0-or-later
// The window against net-snmp's snmpd on 127.0.0.1:161 in the test's own
// network namespace, compared with what snmpget and snmpwalk print for the
// same objects.
#include "WindowTestSupport.h"
#include "app/ResultListModel.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <map>
#include <regex>

using namespace testsupport;
using namespace windowtest;

namespace {

// Runs Get and Walk through the window against a real snmpd, asks the same agent with the
// command-line tools and compares the two. The tools' output is parsed into bindings, whose OIDs
// are compared in order and whose values are turned into the form the window's rows are checked
// against. Each test starts its own agent and keeps it alive for as long as it needs answers. The
// last two tests cover a port with no agent and a listener that stays silent.
const char* const SysDescr = "1.3.6.1.2.1.1.1.0";
// The closing dot keeps the prefix to one column; without it a column numbered 30 would match as
// well.
const char* const IfTypeColumn = "1.3.6.1.2.1.2.2.1.3.";
const char* const IfPhysAddressColumn = "1.3.6.1.2.1.2.2.1.6.";

std::vector<ToolBinding> Snmpwalk(const SnmpdProcess& agent, const std::string& subtree) {
    return ParseToolOutput(RunTool(SnmpToolArgs("snmpwalk", agent.Address(), {subtree})));
}

// Keeps order and duplicates, so comparing two of these lists also catches a row out of place or
// listed twice.
std::vector<std::string> OIDsOf(const std::vector<ToolBinding>& bindings) {
    std::vector<std::string> oids;
    for (const ToolBinding& binding : bindings)
        oids.push_back(binding.oid);
    return oids;
}

// Octets 00 0C 29 give "00:0C:29", and an empty string gives an empty text. Reading them as
// unsigned char matters: a negative char would widen to FFFFFFCD, and the three-byte buffer would
// keep only "FF".
std::string ColonHex(const std::string& octets) {
    std::string text;
    for (unsigned char octet : octets) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", octet);
        if (!text.empty()) text += ':';
        text += pair;
    }
    return text;
}

// A text shorter than the prefix compares unequal, so it gives false without a length check.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class WindowE2eTest : public WindowFixture {
protected:
    void Run(QAction* action, const QString& oid) {
        Type("tarnel", "127.0.0.1", oid);
        action->trigger();
        WaitUntilIdle(*FForm);
    }
};

TEST_F(WindowE2eTest, GetGivesTheRowOfWhatSnmpgetReturns) {
    SnmpdProcess agent;
    Run(W().acGet, SysDescr);
    const auto tool =
        ParseToolOutput(RunTool(SnmpToolArgs("snmpget", agent.Address(), {SysDescr})));
    ASSERT_EQ(tool.size(), 1u);
    const std::string value = ToEngineValue(tool[0]).value;
    // Checks the tool's value against the configured text too, so the window and the tool cannot
    // merely agree on something wrong.
    EXPECT_EQ(value, SnmpdConfigTexts::SysDescr);
    EXPECT_EQ(ShownRows(*FForm), (std::vector<std::vector<std::string>>{
                                     {"RFC1213-MIB", "sysDescr.0", SysDescr, "String", value}}));
    EXPECT_EQ(Items(W().cbxOID), QStringList({SysDescr}));
    EXPECT_TRUE(Messages().isEmpty());

    // An object the agent lacks is answered with noSuchName: like no answer.
    Run(W().acGet, "1.3.6.1.2.1.1.1.5");
    // The row of the Get before must be gone as well: an unanswered request empties the list.
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(WindowE2eTest, WalksListTheObjectsSnmpwalkListsInItsOrder) {
    SnmpdOptions options;
    // An address with a zero octet in the middle, which shows a value cut short at the first zero.
    options.vethHardwareAddress = ZeroOctetHardwareAddress;
    SnmpdProcess agent(options);

    for (const char* subtree : {"1.3.6.1.2.1.1", "1.3.6.1.2.1.2.2"}) {
        SCOPED_TRACE(subtree);
        Run(W().acWalk, subtree);
        const auto tool = Snmpwalk(agent, subtree);
        ASSERT_FALSE(tool.empty());
        EXPECT_EQ(ShownOIDs(*FForm), OIDsOf(tool));
        EXPECT_TRUE(Messages().isEmpty());
    }

    // The interface table as snmpwalk shows it: types by name, hardware
    // addresses octet for octet, zero octets included.
    const std::map<std::string, std::string> typeNames = {{"6", "ethernet-csmacd(6)"},
                                                          {"24", "softwareLoopback(24)"}};
    // Keyed by OID from a walk of its own. Only types and addresses are looked up below; counters
    // may move between two walks.
    std::map<std::string, std::string> toolValues;
    for (const ToolBinding& binding : Snmpwalk(agent, "1.3.6.1.2.1.2.2"))
        toolValues[binding.oid] = ToEngineValue(binding).value;
    int types = 0, addresses = 0;
    bool sawVeth = false;
    // These are the rows of the loop's last Walk, so 1.3.6.1.2.1.2.2 has to stay the last subtree
    // there.
    for (const auto& row : ShownRows(*FForm)) {
        const std::string& oid = row.at(2);
        if (StartsWith(oid, IfTypeColumn)) {
            ++types;
            // Stops with the number in the message if an interface has a type the map lacks,
            // before the lookup below would throw.
            ASSERT_TRUE(typeNames.count(toolValues.at(oid))) << toolValues.at(oid);
            EXPECT_EQ(row.at(4), typeNames.at(toolValues.at(oid)));
            EXPECT_EQ(row.at(1).rfind("ifType.", 0), 0u);
        } else if (StartsWith(oid, IfPhysAddressColumn)) {
            ++addresses;
            EXPECT_EQ(row.at(4), ColonHex(toolValues.at(oid)));
            sawVeth = sawVeth || row.at(4) == "00:0C:29:00:CD:EF";
        }
    }
    EXPECT_GE(types, 2);
    // One address row for each type row, so an interface whose address row was dropped shows up
    // here.
    EXPECT_EQ(addresses, types);
    EXPECT_TRUE(sawVeth);
}

TEST_F(WindowE2eTest, HostResourcesWalkShowsTheDateWithItsOffsetAndGoesOn) {
    SnmpdProcess agent;
    Run(W().acWalk, "1.3.6.1.2.1.25.1");
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(ShownOIDs(*FForm), OIDsOf(Snmpwalk(agent, "1.3.6.1.2.1.25.1")));

    const auto rows = ShownRows(*FForm);
    const auto date = std::find_if(rows.begin(), rows.end(),
                                   [](const auto& row) { return row.at(1) == "hrSystemDate.0"; });
    ASSERT_NE(date, rows.end());
    EXPECT_EQ(date->at(0), "RFC1514-MIB");
    // The agent's clock moves on, so only the shape is checked; regex_match needs the whole text
    // to fit, offset included.
    const std::regex dateWithOffset(
        "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\\.[0-9]{2} [+-][0-9]{2}:[0-9]{2}");
    EXPECT_TRUE(std::regex_match(date->at(4), dateWithOffset)) << date->at(4);
    // The distance counts the date's own row, so more than 1 means that at least one row follows
    // it.
    EXPECT_GT(rows.end() - date, 1) << "the Walk ended at the date";
}

TEST_F(WindowE2eTest, WalkFromSysDescrZeroListsOneRow) {
    SnmpdProcess agent;
    Run(W().acWalk, SysDescr);
    EXPECT_EQ(ShownOIDs(*FForm), std::vector<std::string>{SysDescr});
}

TEST_F(WindowE2eTest, NoAgentOnThePortGivesAnEmptyListAtOnce) {
    {
        // The inner block ends the agent before the second Get, and the row it gave is what that
        // Get must clear.
        SnmpdProcess agent;
        Run(W().acGet, SysDescr);
        ASSERT_EQ(ShownRows(*FForm).size(), 1u);
    }
    QElapsedTimer clock;
    clock.start();
    Run(W().acGet, SysDescr);
    // The refusal comes back at once; only a silent agent costs the wait.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(Messages().isEmpty());
    // No override cursor may be left behind when a request fails.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowE2eTest, SilentListenerGivesAnEmptyListAfterTheWait) {
    FakeAgent silent("127.0.0.1", 161, FakeScript{});
    QElapsedTimer clock;
    clock.start();
    Run(W().acGet, SysDescr);
    EXPECT_GE(clock.elapsed(), 4900);
    // One request for the whole wait: the Get is not sent again.
    EXPECT_EQ(silent.RequestCount(), 1u);
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(Messages().isEmpty());
    // A Get that brought no answer leaves its OID out of the history.
    EXPECT_EQ(W().cbxOID->count(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
