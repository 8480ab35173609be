// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StatusLine.h"

#include <QEvent>
#include <QLabel>

TStatusLine::TStatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    FLabel = new QLabel(this);
    FLabel->setObjectName("StatusText1");
    // A long text must not widen the window: the label takes the room it gets.
    FLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->installEventFilter(this);
    // A normal item, not a permanent one: a hint shown by showMessage covers
    // it for as long as the hint lasts.
    addWidget(FLabel, 1);
}

void TStatusLine::ShowText(const QString& text) {
    FText = text;
    FLabel->setToolTip(text);
    Elide();
}

bool TStatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FLabel && event->type() == QEvent::Resize) Elide();
    return QStatusBar::eventFilter(watched, event);
}

void TStatusLine::Elide() {
    const int room = FLabel->contentsRect().width();
    FLabel->setText(FLabel->fontMetrics().elidedText(FText, Qt::ElideRight, room));
}
