// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Check Version command: fetch the version the maker publishes and tell
// the user whether the running one is current.
//
// Entry point for the main window (action acCheckVersion):
//
//     acCheckVersionExecute(this, desktop);
//
// The request blocks the command but not the window's painting: a local event
// loop runs that takes no user input, so nothing else starts meanwhile. Given
// a TVersionCheckStop, the loop takes the user's input too, and the caller
// keeps away all of it but its Stop command.

#include "about/Maker.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;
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

// Stops a running check from outside: the window's Stop command. A stopped
// check shows no dialog.
class TVersionCheckStop {
public:
    void Stop() {
        FStopped = true;
        if (AbortRequest) AbortRequest();
    }
    bool Stopped() const { return FStopped; }
    // Set by the check while its request runs.
    std::function<void()> AbortRequest;

private:
    bool FStopped = false;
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

// The body of a successful GET of url (plain HTTP), or nullopt for every
// failure: no connection, no name, a status other than 2xx (redirects
// included: they are not followed), the time limit, headers or a body over
// 64 KiB (cut off as they arrive; see VersionReply.h), or a stop.
std::optional<QByteArray> FetchVersionFile(const QString& url, int timeoutMs,
                                           TVersionCheckStop* stop = nullptr);

// Runs the check and shows its dialog modally over mainWindow (may be null).
void acCheckVersionExecute(QWidget* mainWindow, TDesktop& desktop,
                           const TVersionCheckOptions& options = {},
                           TVersionCheckStop* stop = nullptr);
