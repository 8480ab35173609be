// SPDX-License-Identifier: GPL-3.0-or-later
// The Query Options of the SNMP menu: the wait, the retries and the bulk size
// set in the dialog, used by Get and Walk against a scripted agent on
// 127.0.0.1:161 in the test's own network namespace, and kept in the
// settings file.
#include "WindowTestSupport.h"
#include "support/BulkAgents.h"
#include "app/QueryOptionsDialog.h"
#include "app/StatusLine.h"
#include "app/TableWindow.h"
#include "app/VersionBox.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

using namespace testsupport;
using namespace windowtest;

namespace {

// Serves both as the OID that Get asks for and as the only row the Walk test expects to see.
const char* const SysDescr = "1.3.6.1.2.1.1.1.0";

// An unreadable file gives a marker text instead of a failure, and a search that then finds
// nothing prints that marker with the failed expectation.
std::string FileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    return file.readAll().toStdString();
}

class QueryOptionsTest : public WindowFixture {
protected:
    // Looks the action up afresh on each call, because Restart opens the window again between
    // calls.
    QAction* QueryOptionsAction() const { return FForm->findChild<QAction*>("acQueryOptions"); }

    // Opens the dialog from its action and answers it: the boxes set (each
    // keeps to its range), then OK (accepted) or Cancel. Returns what the
    // dialog showed when it opened; a bulk size of 0 is Automatic.
    TStoredQueryOptions SetOptions(int wait, int retries, int bulkSize, bool accepted = true) {
        // No box can show -1, so if the dialog never opens, these values reach the caller and fail
        // its comparison.
        TStoredQueryOptions shown{-1, -1, -1};
        // Runs inside trigger() below, while the dialog is open, and writes to this call's locals
        // by reference.
        FDesktop->OnDialog = [&](QDialog& dialog) {
            auto* waitBox = dialog.findChild<QSpinBox*>("spnWait");
            auto* retriesBox = dialog.findChild<QSpinBox*>("spnRetries");
            auto* bulkBox = dialog.findChild<QSpinBox*>("spnBulkSize");
            ASSERT_TRUE(waitBox && retriesBox && bulkBox);
            // Read before the boxes are changed, so the result is what earlier calls left behind
            // and not what this call asks for.
            shown = {waitBox->value(), retriesBox->value(), bulkBox->value()};
            waitBox->setValue(wait);
            retriesBox->setValue(retries);
            bulkBox->setValue(bulkSize);
            // Returning without a reject counts as OK, and the values just set are then kept.
            if (!accepted) dialog.reject();
        };
        W();
        QueryOptionsAction()->trigger();
        // The handler refers to locals that end with this call, so it must not stay installed for
        // a later dialog.
        FDesktop->OnDialog = nullptr;
        return shown;
    }
    QString Status() const { return W().StatusBar1->Text(); }
    QString SettingsPath() const { return FFolder.filePath("tolvane.XML"); }
    // The old window is closed and its pending events handled before the new one opens, so the new
    // window starts from the settings file as the old one left it.
    void Restart() {
        FForm->close();
        Settle();
        OpenWindow();
    }
};

TEST_F(QueryOptionsTest, TheSnmpMenuOpensTheDialogWithTheDefaults) {
    QAction* action = QueryOptionsAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Query Options...");
    EXPECT_TRUE(W().MainMenu1[0]->actions().contains(action));
    // Each call checks the state left by the one before, so the order of these calls matters. A
    // default-constructed TStoredQueryOptions is a wait of 5 s, no retries and an automatic bulk
    // size.
    EXPECT_EQ(SetOptions(5, 0, 0, false), TStoredQueryOptions{});
    ASSERT_FALSE(FDesktop->Dialogs.empty());
    EXPECT_EQ(FDesktop->Dialogs.back().ObjectName, "QueryOptionsDialog");
    EXPECT_EQ(FDesktop->Dialogs.back().Title, "Query Options");
    // Cancelled: nothing kept.
    EXPECT_EQ(SetOptions(9, 1, 3, false), TStoredQueryOptions{});
    // The boxes take only what can be asked with.
    EXPECT_EQ(SetOptions(0, 9, 501), TStoredQueryOptions{});
    // The call before asked for 0, 9 and 501, which the boxes held to 1, 5 and 500. This call asks
    // for 99, -1 and -1, and the next one finds 60, 0 and 0.
    EXPECT_EQ(SetOptions(99, -1, -1), (TStoredQueryOptions{1, 5, 500}));
    EXPECT_EQ(SetOptions(5, 0, 0), (TStoredQueryOptions{60, 0, 0}));
    EXPECT_EQ(SetOptions(5, 0, 0, false), TStoredQueryOptions{});
}

TEST_F(QueryOptionsTest, GetGivesUpAfterTheWaitAndSendsTheRetries) {
    struct WaitCase {
        const char* name;
        int wait;
        int retries;
        // The first request plus one for each retry: 2 retries make 3 requests.
        size_t requests;
    };
    const WaitCase cases[] = {
        {"OneSecond", 1, 0, 1},
        {"TwoRetries", 1, 2, 3},
        {"TwoSecondsOneRetry", 2, 1, 2},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetOptions(c.wait, c.retries, 0);
        // Made anew in each pass, so the request count starts at zero and the port is free again
        // before the next pass binds it.
        FakeAgent agent("127.0.0.1", 161, FakeScript{}); // never answers
        Type("tarnel", "127.0.0.1", SysDescr);
        QElapsedTimer clock;
        clock.start();
        W().acGet->trigger();
        WaitUntilIdle(*FForm);
        // Each request waits its full time. With a wait of 2 s and one retry, 2 requests take 4000
        // ms, and the bounds below accept 3900 up to but not including 5500.
        const qint64 expected = 1000LL * c.wait * static_cast<qint64>(c.requests);
        EXPECT_GE(clock.elapsed(), expected - 100);
        EXPECT_LT(clock.elapsed(), expected + 1500);
        // The exact count is needed beside the time: with a wait of 1 s, one request too many
        // would still end within the 1500 ms allowance.
        EXPECT_EQ(agent.RequestCount(), c.requests);
        // The message names the wait of a single request and not the total: 2 s where 4 s have
        // passed.
        EXPECT_EQ(Status(), QString("No answer from 127.0.0.1 within %1 s: no agent there, or it "
                                    "does not take this community")
                                .arg(c.wait));
    }
}

TEST_F(QueryOptionsTest, AFixedBulkSizeIsWhatEachGetBulkAsksFor) {
    SetOptions(5, 0, 7);
    // The second binding lies outside the walked subtree 1.3.6.1.2.1.1, which is why just one row
    // is expected.
    FakeAgent agent("127.0.0.1", 161,
                    TableAgent({OctetsBinding(SysDescr, "Fake agent"),
                                IntegerBinding("1.3.6.1.2.1.2.1.0", 3)}));
    W().cbxVersion->setCurrentIndex(W().cbxVersion->findText("2c"));
    // findText gives -1 for a missing entry, which would clear the selection, so the version is
    // checked before the Walk depends on it. GetBulk does not exist in version 1.
    ASSERT_EQ(W().cbxVersion->currentText(), "2c");
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    W().acWalk->trigger();
    EXPECT_EQ(ShownOIDs(*FForm), std::vector<std::string>{SysDescr});
    // Without this the loop below would pass on an agent that was asked nothing.
    ASSERT_GE(agent.RequestCount(), 1u);
    for (const ReceivedRequest& request : agent.Requests()) {
        const auto parsed = ParseMessage(request.octets);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->fields.pduTag, GetBulkRequestTag);
        // A GetBulk carries max-repetitions in the place where other PDUs have the error index, so
        // the parser returns it under that name.
        EXPECT_EQ(parsed->fields.errorIndex, 7); // max-repetitions
    }
}

// The Table View reads with the same options: a fixed bulk size is asked
// again as it was after silence, as often as the retries say, each time
// waiting as long as the wait says.
TEST_F(QueryOptionsTest, TheTableViewAsksWithTheQueryOptions) {
    SetOptions(1, 1, 7);
    FakeAgent agent("127.0.0.1", 161, FakeScript{});
    W().cbxVersion->setCurrentIndex(W().cbxVersion->findText("2c"));
    Type("tarnel", "127.0.0.1", "ifTable");
    QTest::keyClick(FForm.get(), Qt::Key_T, Qt::ControlModifier);
    const auto windows = FForm->findChildren<TTableWindow*>();
    ASSERT_EQ(windows.size(), 1);
    // Lets queued events run first. The wait below tests its condition at once, and a read that
    // had not begun would look like one that had ended.
    QTest::qWait(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows.front()->Reading(); }, 10000));
    // The first request and its one retry, both with the full 7: silence does not make the bulk
    // size smaller.
    EXPECT_EQ(RepetitionsAsked(agent), (std::vector<int64_t>{7, 7}));
    const QString status = windows.front()->findChild<QStatusBar*>("TableStatus")->currentMessage();
    EXPECT_TRUE(status.startsWith("No answer from 127.0.0.1 within 1 s")) << status.toStdString();
}

TEST_F(QueryOptionsTest, TheOptionsOutliveTheWindowAndUntouchedFilesStayAsTheyWere) {
    // Never touched: no section is written.
    Restart();
    EXPECT_EQ(FileText(SettingsPath()).find("QueryOptions"), std::string::npos);

    SetOptions(12, 3, 40);
    Restart();
    // The following Settings tag is part of the searched text, which also fixes the place of the
    // section in the file.
    EXPECT_NE(FileText(SettingsPath())
                  .find("<QueryOptions><Wait>12</Wait><Retries>3</Retries><BulkSize>40</BulkSize>"
                        "</QueryOptions><Settings>"),
              std::string::npos)
        << FileText(SettingsPath());
    EXPECT_EQ(SetOptions(12, 3, 40, false), (TStoredQueryOptions{12, 3, 40}));

    // Set back to the defaults, the file says so.
    SetOptions(5, 0, 0);
    // Values equal to the defaults are still written once they have been set, with bulk size 0
    // stored as the word Automatic.
    Restart();
    EXPECT_NE(FileText(SettingsPath())
                  .find("<QueryOptions><Wait>5</Wait><Retries>0</Retries>"
                        "<BulkSize>Automatic</BulkSize></QueryOptions>"),
              std::string::npos);
    EXPECT_EQ(SetOptions(5, 0, 0, false), TStoredQueryOptions{});
}

TEST_F(QueryOptionsTest, HandEditedValuesOutOfRangeAreRefused) {
    struct EditCase {
        const char* name;
        const char* section;
        TStoredQueryOptions read;
    };
    // Each value is judged alone: a wait of 61 falls back to 5 while the bulk size of 9 beside it
    // is kept. Absent values take their defaults, and a leading blank or plus sign is refused like
    // a word.
    const EditCase cases[] = {
        {"AllGood", "<Wait>60</Wait><Retries>5</Retries><BulkSize>500</BulkSize>", {60, 5, 500}},
        {"Least", "<Wait>1</Wait><Retries>0</Retries><BulkSize>1</BulkSize>", {1, 0, 1}},
        {"WaitZero", "<Wait>0</Wait><Retries>2</Retries>", {5, 2, 0}},
        {"WaitTooLong", "<Wait>61</Wait><BulkSize>9</BulkSize>", {5, 0, 9}},
        {"RetriesTooMany", "<Wait>7</Wait><Retries>6</Retries>", {7, 0, 0}},
        {"BulkZero", "<BulkSize>0</BulkSize>", {5, 0, 0}},
        {"BulkTooBig", "<BulkSize>501</BulkSize><Retries>1</Retries>", {5, 1, 0}},
        {"NotNumbers", "<Wait>ten</Wait><Retries>-1</Retries><BulkSize> 7</BulkSize>", {5, 0, 0}},
        {"Huge", "<Wait>99999999999999999999</Wait><Retries>+2</Retries>", {5, 0, 0}},
        {"Empty", "", {5, 0, 0}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is closed before the file is replaced, or its own save could overwrite the
        // edited text.
        FForm->close();
        Settle();
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("<Tolvane><QueryOptions>") + c.section +
                   "</QueryOptions><Settings/><Values/></Tolvane>");
        // Closing flushes the text to disk before the new window reads it.
        file.close();
        OpenWindow();
        // Cancelled, so the zeros are not kept and only the values read from the file are
        // compared.
        EXPECT_EQ(SetOptions(0, 0, 0, false), c.read);
    }
}

TEST_F(QueryOptionsTest, TheRealDialogIsShownAndClosed) {
    TQueryOptionsDialog dialog({20, 1, 0}, FForm.get());
    TClosingDesktop desktop([](QDialog& shown) { shown.accept(); });
    EXPECT_EQ(desktop.ExecDialog(dialog), QDialog::Accepted);
    EXPECT_TRUE(desktop.SeenVisible);
    EXPECT_EQ(dialog.Options(), (TStoredQueryOptions{20, 1, 0}));
    // The box still holds the number 0, and only its text reads Automatic.
    EXPECT_EQ(dialog.findChild<QSpinBox*>("spnBulkSize")->text(), "Automatic");
}

} // namespace
