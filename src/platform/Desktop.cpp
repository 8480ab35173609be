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
