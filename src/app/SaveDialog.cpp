// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveDialog.h"

#include "io/ExportWriters.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A name typed without an extension takes the one of the kind the user
// picked, as a desktop save dialog does ("csv" for the first entry).
QString ExtensionOfFilter(const QStringList& filters, const QString& filter) {
    const std::vector<std::string> extensions = ExportExtensions();
    const qsizetype at = filters.indexOf(filter);
    if (at < 0 || static_cast<size_t>(at) >= extensions.size()) return {};
    return QString::fromStdString(extensions[static_cast<size_t>(at)]).mid(1);
}

// Qt's own file dialog, with the two checks a save dialog owes the user made
// here: the folder must exist, and an existing file is replaced only after
// the user agreed. Qt's dialog checks neither the first nor, for the second,
// shows the name as plain text; both questions go through the desktop.
class TSaveFileDialog final : public QFileDialog {
public:
    TSaveFileDialog(QWidget* parent, TDesktop& desktop) : QFileDialog(parent), FDesktop(desktop) {
        setObjectName("SaveDialog1");
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // The checks in accept() hold only for Qt's dialog, not a native one.
        setOption(QFileDialog::DontUseNativeDialog, true);
        setOption(QFileDialog::DontConfirmOverwrite, true);
        setSizeGripEnabled(true);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QFileInfo chosen(files.constFirst());
        // A folder's name opens the folder, as the dialog has always done.
        if (chosen.isDir()) return QFileDialog::accept();
        if (!chosen.absoluteDir().exists()) {
            Tell(QMessageBox::Warning,
                 QString("The folder \"%1\" does not exist.\nCheck the name and try again.")
                     .arg(QDir::toNativeSeparators(chosen.absolutePath())),
                 QMessageBox::Ok);
            return;
        }
        if (chosen.exists() &&
            Tell(QMessageBox::Warning,
                 QString("%1 already exists.\nDo you want to replace it?").arg(chosen.fileName()),
                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        QFileDialog::accept();
    }

private:
    int Tell(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        const auto box = PlainMessageBox(icon, windowTitle(), text, buttons, this);
        if (buttons.testFlag(QMessageBox::No)) box->setDefaultButton(QMessageBox::No);
        return FDesktop.ExecDialog(*box);
    }

    TDesktop& FDesktop;
};

} // namespace

QStringList TSaveDialog::NameFilters() {
    QStringList captions;
    for (const std::string& caption : ExportCaptions())
        captions << QString::fromStdString(caption);
    return captions;
}

bool TSaveDialog::Execute(QWidget* parent, TDesktop& desktop) {
    TSaveFileDialog box(parent, desktop);
    const QStringList filters = NameFilters();
    box.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        box.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty()) box.selectFile(FileName);
    box.setDefaultSuffix(ExtensionOfFilter(filters, box.selectedNameFilter()));
    QObject::connect(&box, &QFileDialog::filterSelected, &box,
                     [&box, &filters](const QString& filter) {
                         box.setDefaultSuffix(ExtensionOfFilter(filters, filter));
                     });
    if (desktop.ExecDialog(box) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    FileName = box.selectedFiles().constFirst();
    FilterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
    return true;
}
