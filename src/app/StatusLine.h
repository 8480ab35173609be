// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's status bar. The outcome of the last command sits in a
// label of its own, so that the hints a menu shows while it is open pass
// over it and leave it as it was; it stays until the next command. A text
// longer than the bar is cut with an ellipsis, and its tool tip shows it all.

#include <QStatusBar>

class QLabel;

class TStatusLine : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* parent);

    void ShowText(const QString& text);
    void ClearText() { ShowText(QString()); }
    // The whole text, as given.
    const QString& Text() const { return FText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Elide();

    QLabel* FLabel = nullptr;
    QString FText;
};
