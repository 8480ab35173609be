// The settings loader on a headless stand-in of the main window: the parts
// the file touches (three history boxes, the list's column header) under a
// widget on the offscreen platform. Any bytes in the file may leave the
// stand-in as it was or change it; none may crash it. A file the load
// refused stays byte for byte; whatever the load gave the boxes, a save and
// a load into a fresh stand-in must give back, and two stand-ins open at once
// both keep what they added.

#include "core/Exceptions.h"
#include "io/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The main window's parts that the settings file reaches, by their names.
struct TStandInWindow {
    QWidget Form;
    QComboBox* cbxHost = NewBox("cbxHost", "127.0.0.1");
    QComboBox* cbxCommunity = NewBox("cbxCommunity", "tarnel");
    QComboBox* cbxOID = NewBox("cbxOID", "1.3.6.1.2.1.1.1.0");
    QTreeView* ListView1 = new QTreeView(&Form);
    QStandardItemModel Model{0, 5};

    TStandInWindow() {
        ListView1->setObjectName("ListView1");
        ListView1->setModel(&Model);
        ListView1->header()->setStretchLastSection(false);
        Reset();
    }
    // Back to the window's state at its start: no histories, the designed
    // texts, placement and column widths.
    void Reset() {
        const char* const texts[] = {"127.0.0.1", "tarnel", "1.3.6.1.2.1.1.1.0"};
        int i = 0;
        for (QComboBox* box : {cbxHost, cbxCommunity, cbxOID}) {
            box->clear();
            box->setEditText(texts[i++]);
        }
        Form.setWindowState(Qt::WindowNoState);
        Form.setGeometry(0, 0, 562, 263);
        const int widths[] = {75, 75, 150, 100, 125};
        for (int column = 0; column < 5; ++column)
            ListView1->header()->resizeSection(column, widths[column]);
    }
    QComboBox* NewBox(const char* name, const char* text) {
        auto* box = new QComboBox(&Form);
        box->setObjectName(name);
        box->setEditable(true);
        box->setEditText(text);
        return box;
    }
    QList<QStringList> Histories() const {
        QList<QStringList> histories;
        for (const QComboBox* box : {cbxHost, cbxCommunity, cbxOID}) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            histories << items;
        }
        return histories;
    }
};

// One application for the whole run, on the offscreen platform; a folder on
// a memory file system where there is one, as every input is written out.
struct TFuzzEnvironment {
    std::unique_ptr<QApplication> Application;
    std::unique_ptr<QTemporaryDir> Folder;
    // Made once when the application is ours (a window is dear to make, and
    // each input starts from Reset()); under another's application, which
    // may end before this does, each input makes its own.
    std::unique_ptr<TStandInWindow> Window;
    std::unique_ptr<TStandInWindow> Reopened;

    TFuzzEnvironment() {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz_settings";
            static char* argv[] = {name, nullptr};
            Application = std::make_unique<QApplication>(argc, argv);
        }
        const QString shared = QStringLiteral("/dev/shm");
        const QString base = QFileInfo(shared).isWritable() ? shared : QDir::tempPath();
        Folder = std::make_unique<QTemporaryDir>(base + "/tolvane-fuzz-XXXXXX");
        if (!Folder->isValid()) std::abort();
        if (Application) {
            Window = std::make_unique<TStandInWindow>();
            Reopened = std::make_unique<TStandInWindow>();
        }
    }
    QString ExecutablePath() const { return Folder->filePath("tolvane"); }
};

void WriteBytes(const QString& path, const char* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) std::abort();
}

bool HoldsBytes(const QString& path, const char* data, size_t size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.readAll() == QByteArray::fromRawData(data, static_cast<qsizetype>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFuzzEnvironment environment;
    const QString executable = environment.ExecutablePath();
    const char* const bytes = reinterpret_cast<const char*>(data);
    WriteBytes(SettingsFilePath(executable), bytes, size);

    std::unique_ptr<TStandInWindow> ownWindow, ownReopened;
    if (!environment.Window) {
        ownWindow = std::make_unique<TStandInWindow>();
        ownReopened = std::make_unique<TStandInWindow>();
    }
    TStandInWindow& window = environment.Window ? *environment.Window : *ownWindow;
    window.Reset();
    TSettingsDocument document;
    LoadSettings(document, &window.Form, window.ListView1->header(), executable);
    try {
        SaveSettings(document, &window.Form, window.ListView1->header(), executable);
    } catch (const Exception&) {
        // A file that cannot be read is not written; a document with a bad
        // value is written, then the failure told.
    }
    if (!document.IsActive()) {
        if (!HoldsBytes(SettingsFilePath(executable), bytes, size)) std::abort();
        return 0;
    }

    TStandInWindow& reopened = environment.Reopened ? *environment.Reopened : *ownReopened;
    reopened.Reset();
    TSettingsDocument again;
    LoadSettings(again, &reopened.Form, reopened.ListView1->header(), executable);
    if (!again.IsActive()) std::abort(); // the program's own file must read
    if (reopened.Histories() != window.Histories()) std::abort();

    // Both windows open at once, each adding an entry: whichever closes last
    // keeps the other's too.
    window.cbxHost->insertItem(0, QStringLiteral("fuzz-first"));
    reopened.cbxHost->insertItem(0, QStringLiteral("fuzz-second"));
    for (auto [form, open] : {std::pair{&window, &document}, std::pair{&reopened, &again}}) {
        try {
            SaveSettings(*open, &form->Form, form->ListView1->header(), executable);
        } catch (const Exception&) {
        }
    }
    window.Reset();
    TSettingsDocument merged;
    LoadSettings(merged, &window.Form, window.ListView1->header(), executable);
    const QStringList hosts = window.Histories().front();
    if (!hosts.contains(QStringLiteral("fuzz-first")) ||
        !hosts.contains(QStringLiteral("fuzz-second")))
        std::abort();
    return 0;
}
