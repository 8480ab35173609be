// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test stand-ins for the desktop seam (platform/Desktop.h), through which the
// program shows every modal dialog. TRecordingDesktop records each dialog and
// address instead of showing or opening it, and answers as a user would:
// a message box with its chosen reply, the save dialog with a typed name.
// TClosingDesktop shows the real dialog and closes it from a timer, so no test
// waits on a box nobody closes.

#include "platform/Desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <functional>
#include <optional>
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
        int result = QDialog::Accepted;
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.Text = box->text();
            shown.Format = box->textFormat();
            shown.Icon = box->icon();
            shown.ButtonCount = static_cast<int>(box->buttons().size());
            const QMessageBox::StandardButton chosen = Reply ? Reply(*box) : QMessageBox::NoButton;
            result = chosen != QMessageBox::NoButton ? chosen
                     : box->defaultButton() ? box->standardButton(box->defaultButton())
                                            : QMessageBox::Ok;
        }
        if (auto* browser = dialog.findChild<QTextBrowser*>()) shown.Source = browser->source();
        // Recorded before it is answered: the save dialog's own questions
        // follow it.
        Dialogs.push_back(shown);
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) result = AnswerSaveDialog(*files);
        if (OnDialog) {
            // A dialog the hook ended as its buttons do answers with that.
            std::optional<int> finished;
            const auto connection = QObject::connect(&dialog, &QDialog::finished,
                                                     [&finished](int code) { finished = code; });
            OnDialog(dialog);
            QObject::disconnect(connection);
            if (finished) result = *finished;
        }
        return result;
    }
    void OpenUrl(const QUrl& url) override { Urls.push_back(url); }

    // The texts of the message boxes shown, in order.
    QStringList Messages() const {
        QStringList texts;
        for (const TShownDialog& shown : Dialogs)
            if (shown.ClassName == "QMessageBox") texts << shown.Text;
        return texts;
    }

    // Inspects the live dialog; one it ends (accept, reject, done) answers so.
    std::function<void(QDialog&)> OnDialog;
    // The button a message box is answered with; none, or NoButton, takes the
    // box's default button.
    std::function<QMessageBox::StandardButton(const QMessageBox&)> Reply;
    // The names typed into the save dialog, one per showing; none cancels.
    std::vector<QString> SaveAs;
    std::vector<TShownDialog> Dialogs;
    std::vector<QUrl> Urls;

private:
    // Types the next name into the dialog's name field and presses Save, so
    // the dialog's own checks run; a refused name leaves the dialog open,
    // which counts as cancelled.
    int AnswerSaveDialog(QFileDialog& dialog) {
        if (SaveAs.empty()) return QDialog::Rejected;
        const QString name = SaveAs.front();
        SaveAs.erase(SaveAs.begin());
        auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!field) return QDialog::Rejected;
        dialog.setResult(QDialog::Rejected);
        // As typing does: the file picked from the list gives way to the name.
        for (auto* list : dialog.findChildren<QAbstractItemView*>())
            list->clearSelection();
        field->setText(name);
        QMetaObject::invokeMethod(&dialog, "accept"); // Save pressed
        return dialog.result();
    }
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
