#pragma once
// The seam between the Help menu's commands and the desktop: showing a modal
// dialog and handing an address to the user's browser. The commands take a
// TDesktop&; the window passes the real one, tests pass a recorder that reads
// the finished dialog or the address instead of showing or opening anything.

class QDialog;
class QUrl;

class TDesktop {
public:
    TDesktop() = default;
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;
    virtual ~TDesktop();

    // Shows the dialog, already built and placed, modally; returns its result.
    virtual int ExecDialog(QDialog& dialog);

    // Opens the address in the default browser; whether one opens is not known.
    virtual void OpenUrl(const QUrl& url);
};
