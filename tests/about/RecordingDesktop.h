#pragma once
// Test stand-ins for the desktop seam: one records every dialog and address
// instead of showing or opening it; the other shows the real dialog and
// closes it from a timer, so no test waits on a box nobody closes.

#include "platform/Desktop.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <functional>
#include <vector>

struct TShownDialog {
    QString ClassName;
    QString ObjectName;
    QString Title;
    QString Text;            // a message box's text
    Qt::TextFormat Format{}; // a message box's text format
    QMessageBox::Icon Icon{};
    int ButtonCount = 0;
    QUrl Source; // a help viewer's page
    QRect FrameGeometry;
    bool Modal = false;
};

class TRecordingDesktop : public TDesktop {
public:
    int ExecDialog(QDialog& dialog) override {
        TShownDialog shown;
        shown.ClassName = dialog.metaObject()->className();
        shown.ObjectName = dialog.objectName();
        shown.Title = dialog.windowTitle();
        shown.FrameGeometry = dialog.frameGeometry();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.Text = box->text();
            shown.Format = box->textFormat();
            shown.Icon = box->icon();
            shown.ButtonCount = static_cast<int>(box->buttons().size());
        }
        if (auto* browser = dialog.findChild<QTextBrowser*>()) shown.Source = browser->source();
        if (OnDialog) OnDialog(dialog);
        Dialogs.push_back(shown);
        return QDialog::Accepted;
    }
    void OpenUrl(const QUrl& url) override { Urls.push_back(url); }

    std::function<void(QDialog&)> OnDialog; // inspect the live dialog
    std::vector<TShownDialog> Dialogs;
    std::vector<QUrl> Urls;
};

// Shows the real dialog; once it is the active modal window and on screen
// (where a window manager has framed and placed it), hands it to close(),
// which must end it.
class TClosingDesktop : public TDesktop {
public:
    explicit TClosingDesktop(std::function<void(QDialog&)> close) : FClose(std::move(close)) {}

    int ExecDialog(QDialog& dialog) override {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QWindow* handle = dialog.windowHandle();
            if (QApplication::activeModalWidget() == &dialog && dialog.isVisible() && handle &&
                handle->isExposed()) {
                poll.stop();
                SeenVisible = true;
                ShownGeometry = dialog.frameGeometry();
                FClose(dialog);
            }
        });
        poll.start();
        // A dialog that never closes fails the test instead of hanging it.
        QTimer::singleShot(10000, &dialog, [&] { dialog.done(-1); });
        Result = TDesktop::ExecDialog(dialog);
        return Result;
    }

    bool SeenVisible = false;
    QRect ShownGeometry; // where the dialog really appeared
    int Result = 0;

private:
    std::function<void(QDialog&)> FClose;
};
