// SPDX-License-Identifier: GPL-3.0-or-later
// What the user keeps survives a write that cannot finish: a settings save
// or an export onto a full disk or a read-only mount fails with a message and
// leaves the previous file byte for byte, and a normal close always writes
// the histories. The window is driven as the user drives it; the disk is a
// tiny tmpfs mounted over a folder of the test's own, in the private mount
// namespace that netns-run --mount gives every case.
#include "app/Application.h"
#include "app/WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using namespace windowtest;

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";
const char* const SysName = "1.3.6.1.2.1.1.5.0";
const char* const TinyDisk = "size=16k";

std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    return file.readAll().toStdString();
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A tmpfs over a folder, taken away again at the end so that the folder
// itself can be removed.
class TTinyMount {
public:
    explicit TTinyMount(const QString& folder)
        : FPath(QFile::encodeName(folder).toStdString()),
          FMounted(::mount("tolvane-test", FPath.c_str(), "tmpfs", 0, TinyDisk) == 0),
          FError(FMounted ? 0 : errno) {}
    ~TTinyMount() {
        if (FMounted) ::umount2(FPath.c_str(), MNT_DETACH);
    }
    TTinyMount(const TTinyMount&) = delete;
    TTinyMount& operator=(const TTinyMount&) = delete;

    bool Mounted() const { return FMounted; }
    std::string Error() const { return std::strerror(FError); }
    bool SetReadOnly(bool readOnly) {
        return ::mount("tolvane-test", FPath.c_str(), "tmpfs",
                       MS_REMOUNT | (readOnly ? MS_RDONLY : 0), TinyDisk) == 0;
    }

private:
    std::string FPath;
    bool FMounted;
    int FError;
};

// Fills the disk under folder with one file until no byte more fits.
bool FillDisk(const QString& folder) {
    const std::string path = QFile::encodeName(folder + "/filler").toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    bool full = false;
    for (int i = 0; i < 1000 && !full; ++i)
        full = ::write(fd, block.data(), block.size()) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

class DataSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeApplication(*qApp);
        ASSERT_TRUE(FFolder.isValid());
    }

    // A window whose settings file lives in folder, shown as at a start.
    std::unique_ptr<TMainWindow> OpenWindow(const QString& folder) {
        auto form = std::make_unique<TMainWindow>();
        form->SetExecutablePath(folder + "/tolvane");
        auto desktop = std::make_unique<TRecordingDesktop>();
        // An existing export file is replaced; every other box is answered
        // with its default button.
        desktop->Reply = [](const QMessageBox& box) {
            return box.text().endsWith("Do you want to replace it?") ? QMessageBox::Yes
                                                                       : QMessageBox::NoButton;
        };
        desktop->OnDialog = [this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box && !box->text().endsWith("Do you want to replace it?")) FMessages << box->text();
        };
        SaveAs = &desktop->SaveAs;
        form->SetDesktop(std::move(desktop));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Types the texts and runs a Get that the agent answers.
    void Get(TMainWindow& form, const QString& community, const QString& oid) {
        FakeAgent agent(
            "127.0.0.1", 161,
            FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(oid.toStdString(), "answer")}, 0,
                                                   0, 0, community.toStdString()))}});
        TWindowParts(form).cbxCommunity->setEditText(community);
        TWindowParts(form).cbxHost->setEditText("127.0.0.1");
        TWindowParts(form).cbxOID->setEditText(oid);
        TWindowParts(form).acGet->trigger();
        ASSERT_EQ(ShownRows(form).size(), 1u);
    }

    static void Close(TMainWindow& form) {
        TWindowParts(form).acExit->trigger();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static QString SettingsPath(const QString& folder) { return folder + "/tolvane.XML"; }

    QTemporaryDir FFolder;
    QStringList FMessages;
    std::vector<QString>* SaveAs = nullptr; // the names the last window's save dialog takes
};

TEST_F(DataSafetyTest, ANormalCloseAlwaysWritesTheHistories) {
    const QString folder = FFolder.path();
    {
        auto form = OpenWindow(folder);
        Get(*form, "tarnel", SysDescr);
        Close(*form);
        EXPECT_FALSE(form->isVisible());
    }
    const std::string first = FileBytes(SettingsPath(folder));
    EXPECT_NE(first.find("<Values><cbxHost>127.0.0.1</cbxHost><cbxCommunity>tarnel</cbxCommunity>"
                         "<cbxOID>1.3.6.1.2.1.1.1.0</cbxOID></Values>"),
              std::string::npos)
        << first;

    // The next start shows them, and the next close adds to them.
    {
        auto form = OpenWindow(folder);
        EXPECT_EQ(Items(TWindowParts(*form).cbxOID), QStringList({SysDescr}));
        EXPECT_EQ(TWindowParts(*form).cbxCommunity->currentText(), "tarnel");
        Get(*form, "public", SysName);
        Close(*form);
        EXPECT_FALSE(form->isVisible());
    }
    const std::string second = FileBytes(SettingsPath(folder));
    EXPECT_NE(second.find("<cbxCommunity>public,tarnel</cbxCommunity><cbxOID>1.3.6.1.2.1.1.5.0,"
                          "1.3.6.1.2.1.1.1.0</cbxOID>"),
              std::string::npos)
        << second;
    EXPECT_TRUE(FMessages.isEmpty());
}

// Found by the settings fuzz target: with two "Values" in a hand-edited file,
// the save replaced only the first, and the next start read the stale second
// one, so the histories of the session were lost.
TEST_F(DataSafetyTest, HistoriesWrittenAtCloseAreTheOnesTheNextStartShows) {
    const QString folder = FFolder.path();
    {
        QFile file(SettingsPath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Tolvane><Values><cbxHost>10.0.0.1</cbxHost></Values>"
                   "<Values><cbxHost>stale</cbxHost></Values></Tolvane>");
    }
    {
        auto form = OpenWindow(folder);
        EXPECT_EQ(Items(TWindowParts(*form).cbxHost), QStringList({"10.0.0.1"}));
        Get(*form, "tarnel", SysDescr);
        Close(*form);
        EXPECT_FALSE(form->isVisible());
    }
    auto form = OpenWindow(folder);
    EXPECT_EQ(Items(TWindowParts(*form).cbxHost), QStringList({"127.0.0.1", "10.0.0.1"}));
    EXPECT_EQ(Items(TWindowParts(*form).cbxOID), QStringList({SysDescr}));
    EXPECT_TRUE(FMessages.isEmpty());
}

struct DiskFault {
    const char* name;
    std::function<bool(TTinyMount&, const QString&)> breakDisk;
    std::function<bool(TTinyMount&, const QString&)> mendDisk;
    const char* reason;
};

// With the disk full or read-only, Export and the close's save both fail with
// the system's reason, and both files stay exactly as they were; once the disk
// is mended the same window closes and keeps what was typed meanwhile.
TEST_F(DataSafetyTest, WritesThatCannotFinishLeaveThePreviousFilesByteForByte) {
    const DiskFault faults[] = {
        {"full disk", [](TTinyMount&, const QString& folder) { return FillDisk(folder); },
         [](TTinyMount&, const QString& folder) { return QFile::remove(folder + "/filler"); },
         "No space left on device"},
        {"read-only mount",
         [](TTinyMount& mount, const QString&) { return mount.SetReadOnly(true); },
         [](TTinyMount& mount, const QString&) { return mount.SetReadOnly(false); },
         "Read-only file system"},
    };
    for (const DiskFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        FMessages.clear();
        const QString folder = FFolder.filePath(fault.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        TTinyMount disk(folder);
        ASSERT_TRUE(disk.Mounted()) << "no tmpfs could be mounted here: " << disk.Error();
        {
            auto form = OpenWindow(folder);
            Get(*form, "tarnel", SysDescr);
            Close(*form);
        }
        const QString settings = SettingsPath(folder);
        const std::string savedSettings = FileBytes(settings);
        ASSERT_NE(savedSettings.find("<cbxOID>1.3.6.1.2.1.1.1.0</cbxOID>"), std::string::npos);

        auto form = OpenWindow(folder);
        const QString exported = folder + "/rows.csv";
        *SaveAs = {exported, exported};
        Get(*form, "tarnel", SysDescr);
        TWindowParts(*form).acExport->trigger();
        const std::string savedRows = FileBytes(exported);
        ASSERT_NE(savedRows.find("sysDescr.0"), std::string::npos);
        ASSERT_TRUE(FMessages.isEmpty()) << FMessages.join("|").toStdString();

        Get(*form, "public", SysName);
        ASSERT_TRUE(fault.breakDisk(disk, folder));
        const QStringList entries = FolderEntries(folder);

        TWindowParts(*form).acExport->trigger();
        Close(*form);
        const auto failure = [&fault](const QString& path) {
            return QString("Cannot create file \"%1\". %2.").arg(path, fault.reason);
        };
        // Asked whether to close without saving, the user said no.
        EXPECT_EQ(FMessages,
                  QStringList({failure(exported),
                               failure(settings) + "\n\nThe settings could not be saved. "
                                                   "Close without saving them?"}));
        EXPECT_TRUE(form->isVisible()) << "the close waits for a save that can finish";
        EXPECT_EQ(FileBytes(exported), savedRows);
        EXPECT_EQ(FileBytes(settings), savedSettings);
        EXPECT_EQ(FolderEntries(folder), entries) << "a temporary file was left behind";

        ASSERT_TRUE(fault.mendDisk(disk, folder));
        Close(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(FMessages.size(), 2);
        const std::string mended = FileBytes(settings);
        EXPECT_NE(mended.find("<cbxOID>1.3.6.1.2.1.1.5.0,1.3.6.1.2.1.1.1.0</cbxOID>"),
                  std::string::npos)
            << mended;
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two windows open at once: the one closed last keeps what the first added.
TEST_F(DataSafetyTest, TwoWindowsClosedOneAfterTheOtherKeepBothHistories) {
    const QString folder = FFolder.path();
    auto first = OpenWindow(folder);
    auto second = OpenWindow(folder);
    Get(*first, "first", SysDescr);
    Get(*second, "second", SysName);
    Close(*first);
    Close(*second);
    EXPECT_FALSE(second->isVisible());
    const std::string saved = FileBytes(SettingsPath(folder));
    EXPECT_NE(saved.find("<cbxCommunity>second,first</cbxCommunity><cbxOID>1.3.6.1.2.1.1.5.0,"
                         "1.3.6.1.2.1.1.1.0</cbxOID>"),
              std::string::npos)
        << saved;
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join("|").toStdString();
}

// A FIFO in the file's place neither holds the start nor is replaced: the
// window opens, and its close says why nothing was saved.
TEST_F(DataSafetyTest, AFifoInTheSettingsFilesPlaceIsRefusedAtOnce) {
    const QString folder = FFolder.path();
    const std::string fifo = QFile::encodeName(SettingsPath(folder)).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto form = OpenWindow(folder);
    Get(*form, "tarnel", SysDescr);
    Close(*form);
    EXPECT_EQ(FMessages, QStringList({"Cannot open file \"" + SettingsPath(folder) +
                                      "\". It is not a regular file.\n\nThe settings could not "
                                      "be saved. Close without saving them?"}));
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A program folder that takes no file: the settings go to the configuration
// folder; where that cannot hold them either, the close tells why and asks.
TEST_F(DataSafetyTest, AFolderThatTakesNoFileSendsTheSettingsToTheConfigurationFolder) {
    const QString program = FFolder.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program));
    TTinyMount disk(program);
    ASSERT_TRUE(disk.Mounted()) << "no tmpfs could be mounted here: " << disk.Error();
    ASSERT_TRUE(disk.SetReadOnly(true));
    const QString blocked = FFolder.filePath("blocked");
    QFile(blocked).open(QIODevice::WriteOnly);
    const QString config = FFolder.filePath("config");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool hadSaved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));

    auto form = OpenWindow(program);
    Get(*form, "tarnel", SysDescr);
    Close(*form);
    EXPECT_EQ(FMessages, QStringList({"Cannot create file \"" + blocked +
                                      "/tolvane/tolvane.XML\". Not a directory.\n\nThe settings "
                                      "could not be saved. Close without saving them?"}));
    EXPECT_TRUE(form->isVisible());

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    Close(*form);
    EXPECT_FALSE(form->isVisible());
    if (hadSaved)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_NE(FileBytes(config + "/tolvane/tolvane.XML").find("<cbxCommunity>tarnel</cbxCommunity>"),
              std::string::npos);
    EXPECT_EQ(FolderEntries(program), QStringList());
}

} // namespace
