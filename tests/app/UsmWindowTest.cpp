// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a version 3 user: the panel's fields, what the level leaves
// unused, the keys; Get and Walk against snmpd equal snmpget and snmpbulkwalk
// as the same user; what stays out of the settings file, the exports, the
// clipboard and the program's output.
#include "UsmWindowSupport.h"
#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace testsupport;
using namespace windowtest;

namespace {

// Drives a real main window through its widgets and actions and checks what it shows against an
// agent on the loopback address and the Net-SNMP tools logged in as the same user. A test starts
// its agent first, types the user, then calls Run, which returns once the window is idle, so rows
// and messages can be read straight away. The agent lives as long as the test's scope. Tests that
// open a second window in place of the first look its widgets up again through U and W.
const char* const SysName = "1.3.6.1.2.1.1.5.0";

// The user is created by configuration lines, so it exists only in an agent started with these
// options.
SnmpdOptions AgentWithUser() {
    SnmpdOptions options;
    const UsmUser users[] = {WindowUser};
    options.extraConfigLines = CreateUserLines(users);
    return options;
}

// Runs one tool with WindowUser's login and returns its parsed bindings. The login has to come
// before the host and OID, which are positional.
std::vector<ToolBinding> ToolAsUser(const std::string& tool, const std::string& oid) {
    std::vector<std::string> args = {tool};
    const std::vector<std::string> login = UserToolArgs(WindowUser);
    args.insert(args.end(), login.begin(), login.end());
    // Numeric OIDs, hexadecimal strings and plain enum numbers keep the output independent of
    // loaded MIBs and easy to parse. Without retries, an agent that does not answer costs two
    // seconds.
    args.insert(args.end(), {"-On", "-Ox", "-Oe", "-r0", "-t2"});
    if (tool == "snmpbulkwalk") args.push_back("-Cr25");
    args.insert(args.end(), {"127.0.0.1", oid});
    return ParseToolOutput(RunTool(args));
}

// Everything written to the process's stdout and stderr while it lives.
class TCapturedOutput {
public:
    TCapturedOutput() : FFile(std::tmpfile()) {
        // Flushed before the switch, so text already buffered goes to the real output and is not
        // counted as captured.
        std::fflush(nullptr);
        // Replacing the descriptors themselves also catches writes that bypass stdio and those of
        // child processes started later. Both descriptors share the file's one offset, so stdout
        // and stderr append to each other instead of overwriting.
        for (int fd : {1, 2}) {
            FSaved[fd - 1] = ::dup(fd);
            ::dup2(::fileno(FFile), fd);
        }
    }
    ~TCapturedOutput() { Restore(); }
    // Ends the capture: what is written after this call goes to the real output again.
    std::string Text() {
        Restore();
        std::rewind(FFile);
        std::string text;
        // c is an int so that a byte 0xFF is not taken for EOF.
        for (int c; (c = std::fgetc(FFile)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    // Can run twice, from Text and then from the destructor: a restored slot holds -1 and is
    // skipped. The flush comes first, so that buffered text still lands in the file. A slot's
    // index plus one is its descriptor: slot 0 is stdout, slot 1 is stderr.
    void Restore() {
        std::fflush(nullptr);
        for (int& saved : FSaved)
            if (saved >= 0) {
                ::dup2(saved, int(&saved - FSaved) + 1);
                ::close(saved);
                saved = -1;
            }
    }
    std::FILE* FFile;
    // Duplicates of the original stdout and stderr, or -1 when there is nothing to put back.
    int FSaved[2] = {-1, -1};
};

class UsmWindowTest : public WindowFixture {
protected:
    // Looks the widgets up on each call, so it follows FForm after OpenWindow, where a kept
    // TUsmParts would still point into the earlier window.
    TUsmParts U() const { return TUsmParts(*FForm); }
    void Run(QAction* action, const QString& oid) {
        W().cbxHost->setEditText("127.0.0.1");
        W().cbxOID->setEditText(oid);
        action->trigger();
        WaitUntilIdle(*FForm);
    }
};

TEST_F(UsmWindowTest, VersionThreeShowsTheUserInPlaceOfTheCommunity) {
    const TWindowParts w = W();
    const QRect before = FForm->geometry();
    const QRect listBefore = w.ListView1->geometry();
    EXPECT_FALSE(U().Panel->isVisible());
    SelectV3(w);
    Settle();
    EXPECT_TRUE(U().Panel->isVisible());
    EXPECT_FALSE(w.cbxCommunity->isVisible());
    EXPECT_FALSE(w.lblCommunity->isVisible());
    // The window grows by exactly the panel's height, so the list below loses none of its own.
    EXPECT_EQ(FForm->height(), before.height() + U().Panel->height());
    EXPECT_EQ(w.ListView1->height(), listBefore.height());
    for (QWidget* field : std::initializer_list<QWidget*>{U().User, U().Level, U().Context,
                                                          U().ContextEngineId, U().Remember})
        EXPECT_TRUE(field->isVisible()) << field->objectName().toStdString();
    EXPECT_EQ(U().AuthPassphrase->echoMode(), QLineEdit::Password);
    EXPECT_EQ(U().PrivPassphrase->echoMode(), QLineEdit::Password);

    w.cbxVersion->setCurrentIndex(w.cbxVersion->findText("2c"));
    Settle();
    EXPECT_FALSE(U().Panel->isVisible());
    EXPECT_TRUE(w.cbxCommunity->isVisible());
    // Going back to 2c has to undo the growth exactly, position included.
    EXPECT_EQ(FForm->geometry(), before);
    EXPECT_EQ(w.ListView1->geometry(), listBefore);
}

TEST_F(UsmWindowTest, TheLevelDisablesTheFieldsItDoesNotUse) {
    SelectV3(W());
    struct {
        const char* level;
        bool auth, priv;
    } const cases[] = {
        {"noAuthNoPriv", false, false}, {"authNoPriv", true, false}, {"authPriv", true, true}};
    // Going upwards, each level has to enable fields the one before left disabled: authNoPriv
    // turns on the two authentication fields, authPriv the two privacy fields as well.
    for (const auto& c : cases) {
        U().Level->setCurrentText(c.level);
        EXPECT_EQ(U().Auth->isEnabled(), c.auth) << c.level;
        EXPECT_EQ(U().AuthPassphrase->isEnabled(), c.auth) << c.level;
        EXPECT_EQ(U().Priv->isEnabled(), c.priv) << c.level;
        EXPECT_EQ(U().PrivPassphrase->isEnabled(), c.priv) << c.level;
        EXPECT_TRUE(U().User->isEnabled() && U().Context->isEnabled());
    }
    QStringList auth, priv;
    for (int i = 0; i < U().Auth->count(); ++i) auth << U().Auth->itemText(i);
    for (int i = 0; i < U().Priv->count(); ++i) priv << U().Priv->itemText(i);
    // The order matters as well as the names, because TypeUser picks entries by index.
    EXPECT_EQ(auth, QStringList({"MD5", "SHA", "SHA-224", "SHA-256", "SHA-384", "SHA-512"}));
    EXPECT_EQ(priv, QStringList({"DES", "AES", "AES-192", "AES-256", "AES-192-C", "AES-256-C"}));
}

TEST_F(UsmWindowTest, EveryFieldHasItsPlaceInTheTabOrderAndAnAccessKey) {
    const TWindowParts w = W();
    SelectV3(w);
    // Tab skips disabled widgets, so the level that enables every field is needed for the full
    // chain.
    U().Level->setCurrentText("authPriv");
    Settle();
    const TUsmParts u = U();
    const std::vector<QWidget*> expected = {w.cbxHost,          w.cbxOID,  w.cbxVersion, u.User,
                                            u.Level,            u.Auth,    u.AuthPassphrase,
                                            u.Priv,             u.PrivPassphrase,
                                            u.Context,          u.ContextEngineId, u.Remember};
    w.cbxHost->setFocus();
    for (size_t i = 1; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus now, so one wrong step also shifts the
        // steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i])
            << "after " << expected[i - 1]->objectName().toStdString();
    }

    // Each label's key focuses its field, and no two keys of the window clash.
    QString keys = "CHOVSH"; // the boxes of versions 1 and 2c, the SNMP and Help menus
    std::vector<std::pair<QChar, QWidget*>> accessKeys;
    for (QLabel* label : u.Panel->findChildren<QLabel*>()) {
        // The access key is the character after the ampersand: in "Re&member" the ampersand is at
        // 2 and the key is the m at 3. A label without one stops the test.
        const qsizetype amp = label->text().indexOf('&');
        ASSERT_GE(amp, 0) << label->objectName().toStdString();
        accessKeys.emplace_back(label->text().at(amp + 1).toUpper(), label->buddy());
    }
    // The check box carries its key in its own text and has no label, so the loop above cannot
    // find it.
    accessKeys.emplace_back(QChar('M'), u.Remember);
    EXPECT_EQ(u.Remember->text(), "Re&member passphrases");
    for (const auto& [key, field] : accessKeys) {
        // Each key is added only after its check, so a clash with an earlier label is caught as
        // well as one with the fixed keys.
        EXPECT_FALSE(keys.contains(key)) << key.toLatin1();
        keys += key;
        // Focus returns to the host box each time, so a key that does nothing cannot pass on the
        // focus left by the one before.
        w.cbxHost->setFocus();
        QTest::keyClick(FForm.get(), key.toLower().toLatin1(), Qt::AltModifier);
        if (field != u.Remember) {
            EXPECT_EQ(QApplication::focusWidget(), field)
                << key.toLatin1() << " " << QApplication::focusWidget()->objectName().toStdString();
        }
    }
}

TEST_F(UsmWindowTest, GetAndWalkAsAnAuthPrivUserEqualTheTools) {
    SnmpdProcess agent(AgentWithUser());
    TypeUser(*FForm, WindowUser);
    Run(W().acGet, SysName);
    const auto tool = ToolAsUser("snmpget", SysName);
    ASSERT_EQ(tool.size(), 1u);
    const auto rows = ShownRows(*FForm);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], SysName);
    EXPECT_EQ(rows[0][4], ToEngineValue(tool[0]).value);
    EXPECT_TRUE(Messages().isEmpty());

    const char* const system = "1.3.6.1.2.1.1";
    Run(W().acWalk, system);
    std::vector<std::string> toolOids;
    for (const ToolBinding& binding : ToolAsUser("snmpbulkwalk", system))
        toolOids.push_back(binding.oid);
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(toolOids.size(), 5u);
    // Only the OIDs are compared, in order: this subtree holds the uptime, which moves on between
    // the two walks.
    EXPECT_EQ(ShownOIDs(*FForm), toolOids);
}

TEST_F(UsmWindowTest, AnUnknownUserIsNamedInTheStatusBarAndTheBox) {
    SnmpdProcess agent(AgentWithUser());
    // Differs from the agent's user in name alone, in a copy, so WindowUser stays as it is for the
    // tests that follow.
    UsmUser stranger = WindowUser;
    stranger.name = "stranger";
    TypeUser(*FForm, stranger);
    Run(W().acGet, SysName);
    const QString text = "127.0.0.1 has no user \"stranger\"";
    EXPECT_EQ(W().StatusBar1->currentMessage(), text);
    EXPECT_EQ(Messages(), QStringList({text}));
}

TEST_F(UsmWindowTest, AShortPassphraseIsRefusedWithNothingSent) {
    // Takes snmpd's place on the port so that any request the window sent would be counted.
    FakeAgent agent("127.0.0.1", 161, FakeScript{});
    struct {
        const char* auth;
        const char* priv;
        const char* text;
    } const cases[] = {
        {"seven77", "long enough", "The authentication passphrase must be at least 8 characters long."},
        {"long enough", "short", "The privacy passphrase must be at least 8 characters long."},
    };
    // Each case has one passphrase under the limit and one over it, so the message must name the
    // right field: "seven77" has 7 characters, one too few, while "long enough" has 11.
    for (const auto& c : cases) {
        TypeUser(*FForm, WindowUser);
        U().AuthPassphrase->setText(c.auth);
        U().PrivPassphrase->setText(c.priv);
        // Emptied so that each case sees only its own message.
        FDesktop->Dialogs.clear();
        Run(W().acGet, SysName);
        EXPECT_EQ(Messages(), QStringList({c.text}));
    }
    // Waits before counting, so a request still on its way would be noticed.
    EXPECT_FALSE(agent.WaitForRequests(1, std::chrono::milliseconds(300)));
    EXPECT_EQ(agent.RequestCount(), 0u);
}

// One run with every field, then its rows exported, copied and the settings
// saved: the passphrases are nowhere, the user's fields come back for the host.
TEST_F(UsmWindowTest, PassphrasesStayOutOfFilesClipboardAndOutputWhileTheHostKeepsItsUser) {
    SnmpdProcess agent(AgentWithUser());
    TCapturedOutput output;
    TypeUser(*FForm, WindowUser);
    // The agent's own engine ID, asked as the user, is the context engine ID.
    Run(W().acGet, "1.3.6.1.6.3.10.2.1.1.0");
    const auto engine = ToolAsUser("snmpget", "1.3.6.1.6.3.10.2.1.1.0");
    ASSERT_EQ(engine.size(), 1u);
    QString engineHex;
    // Two digits per octet keep leading zeros, so 5 becomes "05". The unsigned type stops octets
    // from 0x80 up from being sign-extended into longer numbers.
    for (unsigned char octet : ToEngineValue(engine[0]).value)
        engineHex += QString::asprintf("%02x", octet);
    U().ContextEngineId->setText(engineHex);
    U().Context->setText("otherctx"); // a context the agent lacks: used, not answered
    Run(W().acGet, SysName);
    U().Context->setText("");
    Run(W().acWalk, "1.3.6.1.2.1.1");
    // Without rows, the copy and the export would have nothing to search and the checks below
    // would prove little.
    ASSERT_FALSE(ShownRows(*FForm).empty());

    W().acSelectAll->trigger();
    W().acCopy->trigger();
    const QString clipboard = QApplication::clipboard()->text();
    EXPECT_FALSE(clipboard.isEmpty());
    // Has to be set before the export is triggered, which writes to this path.
    FDesktop->SaveAs = {FFolder.filePath("rows.csv")};
    W().acExport->trigger();
    // Closed before the capture ends and the settings are read, so whatever closing writes is
    // searched too.
    FForm->close();
    const std::string out = output.Text();
    // Failure messages printed so far went into the capture; this puts them back on the real
    // stderr.
    if (HasFailure()) std::fputs(out.c_str(), stderr);

    QFile exported(FFolder.filePath("rows.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    QFile settings(FFolder.filePath("tolvane.XML"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    // Shows that the host's user was saved at all, so the missing passphrases are not just the
    // result of an empty section.
    EXPECT_TRUE(saved.contains("<UsmHosts><Host")) << saved.toStdString();
    const QByteArray places[] = {exported.readAll(), saved, clipboard.toUtf8(),
                                 QByteArray::fromStdString(out)};
    // Two passphrases in four places make eight checks.
    for (const std::string& secret : {AuthPassphrase(WindowUser), PrivPassphrase(WindowUser)})
        for (const QByteArray& place : places)
            EXPECT_FALSE(place.contains(QByteArray::fromStdString(secret)));

    // The next run: picking the host brings its user and fields back.
    OpenWindow();
    SelectV3(W());
    // Name and level are moved away from the saved values, so finding them again proves that
    // picking the host restored them.
    U().User->clear();
    U().Level->setCurrentText("noAuthNoPriv");
    const int index = W().cbxHost->findText("127.0.0.1");
    ASSERT_GE(index, 0);
    W().cbxHost->setCurrentIndex(index);
    // Qt emits textActivated only for a user's choice, not for setCurrentIndex, so the test emits
    // it itself.
    emit W().cbxHost->textActivated("127.0.0.1");
    EXPECT_EQ(U().User->text(), "winuser");
    EXPECT_EQ(U().Level->currentText(), "authPriv");
    EXPECT_EQ(U().Auth->currentText(), "SHA-256");
    EXPECT_EQ(U().Priv->currentText(), "AES");
    EXPECT_EQ(U().ContextEngineId->text(), engineHex);
    // Not kept: a new run has no passphrase it was not given.
    EXPECT_TRUE(U().AuthPassphrase->text().isEmpty());
}

TEST_F(UsmWindowTest, NetSnmpUserDefaultsFillTheEmptyFieldsAtStart) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(".snmp")));
    QFile conf(home.filePath(".snmp/snmp.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The two passphrases cover both spellings: the quoted one must lose its quotes, the bare one
    // must keep its spaces. AES256 has to select "AES-256", not "AES-256-C".
    conf.write("defVersion 3\ndefSecurityName confuser\ndefSecurityLevel authPriv\n"
               "defAuthType SHA-512\ndefAuthPassphrase \"conf auth pass\"\ndefPrivType AES256\n"
               "defPrivPassphrase conf priv pass\ndefContext confctx\n");
    // Closing flushes the text to disk, where the new window has to find it.
    conf.close();
    const QByteArray savedHome = qgetenv("HOME");
    // HOME points to the temporary folder only while the window opens, so the defaults must be
    // read by then, and later code sees the real home again.
    qputenv("HOME", home.path().toLocal8Bit());
    OpenWindow();
    qputenv("HOME", savedHome);
    EXPECT_EQ(W().cbxVersion->currentText(), "3");
    EXPECT_TRUE(U().Panel->isVisible());
    EXPECT_EQ(U().User->text(), "confuser");
    EXPECT_EQ(U().Level->currentText(), "authPriv");
    EXPECT_EQ(U().Auth->currentText(), "SHA-512");
    EXPECT_EQ(U().AuthPassphrase->text(), "conf auth pass");
    EXPECT_EQ(U().Priv->currentText(), "AES-256");
    EXPECT_EQ(U().PrivPassphrase->text(), "conf priv pass");
    EXPECT_EQ(U().Context->text(), "confctx");
    EXPECT_EQ(QFile(home.filePath(".snmp/snmp.conf")).size(), conf.size());
}

} // namespace
