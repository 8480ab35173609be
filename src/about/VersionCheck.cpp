#include "about/VersionCheck.h"

#include "about/AboutBox.h"
#include "about/DialogPlacement.h"
#include "about/Maker.h"
#include "platform/Desktop.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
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
constexpr qint64 MaxVersionFileSize = 64 * 1024;
}

std::optional<QByteArray> FetchVersionFile(const QString& url, int timeoutMs,
                                           TVersionCheckStop* stop) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    // The transfer time-out only counts silence; this one bounds the whole
    // request, so a server that trickles cannot hold the window either.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    // The version file is a few octets. A server that sends more is not
    // answering, and what it sends must not fill the memory or the dialog:
    // the reply takes in one octet more than a version file may have, and
    // that ends it.
    reply->setReadBufferSize(MaxVersionFileSize + 1);
    const auto endWhenTooLong = [replied = reply.get()] {
        if (replied->bytesAvailable() > MaxVersionFileSize ||
            replied->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxVersionFileSize)
            replied->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), endWhenTooLong);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), endWhenTooLong);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    if (stop) {
        if (stop->Stopped()) reply->abort();
        stop->AbortRequest = [replied = reply.get()] { replied->abort(); };
    }
    if (!reply->isFinished())
        loop.exec(stop ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (stop) stop->AbortRequest = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return std::nullopt;
    return reply->readAll();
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
        dialog->move(MessageDialogPosition(mainWindow->frameGeometry(),
                                           ExpectedOuterSize(*dialog, mainWindow)));
    desktop.ExecDialog(*dialog);
}
