// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/VersionCheck.h"

#include "about/AboutBox.h"
#include "about/DialogPlacement.h"
#include "about/Maker.h"
#include "about/VersionReply.h"
#include "platform/Desktop.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

TVersionCheckMessage VersionCheckMessage(const std::optional<QByteArray>& published,
                                         const std::string& running) {
    if (!published) return {QMessageBox::Critical, "Error", "Unable to check version."};
    const std::string text = published->toStdString();
    if (text == running)
        return {QMessageBox::Information, "Information", "You are running the current version."};
    return {QMessageBox::Information, "Information",
            "Version " + text + " is the current version.\r\nYou are running version " + running +
                "."};
}

namespace {

// "GET <path> HTTP/1.1" with the host, asking the server to close the
// connection after the reply, so that its end is the body's end.
QByteArray VersionRequest(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    return "GET " + target + " HTTP/1.1\r\nHost: " +
           url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
           "\r\nConnection: close\r\n\r\n";
}

} // namespace

std::optional<QByteArray> FetchVersionFile(const QString& url, int timeoutMs,
                                           TVersionCheckStop* stop) {
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") || address.host().isEmpty()) return std::nullopt;

    // The exchange runs on this thread and its socket: when the time is up,
    // it ends at once, whatever the server is sending meanwhile.
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.setReadBufferSize(TVersionReplyReader::MaxBodySize);
    TVersionReplyReader reader;
    QEventLoop loop;
    bool ended = false;
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    const auto take = [&] {
        if (reader.Add(socket.readAll()) != TVersionReplyReader::TState::Reading) end();
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop,
                     [&] { socket.write(VersionRequest(address)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, take);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         take();
                         if (error == QAbstractSocket::RemoteHostClosedError) reader.End();
                         end();
                     });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        take();
        reader.End();
        end();
    });
    // One limit for the whole exchange: look-up, connection, headers and body.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, end);
    deadline.start(timeoutMs);
    if (stop) {
        if (stop->Stopped()) end();
        stop->AbortRequest = end;
    }
    socket.connectToHost(address.host(), static_cast<quint16>(address.port(80)));
    // With a stop, the user's input reaches the window, which lets only its
    // Stop command through.
    if (!ended) loop.exec(stop ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (stop) stop->AbortRequest = nullptr;
    socket.abort();

    if (reader.State() != TVersionReplyReader::TState::Complete) return std::nullopt;
    return reader.Body();
}

void acCheckVersionExecute(QWidget* mainWindow, TDesktop& desktop,
                           const TVersionCheckOptions& options, TVersionCheckStop* stop) {
    // Created as the command's first steps and freed with it; the box is
    // never shown, it lends its version reader.
    const auto aboutBox = std::make_unique<TAboutBox>();
    std::optional<QByteArray> published;
    std::string running;
    try {
        published = FetchVersionFile(options.ServerUrl + VersionFilePath, options.TimeoutMs, stop);
        running = aboutBox->GetFileVersionText(options.RunningExecutable.empty()
                                                   ? RunningExecutablePath()
                                                   : options.RunningExecutable);
    } catch (...) {
        // Any failure while fetching or comparing ends in the one error text.
        published.reset();
    }
    if (stop && stop->Stopped()) return;
    const TVersionCheckMessage message = VersionCheckMessage(published, running);

    // The published text is shown as it stands, never read as markup; the
    // line breaks are shown as this system's own.
    const auto dialog = PlainMessageBox(message.Icon, message.Caption,
                                        QString::fromLocal8Bit(message.Text).replace("\r\n", "\n"),
                                        QMessageBox::Ok);
    dialog->adjustSize();
    if (mainWindow)
        PlaceDialog(*dialog, mainWindow, [mainWindow](const QSize& outer) {
            return MessageDialogPosition(mainWindow->frameGeometry(), outer);
        });
    desktop.ExecDialog(*dialog);
}
