// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: product, version, the maker's notice and a report on the
// computer; and the main window's command that shows it.
//
// Entry point for the main window (action acAbout):
//
//     acAboutExecute(this, desktop);
//
// where desktop is the window's TDesktop (platform/Desktop.h), the seam that
// shows the box modally; tests pass one that records the box instead.

#include "about/SystemReport.h"
#include "platform/SystemFacts.h"

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDesktop;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Creation runs FormCreate at once: the version label and the report on
    // this computer, or on the facts given.
    explicit TAboutBox(QWidget* parent = nullptr);
    explicit TAboutBox(TSystemFacts facts, QWidget* parent = nullptr);

    // The version text of the named file ("1.0.2.7"), or empty text. Being
    // called from the constructor, FormCreate always uses this class's own.
    virtual std::string GetFileVersionText(const std::string& fileName) const;

    // Append the report's lines to Memo1; AddSystemInfo empties it first.
    void AddSystemInfo();
    void AddMemoryInfo();
    void AddDiskInfo();

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* lblVersion;
    QLabel* lblNotice;
    QLabel* Email;
    QLabel* Image1;
    QFrame* Bevel1;
    QPushButton* OKButton;
    QPlainTextEdit* Memo1;

private:
    void CreateControls();
    void FormCreate();
    void AppendLines(const TReportLines& lines);
    std::string ThousandsSeparator() const;

    TSystemFacts FFacts;
};

// The full path of the running executable, as the version readers want it.
std::string RunningExecutablePath();

// Shows the About box modally, centred over mainWindow (may be null), and
// frees it in every case.
void acAboutExecute(QWidget* mainWindow, TDesktop& desktop);
