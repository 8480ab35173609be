// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's desktop in a benchmark: a message box is the run's failure,
// handed to onMessage, and nothing waits on a box nobody closes.

#include "platform/Desktop.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <string>

class TBenchDesktop : public TDesktop {
public:
    explicit TBenchDesktop(std::function<void(const std::string&)> onMessage)
        : FOnMessage(std::move(onMessage)) {}

    int ExecDialog(QDialog& dialog) override {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) FOnMessage(box->text().toStdString());
        return QDialog::Rejected;
    }

private:
    std::function<void(const std::string&)> FOnMessage;
};
