// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Check Version command: fetch the version the maker publishes and tell
// the user whether the running one is current.
//
// Entry point for the main window (action acCheckVersion):
//
//     auto* check = new TVersionCheck(this, desktop, options, this);
//     connect(check, &TVersionCheck::Ended, check, &QObject::deleteLater);
//     check->Start();
//
// The check runs beside the window, driven by its socket's signals; the
// window's Stop ends it.

#include "about/Maker.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QTcpSocket;
class QTimer;
class QWidget;
class TVersionReplyReader;
class TDesktop;

struct TVersionCheckOptions {
    // Scheme, host and port of the maker's server; the path is fixed.
    QString ServerUrl = QString::fromLatin1(MakerServerUrl);
    // The request's own time limit, for the whole exchange: look-up,
    // connection, headers and body.
    int TimeoutMs = 10000;
    // The executable whose version is compared; empty: the running one.
    std::string RunningExecutable;
};

// The dialog's content for an outcome: the published text, or nullopt when
// the fetch failed, against the running version.
struct TVersionCheckMessage {
    QMessageBox::Icon Icon;
    QString Caption;
    std::string Text; // lines end with CR LF as published
};
TVersionCheckMessage VersionCheckMessage(const std::optional<QByteArray>& published,
                                         const std::string& running);

// Fetches the body of a successful GET of a plain HTTP address, driven by
// its socket's signals: Finished gives the body, or nullopt for every
// failure: no connection, no name, a status other than 2xx (redirects
// included: they are not followed), the time limit, headers or a body over
// 64 KiB (cut off as they arrive; see VersionReply.h), or a stop.
class TVersionFetch : public QObject {
    Q_OBJECT

public:
    explicit TVersionFetch(QObject* parent = nullptr);
    ~TVersionFetch() override;
    // Once; timeoutMs limits the whole exchange.
    void Start(const QString& url, int timeoutMs);
    // Ends the fetch at once; Finished follows with nullopt.
    void Stop();

signals:
    void Finished(const std::optional<QByteArray>& body);

private:
    void Take();
    void End();

    std::unique_ptr<QTcpSocket> FSocket;
    std::unique_ptr<TVersionReplyReader> FReader;
    QTimer* FDeadline = nullptr;
    QByteArray FRequest;
    bool FEnded = false;
};

// The whole command: fetch, compare with the running version, and show the
// dialog modally over mainWindow (may be null). A stopped check shows none.
// Ended follows either way.
class TVersionCheck : public QObject {
    Q_OBJECT

public:
    TVersionCheck(QWidget* mainWindow, TDesktop& desktop, TVersionCheckOptions options,
                  QObject* parent = nullptr);
    void Start();
    void Stop();
    bool Stopped() const { return FStopped; }

signals:
    void Ended();

private:
    void Show(const std::optional<QByteArray>& published);

    QWidget* FMainWindow;
    TDesktop& FDesktop;
    const TVersionCheckOptions FOptions;
    TVersionFetch* FFetch;
    bool FStopped = false;
};
