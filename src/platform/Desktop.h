// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seam between the program and the desktop: every modal dialog the
// program shows (message boxes, questions, the save dialog, the About box,
// the help viewer) is shown through ExecDialog, and every address goes to the
// browser through OpenUrl. The window owns the real one; a test puts in a
// recorder that reads the finished dialog and answers it in the user's place.

#include <QMessageBox>
#include <memory>

class QDialog;
class QUrl;
class QWidget;

class TDesktop {
public:
    TDesktop() = default;
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;
    virtual ~TDesktop();

    // Shows the dialog, already built and placed, modally; returns its result
    // (for a message box, the button chosen).
    virtual int ExecDialog(QDialog& dialog);

    // Opens the address in the default browser; whether one opens is not known.
    virtual void OpenUrl(const QUrl& url);
};

// A message box whose text is shown as it stands: texts from an agent, a file
// name or a server are never read as markup, links or pictures, and never
// turned around by the bidirectional controls they hold. A text too long for
// the screen is cut (ShortBoxText) and given whole in the box's details.
// The text cut to a few lines of a few hundred characters, an ellipsis where
// it was cut; a short text as it is.
QString ShortBoxText(const QString& text);
std::unique_ptr<QMessageBox> PlainMessageBox(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QWidget* parent = nullptr);
