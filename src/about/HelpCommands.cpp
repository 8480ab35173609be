// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/HelpCommands.h"

#include "about/DialogPlacement.h"
#include "platform/Desktop.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <array>
#include <memory>

// The pages are a resource of this static library: name it so the linker
// keeps it in every program that shows help.
static void InitHelpResource() {
    // Qt requires this macro outside any namespace, which is why the function does not sit in the
    // unnamed one below.
    Q_INIT_RESOURCE(tolvane_help);
}

namespace {

struct THelpTopic {
    int Context;
    const char* Page;
};
// Maps context numbers to page names within a help file's folder; a further topic is one more row.
constexpr std::array<THelpTopic, 1> HelpTopics = {{{MainHelpContext, "index.html"}}};

void PlaceOver(QWidget* mainWindow, QWidget& dialog) {
    // Without a main window the dialog is not positioned here.
    if (mainWindow)
        PlaceDialog(dialog, mainWindow, [mainWindow](const QSize& outer) {
            return MessageDialogPosition(mainWindow->frameGeometry(), outer);
        });
}

} // namespace

QString HelpTopicUrl(const QString& helpFile, int context) {
    // The static's initializer runs once, on the first call, and must come before QFile::exists,
    // which cannot see unregistered pages.
    static const bool registered = (InitHelpResource(), true);
    (void)registered;
    // Each help file is a folder of pages named after it: Tolvane.chm -> :/help/Tolvane.
    const QString folder = ":/help/" + QFileInfo(helpFile).completeBaseName();
    for (const THelpTopic& topic : HelpTopics) {
        const QString page = folder + "/" + topic.Page;
        // The number must match and the page must exist. QFile takes ":/help/Tolvane/index.html",
        // while the viewer needs a URL, so "qrc" goes in front: "qrc:/help/Tolvane/index.html".
        if (topic.Context == context && QFile::exists(page)) return "qrc" + page;
    }
    return {};
}

void acHelpExecute(QWidget* mainWindow, TDesktop& desktop, const QString& helpFile) {
    ShowHelpContext(mainWindow, desktop, helpFile, MainHelpContext);
}

void ShowHelpContext(QWidget* mainWindow, TDesktop& desktop, const QString& helpFile, int context) {
    const QString url = HelpTopicUrl(helpFile, context);
    if (url.isEmpty()) {
        const auto message =
            PlainMessageBox(QMessageBox::Critical, "Error",
                            QString("Cannot find the help file \"%1\".").arg(helpFile),
                            QMessageBox::Ok);
        // Sized before it is placed, because the position is worked out from the dialog's outer
        // size.
        message->adjustSize();
        PlaceOver(mainWindow, *message);
        desktop.ExecDialog(*message);
        return;
    }
    // Lives on the stack, so ExecDialog must not return before the viewer is closed.
    QDialog viewer;
    viewer.setObjectName("HelpViewer");
    viewer.setWindowTitle("Tolvane Help");
    viewer.setWindowFlags(viewer.windowFlags() | Qt::WindowMaximizeButtonHint);
    // The viewer is the parent and frees the browser, as it does the layout.
    auto* browser = new QTextBrowser(&viewer);
    browser->setObjectName("HelpBrowser");
    // Pages link only to each other; nothing is handed to the outside.
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl(url));
    auto* layout = new QVBoxLayout(&viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    viewer.resize(620, 460);
    PlaceOver(mainWindow, viewer);
    desktop.ExecDialog(viewer);
}

// The window is unused because no dialog is shown here.
void acQuenmarkExecute(QWidget* /*mainWindow*/, TDesktop& desktop) {
    desktop.OpenUrl(QUrl(QString::fromLatin1(MakerWebSiteAddress)));
}
