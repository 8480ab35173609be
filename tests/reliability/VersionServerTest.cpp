// SPDX-License-Identifier: GPL-3.0-or-later
// Check Version through the window against a version server of the test's
// own on 127.0.0.1 that does not stop sending: the window must not take in
// whatever it is sent, and ends with its one error text.
#include "support/RecordingDesktop.h"
#include "app/WindowTestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace windowtest;

namespace {

// Answers a request with its start (a status line, maybe headers), then up
// to limit octets more, written as fast as the client takes them.
class TEndlessServer {
public:
    TEndlessServer(qint64 limit, QByteArray start) : FStart(std::move(start)), FLimit(limit) {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });
    }
    QString Url() const { return QString("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    qint64 Sent() const { return FSent; }

private:
    void Accept() {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                FRequest += socket->readAll();
                if (FStarted || !FRequest.contains("\r\n\r\n")) return;
                FStarted = true;
                socket->write(FStart);
                WriteMore(socket);
            });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                             [this, socket] { WriteMore(socket); });
        }
    }
    void WriteMore(QTcpSocket* socket) {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        if (socket->bytesToWrite() > 4 * Chunk.size()) return;
        if (FSent >= FLimit) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(Chunk);
        FSent += Chunk.size();
    }

    const QByteArray Chunk = QByteArray(64 * 1024, '9');
    QTcpServer FServer;
    QByteArray FStart;
    QByteArray FRequest;
    bool FStarted = false;
    qint64 FLimit;
    qint64 FSent = 0;
};

class VersionServerTest : public WindowFixture {};

TEST_F(VersionServerTest, AReplyWithoutEndIsCutShortWithTheErrorText) {
    constexpr qint64 Limit = qint64{256} * 1024 * 1024;
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    const QByteArray bodyStarts = "Connection: close\r\n\r\n";
    // A body without a size, one with the size announced, and a header that
    // does not end (the time limit covers the headers too).
    for (const QByteArray& start :
         {status + bodyStarts,
          status + "Content-Length: " + QByteArray::number(Limit) + "\r\n" + bodyStarts,
          status + "X-Pad: "}) {
        SCOPED_TRACE(start.toStdString());
        TEndlessServer server(Limit, start);
        TRecordingDesktop* desktop = FDesktop;
        desktop->Dialogs.clear();
        {
            TVersionCheckOptions options;
            options.ServerUrl = server.Url();
            options.TimeoutMs = 10000;
            FForm->SetVersionCheckOptions(options);
        }

        W().acCheckVersion->trigger();

        WaitUntilIdle(*FForm);
        ASSERT_EQ(desktop->Dialogs.size(), 1u);
        EXPECT_EQ(desktop->Dialogs[0].Text, "Unable to check version.");
        // A version file is a few octets: the window hung up once the reply
        // passed its limits, a few socket buffers away, long before the end
        // and long before the time limit.
        EXPECT_LT(server.Sent(), Limit / 128) << "octets sent: " << server.Sent();
    }
}

} // namespace
