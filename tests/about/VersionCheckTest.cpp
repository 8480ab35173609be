// SPDX-License-Identifier: GPL-3.0-or-later
// The version check against an HTTP server of the test's own on 127.0.0.1,
// inside a private network namespace.

#include "about/VersionCheck.h"

#include "support/RecordingDesktop.h"
#include "about/DialogPlacement.h"
#include "about/VersionReply.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers each request with one canned reply (or never), and keeps the
// request lines it saw.
class THttpServer {
public:
    // With answer set to false the server still records the request but leaves the connection open
    // without a word, which is how the tests get a server that hangs.
    explicit THttpServer(QByteArray reply, bool answer = true)
        : FReply(std::move(reply)), FAnswer(answer) {
        // Port 0 lets the system pick a free port, so tests that run at the same time don't
        // collide. Url() reads the number back.
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        // The server has no thread of its own. It accepts and answers only while the test's event
        // loop runs, as it does when RunCheck waits.
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });
    }

    QString Url() const { return QString("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    QStringList Requests;

private:
    void Accept() {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // TCP may deliver a request in pieces. They are gathered until the blank line that
                // ends the headers; before that the request is neither recorded nor answered.
                FPending[socket] += socket->readAll();
                if (!FPending[socket].contains("\r\n\r\n")) return;
                Requests << QString::fromLatin1(
                    FPending[socket].left(FPending[socket].indexOf("\r\n")));
                if (!FAnswer) return;
                socket->write(FReply);
                // Closes only after the queued reply has been written, so the client gets all of
                // it.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer FServer;
    QByteArray FReply;
    bool FAnswer;
    // The bytes received so far on each connection. The sockets are children of FServer and live
    // as long as it does, so a pointer used as a key stands for one connection throughout.
    std::map<QTcpSocket*, QByteArray> FPending;
};

QByteArray Reply(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + extra + "Connection: close\r\n\r\n" + body;
}

const QString Current = "You are running the current version.";
// Every kind of failure shows this same text, so the tests can't tell from the dialog which one
// occurred.
const QString Failed = "Unable to check version.";

class AboutVersionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed place away from the screen's corner, so that a dialog put at the origin by
        // mistake isn't taken for one placed over the window.
        Main.setGeometry(100, 50, 570, 300);
        Main.show();
        // The positions expected later are worked out from the window's frame, which is dependable
        // only once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }

    TShownDialog Check(const QString& serverUrl, int timeoutMs = 5000, std::string running = {}) {
        TRecordingDesktop desktop;
        TVersionCheckOptions options;
        options.ServerUrl = serverUrl;
        options.TimeoutMs = timeoutMs;
        options.RunningExecutable = std::move(running);
        RunCheck(desktop, options);
        // A fatal assertion can't be used in a function that returns a value, so the next line
        // guards against an empty list itself.
        EXPECT_EQ(desktop.Dialogs.size(), 1u);
        return desktop.Dialogs.empty() ? TShownDialog{} : desktop.Dialogs[0];
    }

    // Starts the check and lets it run to its end.
    void RunCheck(TDesktop& desktop, const TVersionCheckOptions& options) {
        TVersionCheck check(&Main, desktop, options);
        // Connected before Start(), so that an end reported during that call is counted as well.
        QSignalSpy ended(&check, &TVersionCheck::Ended);
        check.Start();
        // The count is looked at first because wait() only notices a signal still to come and
        // would run out if the check had already ended. The extra five seconds leave the check's
        // own time limit room to strike first.
        EXPECT_TRUE(ended.count() == 1 || ended.wait(options.TimeoutMs + 5000));
    }

    // What the window manager adds around a window. The recorder never shows its dialogs, so their
    // recorded geometry lacks this and the tests add it.
    QSize MainFrameMargins() const { return Main.frameGeometry().size() - Main.size(); }

    QWidget Main;
};

} // namespace

TEST_F(AboutVersionCheck, PublishedBodiesGiveTheirMessages) {
    struct TCase {
        QByteArray Body;
        QString Text;
    };
    const std::vector<TCase> cases = {
        {"1.0.2.7", Current},
        {"1.0.3.0", "Version 1.0.3.0 is the current version.\nYou are running version 1.0.2.7."},
        // The body's own line break splits the first sentence: three lines.
        {"1.0.2.7\r\n",
         "Version 1.0.2.7\n is the current version.\nYou are running version 1.0.2.7."},
        // Not put in order: any difference is news.
        {"1.0.1.9", "Version 1.0.1.9 is the current version.\nYou are running version 1.0.2.7."},
        {" 1.0.2.7", "Version  1.0.2.7 is the current version.\nYou are running version 1.0.2.7."},
        // Markup from the server is shown as it stands.
        {"<b>x</b>", "Version <b>x</b> is the current version.\nYou are running version 1.0.2.7."},
    };
    for (const TCase& c : cases) {
        // A new server for each body, so its list of requests must hold exactly this check's one
        // request.
        THttpServer server(Reply("200 OK", c.Body));
        const TShownDialog shown = Check(server.Url());
        EXPECT_EQ(shown.Text, c.Text) << c.Body.toStdString();
        EXPECT_EQ(shown.Title, "Information");
        EXPECT_EQ(shown.Icon, QMessageBox::Information);
        // With plain text the box shows "<b>x</b>" as typed; with automatic detection it could
        // turn into bold type.
        EXPECT_EQ(shown.Format, Qt::PlainText);
        EXPECT_EQ(shown.ButtonCount, 1);
        EXPECT_EQ(server.Requests, QStringList{"GET /products/versions/Tolvane.txt HTTP/1.1"});
        // Over the middle of the main window, once framed like it.
        EXPECT_EQ(shown.FrameGeometry.topLeft(),
                  MessageDialogPosition(Main.frameGeometry(),
                                        shown.FrameGeometry.size() + MainFrameMargins()));
    }
}

TEST_F(AboutVersionCheck, MessageTextKeepsCrLfBetweenTheSentences) {
    // The message itself has CR LF between its sentences, while the dialog's text in the other
    // tests has a bare line feed. The conversion therefore comes after this function.
    EXPECT_EQ(VersionCheckMessage(QByteArray("1.0.3.0"), "1.0.2.7").Text,
              "Version 1.0.3.0 is the current version.\r\nYou are running version 1.0.2.7.");
    EXPECT_EQ(VersionCheckMessage(QByteArray("1.0.2.7"), "1.0.2.7").Text, Current.toStdString());
    // No value stands for a check that got no usable body, as opposed to a body that is empty.
    EXPECT_EQ(VersionCheckMessage(std::nullopt, "1.0.2.7").Caption, "Error");
}

TEST_F(AboutVersionCheck, RunningExecutableWithoutVersion) {
    THttpServer server(Reply("200 OK", "1.0.3.0"));
    // A program that carries no version leaves its place in the sentence empty, and the check
    // still goes through.
    EXPECT_EQ(Check(server.Url(), 5000, "/bin/true").Text,
              "Version 1.0.3.0 is the current version.\nYou are running version .");
}

TEST_F(AboutVersionCheck, FailuresGiveTheErrorDialog) {
    // The error replies carry the current version as their body. If the status were ignored, the
    // dialog would say that the version is current and the test would notice.
    THttpServer notFound(Reply("404 Not Found", "1.0.2.7"));
    THttpServer serverError(Reply("500 Internal Server Error", "1.0.2.7"));
    THttpServer target(Reply("200 OK", "1.0.2.7"));
    // Points to a server with a good answer, so following the redirect would turn the expected
    // failure into a success.
    THttpServer redirect(
        Reply("301 Moved Permanently", "",
              "Location: " + target.Url().toLatin1() + "/products/versions/Tolvane.txt\r\n"));
    THttpServer garbage("SSH-2.0-not-http\r\n\r\n");
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port number has to be read before close(), after which it is 0. Nothing listens there
    // any more, so the connection is refused.
    const QString refused = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    QStringList urls = {notFound.Url(), serverError.Url(), redirect.Url(), garbage.Url(), refused};
    // A name look-up goes to the resolver: only where nothing can leave.
    if (!qEnvironmentVariableIsEmpty("TOLVANE_IN_NETNS")) urls << "http://no-such-host.invalid";
    for (const QString& url : urls) {
        const TShownDialog shown = Check(url);
        EXPECT_EQ(shown.Text, Failed) << url.toStdString();
        EXPECT_EQ(shown.Title, "Error");
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
        EXPECT_EQ(shown.ButtonCount, 1);
    }
    // Exactly one request shows that the server was reached and that the check didn't try again.
    EXPECT_EQ(redirect.Requests.size(), 1);
    EXPECT_TRUE(target.Requests.isEmpty()); // the redirect was not followed
}

TEST_F(AboutVersionCheck, SilentServerIsCutOffByTheTimeLimit) {
    THttpServer silent("", false);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Check(silent.Url(), 300).Text, Failed);
    // The request did arrive, so the failure comes from waiting for the reply and not from
    // connecting.
    EXPECT_EQ(silent.Requests.size(), 1);
    EXPECT_LT(clock.elapsed(), 5000); // ended by the limit, not by the server
}

// The request must not block the event loop, or the main window would freeze for as long as the
// server is silent.
TEST_F(AboutVersionCheck, WindowKeepsRunningTimersDuringTheRequest) {
    THttpServer silent("", false);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    Check(silent.Url(), 300);
    // A 10 ms timer could fire about thirty times in the 300 ms limit. Asking for just over three
    // leaves room for a slow machine and still fails if the loop stands still.
    EXPECT_GT(ticks, 3);
}

TEST_F(AboutVersionCheck, RealDialogIsShownAndClosed) {
    THttpServer server(Reply("200 OK", "1.0.3.0"));
    QString text;
    // Called from the desktop's timer once the dialog is really on screen, while the dialog's own
    // loop is running. Clicking the button ends that loop as a user would.
    TClosingDesktop desktop([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // This leaves only the callback, not the test. The dialog would then stay open until the
        // desktop's ten-second limit ends it.
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    TVersionCheckOptions options;
    options.ServerUrl = server.Url();
    RunCheck(desktop, options);
    EXPECT_TRUE(desktop.SeenVisible);
    // No margins are added here: the dialog was shown, so its geometry already includes the frame.
    EXPECT_EQ(desktop.ShownGeometry.topLeft(),
              MessageDialogPosition(Main.frameGeometry(), desktop.ShownGeometry.size()));
    EXPECT_EQ(text, "Version 1.0.3.0 is the current version.\nYou are running version 1.0.2.7.");
}

namespace {

// Feeds a reply to a reader whole, or one octet at a time, as a server that
// trickles sends it.
TVersionReplyReader::TState ReadReply(const QByteArray& reply, bool closed, bool octetByOctet,
                                      QByteArray& body) {
    TVersionReplyReader reader;
    if (octetByOctet)
        for (const char octet : reply)
            reader.Add(QByteArrayView(&octet, 1));
    else
        reader.Add(reply);
    // Tells the reader that the server has closed the connection. That completes a body without an
    // announced size, but makes one that is still short of its size or its last chunk a failure.
    if (closed) reader.End();
    body = reader.Body();
    return reader.State();
}

} // namespace

TEST(VersionReplyReader, FramesTheBodyAsTheServerDoes) {
    using TState = TVersionReplyReader::TState;
    // Longer than the limit even without its name, and with no line break, so the reader has to
    // give up before it has seen a complete line.
    const QByteArray longHeader = "X-Pad: " + QByteArray(TVersionReplyReader::MaxHeaderSize, 'a');
    // One octet over the limit, the smallest body that must be refused.
    const QByteArray tooBig = QByteArray(TVersionReplyReader::MaxBodySize + 1, '9');
    struct TCase {
        const char* what;
        QByteArray reply;
        bool closed;
        TState state;
        QByteArray body;
    };
    const std::vector<TCase> cases = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n1.0.2.7", false, TState::Complete,
         "1.0.2.7"},
        {"octets after the size are not the body",
         "HTTP/1.1 200 OK\r\ncontent-length:  3 \r\n\r\n1.0.2.7", false, TState::Complete, "1.0"},
        {"to the close", "HTTP/1.0 200 OK\nServer: x\n\n1.0.2.7\r\n", true, TState::Complete,
         "1.0.2.7\r\n"},
        {"not yet closed", "HTTP/1.0 200 OK\r\n\r\n1.0.2.7", false, TState::Reading, "1.0.2.7"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\n1.0\r\n4\r\n.2.7\r\n"
         "0\r\nX-Trailer: z\r\n\r\n",
         false, TState::Complete, "1.0.2.7"},
        {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n1.0.2.7", true,
         TState::Complete, "1.0.2.7"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, TState::Complete, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n1.0.2.7", true, TState::Failed,
         "1.0.2.7"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n1.0.2.7",
         true, TState::Failed, "1.0.2.7"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\n1.0.2.7", false,
         TState::Failed, ""},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n", false, TState::Failed, ""},
        {"no HTTP", "SSH-2.0-x\r\n\r\n", false, TState::Failed, ""},
        {"two sizes", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 8\r\n\r\n", false,
         TState::Failed, ""},
        {"signed size", "HTTP/1.1 200 OK\r\nContent-Length: +7\r\n\r\n1.0.2.7", false,
         TState::Failed, ""},
        {"folded header", "HTTP/1.1 200 OK\r\nX: a\r\n b\r\n\r\n", false, TState::Failed, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nz\r\n", false,
         TState::Failed, ""},
        // A header without end is cut off at the limit, before it ends.
        {"endless header", "HTTP/1.1 200 OK\r\n" + longHeader, false, TState::Failed, ""},
        {"body over the limit, announced",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(tooBig.size()) + "\r\n\r\n",
         false, TState::Failed, ""},
        {"body over the limit, to the close", "HTTP/1.1 200 OK\r\n\r\n" + tooBig, false,
         TState::Failed, ""},
        {"chunk over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(tooBig.size(), 16) + "\r\n",
         false, TState::Failed, ""},
    };
    for (const TCase& c : cases) {
        // The outcome must not depend on how the network cuts up the reply. Octet by octet also
        // means that the reader goes on receiving data after it has completed or failed, and must
        // keep its state.
        for (const bool octetByOctet : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (octetByOctet ? ", octet by octet" : ""));
            QByteArray body;
            EXPECT_EQ(ReadReply(c.reply, c.closed, octetByOctet, body), c.state);
            // The body means nothing after a failure, so it isn't compared; the octets listed in
            // the rows that are cut short are not checked.
            if (c.state != TState::Failed) {
                EXPECT_EQ(body, c.body);
            }
        }
    }
}
