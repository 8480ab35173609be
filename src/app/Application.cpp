// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "about/HelpCommands.h"
#include "about/Maker.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>

// Outside any namespace, as the resource registration requires.
void InitializeResources() {
    Q_INIT_RESOURCE(tolvane);
}

namespace {

// An icon whose files are decoded when it is first drawn, not when it is
// made: decoding every picture and every size of the program's icon was a
// good part of start-up, and most of them are not drawn then, some never.
// Until then it answers only the sizes it was given.
class TDeferredIconEngine final : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::vector<std::pair<QString, QSize>> files)
        : FFiles(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Loaded().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        Loaded().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (!FLoaded && mode == QIcon::Normal && state == QIcon::Off) {
            QList<QSize> sizes;
            for (const auto& file : FFiles)
                sizes.append(file.second);
            return sizes;
        }
        return Loaded().availableSizes(mode, state);
    }
    bool isNull() override { return FLoaded ? FIcon.isNull() : FFiles.empty(); }
    QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

private:
    TDeferredIconEngine(const TDeferredIconEngine&) = default;

    QIcon& Loaded() {
        if (!FLoaded) {
            for (const auto& [file, size] : FFiles)
                FIcon.addFile(file, size);
            FLoaded = true;
        }
        return FIcon;
    }

    std::vector<std::pair<QString, QSize>> FFiles;
    QIcon FIcon;
    bool FLoaded = false;
};

} // namespace

QIcon DeferredIcon(std::vector<std::pair<QString, QSize>> files) {
    return QIcon(new TDeferredIconEngine(std::move(files)));
}

QIcon ProgramIcon() {
    InitializeResources();
    std::vector<std::pair<QString, QSize>> files;
    for (int size : {16, 32, 48, 64, 128})
        files.emplace_back(QString(":/icons/tolvane-%1.png").arg(size), QSize(size, size));
    return DeferredIcon(std::move(files));
}

QString NoDisplayReason() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name)) return {};
    return QStringLiteral("DISPLAY is not set");
}

void InitializeApplication(QApplication& application) {
    // The name only: a display name would be appended to every window's
    // caption by the window system ("About... — Tolvane"), and the captions
    // are the program's own.
    QApplication::setApplicationName(QString::fromLatin1(ProductNameText));
    application.setProperty(HelpFileProperty, QString::fromLatin1(HelpFileName));
    QApplication::setWindowIcon(ProgramIcon());
}
