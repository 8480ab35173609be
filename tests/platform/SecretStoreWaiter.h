// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one secret-store call to its answer on a local event loop (a test may
// wait; the program never does).

#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

inline QCoreApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "secret-store-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// The store's answer, or Failed with "no answer" after 20 s.
template <typename TCall>
TSecretResult Await(TCall call) {
    TestApplication();
    QEventLoop loop;
    std::optional<TSecretResult> answer;
    call([&](const TSecretResult& result) {
        TSecretResult copy;
        copy.Status = result.Status;
        copy.Reason = result.Reason;
        copy.Secret = result.Secret;
        answer = std::move(copy);
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!answer) loop.exec();
    if (!answer) {
        TSecretResult none;
        none.Reason = QStringLiteral("no answer");
        return none;
    }
    return std::move(*answer);
}
