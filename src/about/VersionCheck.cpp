// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/VersionCheck.h"

#include "about/AboutBox.h"
#include "about/DialogPlacement.h"
#include "about/Maker.h"
#include "about/VersionReply.h"
#include "platform/Desktop.h"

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

TVersionFetch::TVersionFetch(QObject* parent) : QObject(parent) {}

TVersionFetch::~TVersionFetch() = default;

void TVersionFetch::Start(const QString& url, int timeoutMs) {
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") || address.host().isEmpty()) {
        FEnded = true;
        // Told as every other outcome is: after the caller has connected.
        QTimer::singleShot(0, this, [this] { emit Finished(std::nullopt); });
        return;
    }
    FRequest = VersionRequest(address);
    FReader = std::make_unique<TVersionReplyReader>();
    FSocket = std::make_unique<QTcpSocket>();
    FSocket->setProxy(QNetworkProxy::NoProxy);
    FSocket->setReadBufferSize(TVersionReplyReader::MaxBodySize);
    QTcpSocket* socket = FSocket.get();
    connect(socket, &QTcpSocket::connected, this, [this] { FSocket->write(FRequest); });
    connect(socket, &QTcpSocket::readyRead, this, &TVersionFetch::Take);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        Take();
        if (error == QAbstractSocket::RemoteHostClosedError) FReader->End();
        End();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        Take();
        FReader->End();
        End();
    });
    // One limit for the whole exchange: look-up, connection, headers and body.
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, &TVersionFetch::End);
    FDeadline->start(timeoutMs);
    socket->connectToHost(address.host(), static_cast<quint16>(address.port(80)));
}

void TVersionFetch::Stop() {
    if (FReader) FReader = std::make_unique<TVersionReplyReader>(); // nothing complete
    End();
}

void TVersionFetch::Take() {
    if (FEnded || !FSocket) return;
    if (FReader->Add(FSocket->readAll()) != TVersionReplyReader::TState::Reading) End();
}

void TVersionFetch::End() {
    if (FEnded) return;
    FEnded = true;
    if (FDeadline) FDeadline->stop();
    std::optional<QByteArray> body;
    if (FReader && FReader->State() == TVersionReplyReader::TState::Complete)
        body = FReader->Body();
    // The socket's signals end here; it goes once its own handler is done.
    if (FSocket) {
        FSocket->disconnect(this);
        FSocket->abort();
        FSocket.release()->deleteLater();
    }
    emit Finished(body);
}

TVersionCheck::TVersionCheck(QWidget* mainWindow, TDesktop& desktop,
                             TVersionCheckOptions options, QObject* parent)
    : QObject(parent), FMainWindow(mainWindow), FDesktop(desktop), FOptions(std::move(options)),
      FFetch(new TVersionFetch(this)) {
    connect(FFetch, &TVersionFetch::Finished, this, &TVersionCheck::Show);
}

void TVersionCheck::Start() {
    FFetch->Start(FOptions.ServerUrl + VersionFilePath, FOptions.TimeoutMs);
}

void TVersionCheck::Stop() {
    FStopped = true;
    FFetch->Stop();
}

void TVersionCheck::Show(const std::optional<QByteArray>& fetched) {
    if (FStopped) {
        emit Ended();
        return;
    }
    std::optional<QByteArray> published = fetched;
    std::string running;
    try {
        // Created as the command's last steps and freed with it; the box is
        // never shown, it lends its version reader.
        const auto aboutBox = std::make_unique<TAboutBox>();
        running = aboutBox->GetFileVersionText(FOptions.RunningExecutable.empty()
                                                   ? RunningExecutablePath()
                                                   : FOptions.RunningExecutable);
    } catch (...) {
        // Any failure while fetching or comparing ends in the one error text.
        published.reset();
    }
    const TVersionCheckMessage message = VersionCheckMessage(published, running);

    // The published text is shown as it stands, never read as markup; the
    // line breaks are shown as this system's own.
    const auto dialog = PlainMessageBox(message.Icon, message.Caption,
                                        QString::fromLocal8Bit(message.Text).replace("\r\n", "\n"),
                                        QMessageBox::Ok);
    dialog->adjustSize();
    if (QWidget* mainWindow = FMainWindow)
        PlaceDialog(*dialog, mainWindow, [mainWindow](const QSize& outer) {
            return MessageDialogPosition(mainWindow->frameGeometry(), outer);
        });
    FDesktop.ExecDialog(*dialog);
    emit Ended();
}
