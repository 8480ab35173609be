// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include "core/BidiControls.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <algorithm>

// Passes dialogs and addresses straight to Qt, and builds message boxes that show foreign text
// literally. PlainMessageBox first strips bidirectional controls, then cuts the cleaned text with
// ShortBoxText, so the limits count what is really shown. It only builds the box; showing it is
// left to the caller, through ExecDialog.
TDesktop::~TDesktop() = default;

int TDesktop::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

void TDesktop::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

namespace {

// A box the screen can hold: this many lines, each cut at this many
// characters, and no more characters in all; the rest is in the details.
constexpr qsizetype ShownLines = 30;
constexpr qsizetype ShownLineLength = 300;
constexpr qsizetype ShownLength = 3000;
const QString Ellipsis = QString(QChar(0x2026));

QString ShownWithoutBidiControls(const QString& text) {
    // The view points into octets, so the array must outlive it.
    const QByteArray octets = text.toUtf8();
    const std::string_view view(octets.constData(), static_cast<size_t>(octets.size()));
    if (!HasBidiControls(view)) return text;
    return QString::fromStdString(::WithoutBidiControls(view));
}

} // namespace

QString ShortBoxText(const QString& text) {
    QString shown;
    qsizetype lines = 0;
    // With <=, an empty text, or one ending in a newline, still gives its last empty line.
    for (qsizetype start = 0; start <= text.size(); ++lines) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        if (lines == ShownLines || shown.size() >= ShownLength) return shown + Ellipsis;
        if (lines > 0) shown += u'\n';
        // The newline can bring shown to 3000 at most, so room is never negative. After nine uncut
        // lines of 300 it holds 2709 characters with the newline, leaving 291 for the tenth.
        const qsizetype room = std::min(ShownLineLength, ShownLength - shown.size());
        shown += text.mid(start, std::min(end - start, room));
        if (end - start > room) shown += Ellipsis;
        start = end + 1;
    }
    return shown;
}

std::unique_ptr<QMessageBox> PlainMessageBox(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    const QString clean = ShownWithoutBidiControls(text);
    const QString shown = ShortBoxText(clean);
    box->setText(shown);
    // The whole text stays readable, in a field that scrolls.
    if (shown != clean) box->setDetailedText(clean);
    return box;
}
