// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

TDesktop::~TDesktop() = default;

int TDesktop::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

void TDesktop::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

std::unique_ptr<QMessageBox> PlainMessageBox(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}
