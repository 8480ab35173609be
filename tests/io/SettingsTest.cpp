// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/Settings.h"

#include "TempFolder.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "io/WatchLists.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>

// Rectangles in failure messages as x,y wxh.
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

// The order is host, community, OID, the same as in Texts(), so the two lists can be compared
// directly.
const QStringList DefaultTexts = {"127.0.0.1", "tarnel", "1.3.6.1.2.1.1.1.0"};
// There is one width for each of the model's five columns, Col0 to Col4 in the file.
// ColumnWidths() returns them in the same order.
const QList<int> DefaultWidths = {75, 75, 150, 100, 125};
// This is the geometry without the window frame. Tests of an untouched window compare the frame
// with InitialFrame instead, because the platform may add borders.
const QRect DefaultPlacement(0, 0, 562, 263);

// The main window's parts that the settings file touches, without the rest:
// the combo boxes in their creation order inside a panel, then the list.
struct TStandInWindow {
    // Members are initialised in the order they are declared, so Form must come before Panel1, and
    // Panel1 before the boxes that NewComboBox puts inside it. Form is the Qt parent of the panel
    // and the list and deletes them, which is why raw pointers are enough here.
    QWidget Form;
    QWidget* Panel1 = new QWidget(&Form);
    QComboBox* cbxHost = NewComboBox("cbxHost", DefaultTexts[0]);
    QComboBox* cbxCommunity = NewComboBox("cbxCommunity", DefaultTexts[1]);
    QComboBox* cbxOID = NewComboBox("cbxOID", DefaultTexts[2]);
    QTreeView* ListView1 = new QTreeView(&Form);
    QStandardItemModel Model{0, 5};
    // This is the outer frame right after the window is shown, the value an untouched placement is
    // compared with.
    QRect InitialFrame;

    // The object names matter to the tests: elements under Values are matched to components by
    // name, and one test names Panel1 and ListView1 there to show that they take no history.
    TStandInWindow() {
        Panel1->setObjectName("Panel1");
        ListView1->setObjectName("ListView1");
        ListView1->setModel(&Model);
        // With stretching on, the last column would take up the spare width, and its size would
        // depend on the window instead of being the 125 set below.
        ListView1->header()->setStretchLastSection(false);
        for (int column = 0; column < DefaultWidths.size(); ++column)
            ListView1->header()->resizeSection(column, DefaultWidths[column]);
        // The layout also gives the form a real minimum size hint, which the placement test uses
        // as the lower bound of a usable window.
        auto* layout = new QVBoxLayout(&Form);
        layout->addWidget(Panel1);
        layout->addWidget(ListView1);
        Form.setGeometry(DefaultPlacement);
        // Shown, as the window is when it loads; the platform may add a frame.
        Form.show();
        // This has to be read after show(), since the frame's borders are not known before the
        // window exists on the platform.
        InitialFrame = Form.frameGeometry();
    }

    // Moves and sizes the outer frame, as the settings file counts it.
    void SetFrame(const QRect& frame) {
        // In Qt, move() takes the position of the outer frame, but resize() takes the size inside
        // it. The difference between the two current sizes is what the borders add. If they add 8
        // pixels in width, a request for 570 resizes the form to 562; without borders the two
        // sizes are equal.
        Form.move(frame.topLeft());
        Form.resize(frame.size() - (Form.frameGeometry().size() - Form.size()));
    }

    // The member initialisers above call this, so it may rely on Panel1 and on nothing declared
    // after the boxes. The text is typed into the edit field and not added as an item, so a new
    // box shows its default while its history is empty.
    QComboBox* NewComboBox(const char* name, const QString& text) {
        auto* box = new QComboBox(Panel1);
        box->setObjectName(name);
        box->setEditable(true);
        box->setEditText(text);
        return box;
    }

    QHeaderView* Columns() const { return ListView1->header(); }
    // The widths are read back from the header itself, so a width that the header adjusted shows
    // up as a difference.
    QList<int> ColumnWidths() const {
        QList<int> widths;
        for (int column = 0; column < Columns()->count(); ++column)
            widths.append(Columns()->sectionSize(column));
        return widths;
    }
    // These are the texts in the edit fields, which are separate from the histories that Items()
    // returns. A box can show a text and have no items.
    QStringList Texts() const {
        return {cbxHost->currentText(), cbxCommunity->currentText(), cbxOID->currentText()};
    }
};

// The entries come in list order, which the tests rely on: after a load the first entry is the one
// shown in the box.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// A program folder with a non-ASCII name; the settings file lives beside the
// executable.
class SettingsFile : public testing::Test {
protected:
    TTempFolder Folder;
    QString ExecutablePath;
    std::string FilePath;

    // Every test starts with an existing program folder that holds no settings file, and with
    // XDG_CONFIG_HOME pointing into the temporary folder. Tests that need other places change
    // ExecutablePath or the variable afterwards.
    void SetUp() override {
        // The literal is split because a hex escape in C++ takes in every hex digit that follows,
        // and the letter e is one. Written as one piece, the escape would run on into the folder
        // name.
        const std::string programFolder = Folder / "Gr\xc3\xbc\xc3\x9f"
                                                   "e bin";
        // The folder has to exist before a load: where it is missing, the settings go to the
        // configuration folder, as a later test shows.
        std::filesystem::create_directory(programFolder);
        // The executable itself is never created. The settings code gets this path as an argument
        // and derives the file's place from it.
        ExecutablePath = QString::fromStdString(programFolder + "/tolvane");
        FilePath = programFolder + "/tolvane.XML";
        // An installed copy's file goes here, never to the user's own folder.
        ConfigHome = Folder / "config";
        // The value is copied into a string because the pointer from getenv may no longer hold
        // once setenv changes the variable.
        if (const char* saved = std::getenv("XDG_CONFIG_HOME")) SavedConfigHome = saved;
        ::setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1);
    }
    // The variable belongs to the whole process, so it must be put back for the tests that follow.
    // The optional tells a variable that was unset from one that was set to an empty text.
    void TearDown() override {
        if (SavedConfigHome)
            ::setenv("XDG_CONFIG_HOME", SavedConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // This is only a path. The tests find the file below it in a tolvane folder that they do not
    // create themselves.
    std::string ConfigHome;
    std::optional<std::string> SavedConfigHome;

    // The path as it appears in the file's bytes, with markup characters escaped, so the expected
    // text holds even if the temporary folder's name contains one.
    std::string PathAttribute() const { return ExecutablePath.toHtmlEscaped().toStdString(); }

    // Load and Save take the document separately from the window. A test can so close a window
    // with the document it was loaded from, with one that saw no load, or with two documents on
    // the same file.
    void Load(TStandInWindow& window, TSettingsDocument& document) {
        LoadSettings(document, &window.Form, window.Columns(), ExecutablePath);
    }
    void Save(TStandInWindow& window, TSettingsDocument& document) {
        SaveSettings(document, &window.Form, window.Columns(), ExecutablePath);
    }
    // A window started, loaded and left as the load made it.
    std::unique_ptr<TStandInWindow> Start(TSettingsDocument& document) {
        // The window is shown by its constructor before the load runs, so the stored placement is
        // applied to a window that already has a frame.
        auto window = std::make_unique<TStandInWindow>();
        Load(*window, document);
        return window;
    }
    // The document used for the load ends with this call. The result suits tests that look at the
    // window afterwards; a test that saves needs a document of its own.
    std::unique_ptr<TStandInWindow> StartOn(const std::string& content) {
        WriteFileBytes(FilePath, content);
        TSettingsDocument document;
        return Start(document);
    }
};

// The defaults mean the form's own start values: its frame, its widths and its texts, with no
// history in any box. Counts cannot be negative, so a sum of zero means that all three are empty.
void ExpectDefaults(const TStandInWindow& window) {
    EXPECT_EQ(window.Form.frameGeometry(), window.InitialFrame);
    EXPECT_EQ(window.Form.windowState(), Qt::WindowNoState);
    EXPECT_EQ(window.ColumnWidths(), DefaultWidths);
    EXPECT_EQ(window.Texts(), DefaultTexts);
    EXPECT_EQ(window.cbxHost->count() + window.cbxCommunity->count() + window.cbxOID->count(), 0);
}

} // namespace

// The extension is looked for in the last path component alone: the dot in t.d stays. Of two dots
// the last one counts, so tolvane.1.2 becomes tolvane.1.XML.
TEST(SettingsFilePath, ReplacesOrAppendsTheExtension) {
    struct Case {
        const char* executable;
        const char* file;
    } cases[] = {
        {"/opt/tolvane/tolvane", "/opt/tolvane/tolvane.XML"},
        {"/opt/tolvane/tolvane.bin", "/opt/tolvane/tolvane.XML"},
        {"/opt/t.d/tolvane", "/opt/t.d/tolvane.XML"},
        {"/opt/t/tolvane.1.2", "/opt/t/tolvane.1.XML"},
        {"tolvane", "tolvane.XML"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFilePath(c.executable), c.file) << c.executable;
}

TEST_F(SettingsFile, FirstStartCreatesTheOwnerOnlyRoot) {
    TSettingsDocument document;
    auto window = Start(document);
    // The new file holds just the root with the executable's path. There is no XML declaration, no
    // line break at the end and no section yet, since the window has not been closed.
    EXPECT_EQ(ReadFileBytes(FilePath), "<Tolvane Path=\"" + PathAttribute() + "\"/>");
    EXPECT_EQ(FileMode(FilePath), 0600u);
    ExpectDefaults(*window);

    QDomDocument reread;
    // The comparison above is of bytes. Parsing the file as well shows that an XML reader gets the
    // folder's non-ASCII letters back unchanged.
    ASSERT_TRUE(reread.setContent(QByteArray::fromStdString(ReadFileBytes(FilePath))));
    EXPECT_EQ(reread.documentElement().attribute("Path"), ExecutablePath);
}

TEST_F(SettingsFile, CloseWritesTheTreeAndTheNextStartRestoresIt) {
    {
        // The inner block ends the first window and its document before the second start, so what
        // comes back can have come from the file alone.
        TSettingsDocument document;
        auto window = Start(document);
        window->SetFrame(QRect(120, 80, 570, 300));
        // The numbers expected in the file below rest on this frame. If the platform does not
        // grant it, the test stops here and does not report a wrong file.
        ASSERT_EQ(window->Form.frameGeometry(), QRect(120, 80, 570, 300));
        window->cbxHost->addItems({"127.0.0.1", "192.168.1.20"});
        window->cbxCommunity->addItems({"tarnel"});
        window->cbxOID->addItems({"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.1.0"});
        ::chmod(FilePath.c_str(), 0644);
        // The mode was just widened to 0644. The save must bring it back to 0600, because the file
        // holds community strings.
        Save(*window, document);
    }
    // The whole text is compared, so the order of the elements is part of the check: placement
    // first, then state and columns, then the boxes in their creation order. Entries of a history
    // are joined by commas.
    EXPECT_EQ(ReadFileBytes(FilePath),
              "<Tolvane Path=\"" + PathAttribute() +
                  "\"><Settings><Left>120</Left><Top>80</Top><FWidth>570</FWidth>"
                  "<FHeight>300</FHeight><State>0</State><Col0>75</Col0><Col1>75</Col1>"
                  "<Col2>150</Col2><Col3>100</Col3><Col4>125</Col4></Settings><Values>"
                  "<cbxHost>127.0.0.1,192.168.1.20</cbxHost><cbxCommunity>tarnel</cbxCommunity>"
                  "<cbxOID>1.3.6.1.2.1.1.5.0,1.3.6.1.2.1.1.1.0</cbxOID></Values></Tolvane>");
    EXPECT_EQ(FileMode(FilePath), 0600u);

    TSettingsDocument document;
    auto window = Start(document);
    EXPECT_EQ(window->Form.frameGeometry(), QRect(120, 80, 570, 300));
    EXPECT_EQ(Items(window->cbxHost), QStringList({"127.0.0.1", "192.168.1.20"}));
    // The OID box shows 1.3.6.1.2.1.1.5.0, the first entry of its history, and no longer the
    // default ending in 1.1.0.
    EXPECT_EQ(window->Texts(), QStringList({"127.0.0.1", "tarnel", "1.3.6.1.2.1.1.5.0"}));
}

TEST_F(SettingsFile, PlacementWidthsAndAwkwardHistoriesComeBackWhole) {
    // Every entry strains the comma-separated form in its own way: the separator or a quote inside
    // an entry, letters beyond ASCII, an entry with no text, a leading space, a tab, and a control
    // character. The last literal is split because the letter b is a hex digit and would otherwise
    // be taken into the escape.
    const QStringList hosts = {"my host",
                               "a,b",
                               "say \"hi\"",
                               "Gr\u00fc\u00dfe \u65e5\u672c",
                               "",
                               " lead",
                               "tab\there",
                               "a\x01"
                               "b"};
    {
        TSettingsDocument document;
        auto window = Start(document);
        window->SetFrame(QRect(30, 40, 333, 222));
        // None of these equals the default of its column, so a width that was not restored cannot
        // pass by chance.
        const QList<int> widths = {30, 40, 50, 60, 70};
        for (int column = 0; column < widths.size(); ++column)
            window->Columns()->resizeSection(column, widths[column]);
        window->cbxHost->addItems(hosts);
        window->cbxOID->addItems({"1.3.6.1.2.1.1.5.0"});
        Save(*window, document);
        // A second save from the same document changes nothing.
        const std::string first = ReadFileBytes(FilePath);
        // Saving merges with what the file already holds. This shows that the merge finds its own
        // earlier entries again and neither doubles nor reorders them.
        Save(*window, document);
        EXPECT_EQ(ReadFileBytes(FilePath), first);
    }
    TSettingsDocument document;
    auto window = Start(document);
    EXPECT_EQ(window->Form.frameGeometry(), QRect(30, 40, 333, 222));
    EXPECT_EQ(window->ColumnWidths(), QList<int>({30, 40, 50, 60, 70}));
    // XML has no place for U+0001, so that one character is left out.
    QStringList expected = hosts;
    // Dropping U+0001 joins the two letters around it, so the last entry comes back as ab. The
    // entry itself is not lost.
    expected.last() = "ab";
    EXPECT_EQ(Items(window->cbxHost), expected);
    EXPECT_EQ(window->cbxHost->currentText(), "my host");
    // An empty history leaves the box as it was.
    EXPECT_EQ(window->cbxCommunity->count(), 0);
    // The community was saved as an empty element. The load leaves the text the form started with
    // and does not clear the field.
    EXPECT_EQ(window->cbxCommunity->currentText(), "tarnel");
    EXPECT_EQ(window->cbxOID->currentText(), "1.3.6.1.2.1.1.5.0");
}

TEST_F(SettingsFile, MaximizedCloseRestoresMaximizedWithoutThePlacement) {
    {
        TSettingsDocument document;
        auto window = Start(document);
        // The document was loaded while the window was normal, so the state in the file below can
        // come only from the window at its close.
        window->Form.setWindowState(Qt::WindowMaximized);
        Save(*window, document);
    }
    EXPECT_NE(ReadFileBytes(FilePath).find("<State>2</State>"), std::string::npos);

    // The placement in this tree is well-formed and differs from the default in position and size.
    // If it were applied to the maximized window, it would show in the checks below.
    const std::string tree = "<Tolvane><Settings><Left>300</Left><Top>300</Top><FWidth>100</FWidth>"
                             "<FHeight>100</FHeight><State>2</State><Col0>99</Col0></Settings>"
                             "</Tolvane>";
    auto window = StartOn(tree);
    EXPECT_TRUE(window->Form.windowState() & Qt::WindowMaximized);
    EXPECT_NE(window->Form.frameGeometry(), QRect(300, 300, 100, 100));
    // The size the window returns to when it is no longer maximized is the form's own, not the
    // stored 100x100. Like DefaultPlacement, normalGeometry() leaves out the frame.
    EXPECT_EQ(window->Form.normalGeometry().size(), DefaultPlacement.size());
    // State 2 passes over the placement and not the rest: the column width stored after it is
    // still applied.
    EXPECT_EQ(window->Columns()->sectionSize(0), 99);
}

TEST_F(SettingsFile, NarrowColumnsComeBackAsStored) {
    // The widths lie around the limits a header may set: hidden at 0, a single pixel, and small
    // values up to 26.
    const std::string columns = "<Col0>10</Col0><Col1>0</Col1><Col2>1</Col2><Col3>25</Col3>"
                                "<Col4>26</Col4>";
    {
        TSettingsDocument document;
        WriteFileBytes(FilePath, "<Tolvane><Settings><Left>7</Left><Top>9</Top><FWidth>400</FWidth>"
                                 "<FHeight>200</FHeight><State>0</State>" +
                                     columns + "</Settings></Tolvane>");
        auto window = std::make_unique<TStandInWindow>();
        // A Qt header normally raises a section to its minimum size. If that minimum were 10 or
        // less, a width of 10 would come back without help and the test would prove nothing, so it
        // stops.
        ASSERT_GT(window->Columns()->minimumSectionSize(), 10) << "the case shows nothing here";
        Load(*window, document);
        EXPECT_EQ(window->ColumnWidths(), QList<int>({10, 0, 1, 25, 26}));
        // Nothing was resized in between, so the save must write the same small widths and not the
        // header's minimum.
        Save(*window, document);
    }
    EXPECT_NE(ReadFileBytes(FilePath).find(columns), std::string::npos) << ReadFileBytes(FilePath);
}

TEST_F(SettingsFile, UnknownStateIsIgnoredAndTheRestIsRead) {
    // The stored states known from the other tests are 0 for normal and 2 for maximized. These
    // three are valid integers that are neither, the last one being the largest 32-bit int, so
    // they reach the choice of state and do not fail as numbers.
    for (const std::string state : {"3", "-1", "2147483647"}) {
        SCOPED_TRACE(state);
        auto window = StartOn("<Tolvane><Settings><Left>7</Left><Top>9</Top><FWidth>400</FWidth>"
                              "<FHeight>200</FHeight><State>" +
                              state +
                              "</State><Col0>99</Col0></Settings>"
                              "<Values><cbxHost>h1,h2</cbxHost></Values></Tolvane>");
        // The window stays normal, and since it is not maximized, the placement is applied. An
        // unknown state is thus treated differently from a missing or unreadable one, which ends
        // the reading of the placement.
        EXPECT_EQ(window->Form.windowState(), Qt::WindowNoState);
        EXPECT_EQ(window->Form.frameGeometry(), QRect(7, 9, 400, 200));
        EXPECT_EQ(window->Columns()->sectionSize(0), 99);
        EXPECT_EQ(Items(window->cbxHost), QStringList({"h1", "h2"}));
    }
}

// The file holds the history "caf\u00e9" in the encoding its declaration names.
TEST_F(SettingsFile, DeclaredEncodingIsReadAndWhatIsWrittenIsWhatIsDeclared) {
    // The last letter, U+00E9, is one byte in ISO-8859-1 and two in UTF-8, so reading or writing
    // it in the wrong encoding changes the text.
    const QString cafe = QStringLiteral("caf\u00e9");
    const QString tree = "<Tolvane><Values><cbxHost>" + cafe + ",x</cbxHost></Values></Tolvane>";
    // Builds little-endian UTF-16 by hand: the byte order mark FF FE, then each code unit with its
    // low byte first. The letter U+00E9 becomes E9 00.
    auto utf16 = [](const QString& text) {
        QByteArray bytes("\xff\xfe", 2);
        for (const QChar c : text)
            bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        return bytes.toStdString();
    };
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + tree.toLatin1().toStdString()},
        {"single quotes and standalone",
         "<?xml version='1.0' encoding='iso-8859-1' standalone='yes'?>" +
             tree.toLatin1().toStdString()},
        {"UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + tree)},
        {"no encoding named", "<?xml version=\"1.0\"?>" + tree.toUtf8().toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(FilePath, c.content);
        // The first round reads the bytes given by the case, the other two read what the round
        // before wrote. A save that kept the declaration but wrote another encoding would pass the
        // first round and garble the history in the second.
        for (int start = 0; start < 3; ++start) {
            TSettingsDocument document;
            auto window = Start(document);
            EXPECT_EQ(Items(window->cbxHost), QStringList({cafe, "x"})) << "start " << start;
            Save(*window, document);
        }
        // Any reader that follows the declaration sees the same text.
        QDomDocument reread;
        // This reader is Qt's XML parser working from the raw bytes. It knows the encoding from
        // the file alone and shares no state with the settings code.
        ASSERT_TRUE(reread.setContent(QByteArray::fromStdString(ReadFileBytes(FilePath))));
        EXPECT_EQ(reread.documentElement().firstChildElement("Values").text(), cafe + ",x");
    }
}

// A hand-edited placement never overflows, never opens a window larger than
// the screen's available area and never leaves it off that area; what the
// next close stores is the placement the window took.
TEST_F(SettingsFile, StoredPlacementIsBroughtOntoTheAvailableArea) {
    // The available area is the screen without panels and the like, and its size depends on the
    // platform, so the expected rectangles are worked out from it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int big = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // QRect::right() is the last column inside the rectangle, left + width - 1. A frame 300 wide
    // that touches the right edge therefore begins at right() - 299: with an area from 0 to 799
    // that is 500, and 500 + 300 - 1 is 799 again. A frame that is too large is cut to the area;
    // one that fits keeps its size and is moved.
    struct Case {
        const char* what;
        int left, top, width, height;
        std::optional<QRect> expected; // none: only lies on the area, of a usable size
    } cases[] = {
        {"largest int", big, big, big, big, area},
        {"smallest int", least, least, least, least, std::nullopt},
        {"24-bit", 16777215, 16777215, 16777215, 16777215, area},
        {"far out", 30000, 30000, 30000, 30000, area},
        {"far left and up", -30000, -30000, 300, 200, QRect(area.topLeft(), QSize(300, 200))},
        {"past the right and lower edges", area.right() - 10, area.bottom() - 10, 300, 200,
         QRect(area.right() - 299, area.bottom() - 199, 300, 200)},
        {"wide from the far left", least, 0, big, 200, QRect(area.left(), 0, area.width(), 200)},
        {"nothing wide", 10, 10, 0, -5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string settings = "<Tolvane><Settings><Left>" + std::to_string(c.left) +
                                     "</Left><Top>" + std::to_string(c.top) + "</Top><FWidth>" +
                                     std::to_string(c.width) + "</FWidth><FHeight>" +
                                     std::to_string(c.height) +
                                     "</FHeight><State>0</State></Settings></Tolvane>";
        // The load below runs with the document inside StartOn. This one reaches the save without
        // a load, so the placement it stores has to come from the window.
        TSettingsDocument document;
        auto window = StartOn(settings);
        const QRect frame = window->Form.frameGeometry();
        if (c.expected) {
            EXPECT_EQ(frame, *c.expected);
        }
        // This and the two checks below run for every case. For the cases with no expected
        // rectangle they are the whole requirement, since the smallest usable size depends on the
        // platform.
        EXPECT_TRUE(area.contains(frame)) << testing::PrintToString(frame);
        // A stored width of 0 or a height of -5 must end as a window that still has room for its
        // contents, as the layout works it out.
        EXPECT_GE(frame.width(), window->Form.minimumSizeHint().width());
        EXPECT_GE(frame.height(), window->Form.minimumSizeHint().height());

        Save(*window, document);
        const std::string stored = ReadFileBytes(FilePath);
        // The four elements are searched for as one text, so they must also stand next to each
        // other and in this order.
        EXPECT_NE(stored.find("<Left>" + std::to_string(frame.x()) + "</Left><Top>" +
                              std::to_string(frame.y()) + "</Top><FWidth>" +
                              std::to_string(frame.width()) + "</FWidth><FHeight>" +
                              std::to_string(frame.height()) + "</FHeight>"),
                  std::string::npos)
            << stored;
    }
}

// The placement stops at its first bad value; the histories are read all the
// same, unless it is one of them that is bad.
TEST_F(SettingsFile, LoadStopsSilentlyAtTheFirstBadStep) {
    const std::string values = "<Values><cbxHost>h1,h2</cbxHost></Values>";
    const QStringList hosts = {"h1", "h2"};
    // The cases show the order of the steps: state, left, top, width, height, columns. With State
    // missing, a good Left is not applied either; with Top missing, Left 7 has already been
    // applied and stays. Left 2147483648 is one more than the largest 32-bit int and counts as
    // unreadable.
    struct Case {
        const char* what;
        std::string tree;
        bool stateApplied;
        bool leftApplied;
        QStringList hosts;
    } cases[] = {
        {"missing Left", "<Settings><State>0</State><Top>5</Top><Col0>9</Col0></Settings>" + values,
         true, false, hosts},
        {"missing Top",
         "<Settings><State>0</State><Left>7</Left><Col0>9</Col0></Settings>" + values, true, true,
         hosts},
        {"missing State", "<Settings><Left>7</Left><Col0>9</Col0></Settings>" + values, false,
         false, hosts},
        {"empty State", "<Settings><State/></Settings>" + values, false, false, hosts},
        {"hex State", "<Settings><State>$0</State></Settings>" + values, false, false, hosts},
        {"State with children", "<Settings><State>0<b/></State></Settings>" + values, false, false,
         hosts},
        {"Left too large", "<Settings><State>0</State><Left>2147483648</Left></Settings>" + values,
         true, false, hosts},
        {"Left not a number", "<Settings><State>0</State><Left>1a</Left></Settings>" + values, true,
         false, hosts},
        {"bad column",
         "<Settings><State>0</State><Left>7</Left><Top>0</Top><FWidth>562</FWidth>"
         "<FHeight>263</FHeight><Col0>x</Col0></Settings>" +
             values,
         true, true, hosts},
        {"history with children", "<Values><cbxHost>h1<x>y</x>,h2</cbxHost></Values>", false, false,
         hosts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(FilePath, "<Tolvane>" + c.tree + "</Tolvane>");
        TSettingsDocument document;
        TStandInWindow window;
        // The window starts maximized so that applying State 0 can be seen. Starting from normal,
        // a state that was skipped and one that was applied would look the same.
        window.Form.setWindowState(Qt::WindowMaximized);
        Load(window, document);
        EXPECT_EQ(window.Form.windowState() == Qt::WindowNoState, c.stateApplied);
        // The form starts at x 0, so an x of 7 can come only from a stored Left.
        EXPECT_EQ(window.Form.frameGeometry().x() == 7, c.leftApplied);
        // The widths stay as they were in every case: either the reading stopped before the
        // columns, or the column's own value was the bad one.
        EXPECT_EQ(window.ColumnWidths(), DefaultWidths);
        EXPECT_EQ(Items(window.cbxHost), c.hosts);
    }
}

// One bad placement value must not cost the histories: the boxes open with
// them, and the close writes them back rather than the empty boxes.
TEST_F(SettingsFile, BadPlacementValueKeepsTheHistoriesThroughTheNextClose) {
    // The text is written exactly as a save would write it, so that it can be searched for
    // unchanged in the saved file below.
    const std::string values = "<Values><cbxHost>10.9.9.9,agent.example</cbxHost>"
                               "<cbxCommunity>secret1</cbxCommunity><cbxOID>ifTable</cbxOID>"
                               "</Values>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty Left", "<Left></Left><Top>10</Top><FWidth>600</FWidth><FHeight>300</FHeight>"
                       "<State>0</State>"},
        {"missing State", "<Left>10</Left><Top>10</Top><FWidth>600</FWidth><FHeight>300</FHeight>"},
        {"column width not a number",
         "<Left>10</Left><Top>10</Top><FWidth>600</FWidth><FHeight>300</FHeight><State>0</State>"
         "<Col0>wide</Col0>"},
    };
    for (const auto& [what, settings] : cases) {
        SCOPED_TRACE(what);
        WriteFileBytes(FilePath,
                       "<Tolvane><Settings>" + settings + "</Settings>" + values + "</Tolvane>");
        {
            // The document of the load is used again for the save. It is the one that had to deal
            // with the bad value, so this is the path on which the histories could be lost.
            TSettingsDocument document;
            auto window = Start(document);
            EXPECT_EQ(Items(window->cbxHost), QStringList({"10.9.9.9", "agent.example"}));
            EXPECT_EQ(Items(window->cbxCommunity), QStringList({"secret1"}));
            EXPECT_EQ(Items(window->cbxOID), QStringList({"ifTable"}));
            Save(*window, document);
        }
        const std::string saved = ReadFileBytes(FilePath);
        EXPECT_NE(saved.find(values), std::string::npos) << saved;
        // The close has written a full placement from the window, so this start reads a good file,
        // and each box shows the first entry of its history.
        auto window = StartOn(saved);
        EXPECT_EQ(window->Texts(), QStringList({"10.9.9.9", "secret1", "ifTable"}));
    }
}

TEST_F(SettingsFile, HistoriesMatchComponentsByNameIgnoringCase) {
    // CBXHOST and cbxoid differ from the object names in case alone and are matched. ListView1 and
    // Panel1 name components that are not combo boxes, and Foo names none, so these are passed
    // over without ending the reading. The white space between the elements is ignored too.
    auto window = StartOn("<Tolvane>\n  <Values>\n    <ListView1>a,b</ListView1>\n"
                          "    <Foo><x/></Foo>\n    <CBXHOST>h1,h2</CBXHOST>\n    <Panel1/>\n"
                          "    <cbxoid>1.3.6</cbxoid>\n    <cbxCommunity></cbxCommunity>\n"
                          "  </Values>\n</Tolvane>\n");
    EXPECT_EQ(Items(window->cbxHost), QStringList({"h1", "h2"}));
    EXPECT_EQ(window->Texts(), QStringList({"h1", "tarnel", "1.3.6"}));
    EXPECT_EQ(window->cbxCommunity->count(), 0);
    // Only Values was there: the placement stays as the form had it.
    EXPECT_EQ(window->Form.frameGeometry(), window->InitialFrame);
    EXPECT_EQ(window->ColumnWidths(), DefaultWidths);
}

TEST_F(SettingsFile, SaveKeepsOtherChildrenAndPutsSettingsAndValuesLast) {
    // The sections stand in the wrong order, with foreign elements between them and a second
    // Settings at the end. The save has to collect its own sections and leave the others in their
    // order.
    WriteFileBytes(FilePath, "<Tolvane Path=\"hand\"><Values><cbxHost>old</cbxHost></Values>"
                             "<Mine a=\"1\">keep <b>this</b></Mine><Settings><State>0</State>"
                             "</Settings><Other/><Settings>second</Settings></Tolvane>");
    TSettingsDocument document;
    auto window = Start(document);
    // Only the exact combo-box class is saved.
    auto* fonts = new QFontComboBox(window->Panel1);
    // A font box is derived from QComboBox and lies in the same panel. The name would give it an
    // element under Values if derived classes were taken, and the expected text below has none.
    fonts->setObjectName("cbxFont");
    // The placement stopped at the missing Left; the history still arrived.
    EXPECT_EQ(Items(window->cbxHost), QStringList({"old"}));
    // The entry is added at the end, so old remains first, and the file must hold old,new in that
    // order.
    window->cbxHost->addItem("new");
    window->SetFrame(QRect(1, 2, 500, 200));
    // Path was written by hand and does not match the executable. It is kept as found; the
    // executable's path is written into a root that the program makes itself.
    Save(*window, document);
    // A second hand-made Settings goes too: left in place it would come first
    // and be read at the next start instead of what is written now.
    EXPECT_EQ(ReadFileBytes(FilePath),
              "<Tolvane Path=\"hand\"><Mine a=\"1\">keep <b>this</b></Mine><Other/>"
              "<Settings><Left>1</Left><Top>2</Top><FWidth>500</FWidth>"
              "<FHeight>200</FHeight><State>0</State><Col0>75</Col0><Col1>75</Col1>"
              "<Col2>150</Col2><Col3>100</Col3><Col4>125</Col4></Settings><Values>"
              "<cbxHost>old,new</cbxHost><cbxCommunity></cbxCommunity><cbxOID></cbxOID></Values>"
              "</Tolvane>");
}

// A settings file whose root holds a history, then elements inside one
// another down to the given depth, the root counted as the first level.
namespace {
std::string NestedElements(int depth) {
    // The root is level 1, so the loop adds depth - 1 elements: for a depth of 64 it runs 63
    // times, and the innermost element is at level 64. The history is three levels deep by itself,
    // so a depth below 3 would not describe the result.
    std::string open, close;
    for (int level = 1; level < depth; ++level) {
        open += "<a>";
        close += "</a>";
    }
    return "<Tolvane><Values><cbxHost>deep</cbxHost></Values>" + open + close + "</Tolvane>";
}
} // namespace

TEST_F(SettingsFile, FileThatIsNoSettingsFileIsNeverOverwritten) {
    // Each content is refused with a reason, which is looked for as a part of the message. Depth
    // 65 is the first beyond the limit; the two large depths check that the refusal comes before a
    // deep tree is built or written.
    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    } cases[] = {
        {"not well-formed", "<Tolvane><Settings><State>2</State></Settings><Values>",
         "is not well-formed"},
        {"empty", "", "is not well-formed"},
        {"just too deep", NestedElements(65), "is nested deeper than 64 elements"},
        {"deep enough to overflow the writer's stack", NestedElements(4200),
         "is nested deeper than 64 elements"},
        // Built, this tree took the parser minutes; it must be refused at once.
        {"a hundred thousand levels", NestedElements(100000), "is nested deeper than 64 elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = StartOn(c.content);
        ExpectDefaults(*window);

        // The load is repeated with a document that lives on, because the save must know that its
        // load was refused. With StartOn that document is already gone.
        TSettingsDocument document;
        Load(*window, document);
        window->cbxHost->addItem("h1");
        try {
            Save(*window, document);
            // This records the failure and lets the test go on, so the file's content is still
            // compared when the save wrongly succeeds.
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // The comparison covers every byte, the empty file included: even that one is not replaced
        // by a new settings file.
        EXPECT_EQ(ReadFileBytes(FilePath), c.content);
    }
}

TEST_F(SettingsFile, NestingUpToTheLimitIsStillASettingsFile) {
    // The other side of the limit that the test above checks with 65 levels. The history shown in
    // the host box proves that the file was read.
    auto window = StartOn(NestedElements(64));
    EXPECT_EQ(window->Texts(), QStringList({"deep", "tarnel", "1.3.6.1.2.1.1.1.0"}));
}

// A window whose load found no file (it could not be made then, or it went
// since) makes it at the close.
TEST_F(SettingsFile, SaveWithoutAFileMakesIt) {
    // There is neither a file nor a load behind this document, so the save has to make the root,
    // the sections and the owner-only file itself.
    TSettingsDocument document;
    TStandInWindow window;
    window.cbxHost->addItem("h1");
    Save(window, document);
    EXPECT_NE(ReadFileBytes(FilePath).find("<cbxHost>h1</cbxHost>"), std::string::npos);
    EXPECT_EQ(FileMode(FilePath), 0600u);
}

// Where the executable's folder takes no file, the file lives in the
// configuration folder; where that cannot hold it either, the close says
// where and why.
TEST_F(SettingsFile, FolderThatCannotHoldTheFileMovesItToTheConfigurationFolder) {
    // The missing folder is not created for the settings, which the check after the close
    // confirms.
    ExecutablePath = QString::fromStdString(Folder / "missing/tolvane");
    {
        TSettingsDocument document;
        auto window = Start(document);
        ExpectDefaults(*window);
        // The window is changed and saved through the same document, so both the load and the save
        // must settle on the configuration folder.
        window->cbxHost->addItem("h1");
        Save(*window, document);
    }
    EXPECT_FALSE(std::filesystem::exists(Folder / "missing"));
    EXPECT_NE(ReadFileBytes(ConfigHome + "/tolvane/tolvane.XML").find("<cbxHost>h1</cbxHost>"),
              std::string::npos);

    // A regular file where the configuration folder should be.
    WriteFileBytes(Folder / "blocked", "");
    ::setenv("XDG_CONFIG_HOME", (Folder / "blocked").c_str(), 1);
    // The start is silent even though no file can be made. The error comes at the close, when
    // there is something to lose.
    TSettingsDocument document;
    auto window = Start(document);
    try {
        Save(*window, document);
        ADD_FAILURE() << "the close kept nothing and said nothing";
    } catch (const EFCreateError& e) {
        // In C++ the slash binds tighter than the plus, so Folder / "blocked/..." is joined to a
        // path first and then placed in the message. The ending is the system's text for a path
        // whose parent is a regular file.
        EXPECT_EQ(e.Message(), "Cannot create file \"" + Folder / "blocked/tolvane/tolvane.XML" +
                                   "\". Not a directory");
    }
}

TEST_F(SettingsFile, WhereTheFileLives) {
    // A regular file takes the place of a program folder in the last case, so an executable below
    // it cannot have a file beside it.
    WriteFileBytes(Folder / "plain", "");
    const std::string beside = Folder / "Gr\xc3\xbc\xc3\x9f"
                                        "e bin/tolvane.XML";
    const std::string configured = ConfigHome + "/tolvane/tolvane.XML";
    // The place depends on the executable's folder. A program folder of its own keeps the file
    // beside the executable. The system folders /usr/bin, /usr/local/bin and /bin lead to the
    // configuration folder, as does a folder that is missing or is not a folder.
    struct Case {
        std::string executable;
        std::string file;
    } cases[] = {
        {ExecutablePath.toStdString(), beside},   {"/usr/bin/tolvane", configured},
        {"/usr/local/bin/tolvane", configured},   {"/bin/tolvane", configured},
        {Folder / "missing/tolvane", configured}, {Folder / "plain/tolvane", configured},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFileLocation(QString::fromStdString(c.executable)).toStdString(), c.file)
            << c.executable;

    // A file beside the executable is used wherever the folder is.
    const std::string readOnly = Folder / "ro";
    // The file has to be written before the folder is made read-only.
    std::filesystem::create_directory(readOnly);
    WriteFileBytes(readOnly + "/tolvane.XML", "<Tolvane/>");
    ::chmod(readOnly.c_str(), 0555);
    // A new file could not be made in this folder, but the existing one is still found. The mode
    // is widened again afterwards so that the temporary folder can be emptied.
    EXPECT_EQ(SettingsFileLocation(QString::fromStdString(readOnly + "/tolvane")).toStdString(),
              readOnly + "/tolvane.XML");
    ::chmod(readOnly.c_str(), 0755);

    // Without the variable (or with a relative one) the home's .config.
    const std::optional<std::string> home =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    ::setenv("HOME", (Folder / "home").c_str(), 1);
    // The cast gives the null pointer the same type as the texts, which the braced list needs.
    // Null stands for an unset variable. An empty or relative value counts as unset too, since the
    // XDG rules require an absolute path.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        if (value)
            ::setenv("XDG_CONFIG_HOME", value, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // An EXPECT does not end the test, so a mismatch still lets it reach the lines that put
        // HOME back. TearDown restores XDG_CONFIG_HOME but not HOME.
        EXPECT_EQ(SettingsFileLocation("/usr/bin/tolvane").toStdString(),
                  Folder / "home/.config/tolvane/tolvane.XML")
            << (value ? value : "(unset)");
    }
    if (home)
        ::setenv("HOME", home->c_str(), 1);
    else
        ::unsetenv("HOME");
}

// An installed copy keeps the same file in the configuration folder.
TEST_F(SettingsFile, InstalledCopyKeepsItsFileInTheConfigurationFolder) {
    // With this path both the start and the close leave the temporary program folder unused, and
    // the file goes below ConfigHome.
    ExecutablePath = "/usr/bin/tolvane";
    {
        TSettingsDocument document;
        auto window = Start(document);
        window->cbxHost->addItems({"10.0.0.1"});
        Save(*window, document);
    }
    const std::string file = ConfigHome + "/tolvane/tolvane.XML";
    // Searching backwards from position 0 can match at the very start and nowhere else, so a
    // result of 0 means that the file begins with this text. What follows the first Left depends
    // on the platform.
    EXPECT_EQ(ReadFileBytes(file).rfind("<Tolvane Path=\"/usr/bin/tolvane\"><Settings><Left>", 0),
              0u);
    EXPECT_EQ(FileMode(file), 0600u);
    TSettingsDocument document;
    auto window = Start(document);
    EXPECT_EQ(Items(window->cbxHost), QStringList({"10.0.0.1"}));
}

// A FIFO (or anything but a regular file) in the file's place is refused
// like an unreadable file, at once: the start never waits for a writer.
TEST_F(SettingsFile, FileThatIsNoRegularFileIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading normally waits until a writer opens it, and no writer comes here.
    // A load that simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo(FilePath.c_str(), 0600), 0);
    TSettingsDocument document;
    auto window = Start(document);
    ExpectDefaults(*window);
    // The start goes on with the form's defaults, and the document records that it holds no usable
    // settings.
    EXPECT_FALSE(document.IsActive());
    try {
        Save(*window, document);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + FilePath + "\". It is not a regular file");
    }
    struct stat status {};
    // lstat looks at the entry itself without opening it or following a link. The FIFO must still
    // be there, so the refused save has not put a regular file in its place.
    ASSERT_EQ(::lstat(FilePath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A comment or an element inside a history is skipped: the history arrives,
// and the close writes it back whole.
TEST_F(SettingsFile, HistoryHoldingACommentOrAnElementKeepsItsText) {
    // The three cases are a comment, an empty element, and an element with text followed by a
    // processing instruction. In the last one the x must not be joined to the second address.
    for (const char* inside : {"<!-- lab routers -->", "<b/>", "<b>x</b><?pi y?>"}) {
        SCOPED_TRACE(inside);
        WriteFileBytes(FilePath, std::string("<Tolvane><Settings><State>0</State></Settings>"
                                             "<Values><cbxHost>10.0.0.1,10.0.0.2") +
                                     inside +
                                     "</cbxHost><cbxCommunity>c1</cbxCommunity>"
                                     "<cbxOID>o1</cbxOID></Values></Tolvane>");
        {
            TSettingsDocument document;
            auto window = Start(document);
            EXPECT_EQ(Items(window->cbxHost), QStringList({"10.0.0.1", "10.0.0.2"}));
            Save(*window, document);
        }
        // The save writes the history as plain text, so the inserted nodes are gone from the
        // element while its entries and the other two boxes are complete.
        EXPECT_NE(ReadFileBytes(FilePath).find("<Values><cbxHost>10.0.0.1,10.0.0.2</cbxHost>"
                                               "<cbxCommunity>c1</cbxCommunity><cbxOID>o1</cbxOID>"
                                               "</Values>"),
                  std::string::npos)
            << ReadFileBytes(FilePath);
    }
}

// Two windows open at once: the one closed last keeps what the first added,
// element by element, and what neither program part writes stays.
TEST_F(SettingsFile, TwoWindowsMergeAtTheirCloses) {
    // Mine beside the sections and Future inside Settings are elements that the program does not
    // write. One history entry is named gone because the second window will delete it.
    WriteFileBytes(FilePath, "<Tolvane Path=\"p\"><Mine>keep</Mine><Settings><Left>10</Left>"
                             "<Top>20</Top><FWidth>500</FWidth><FHeight>250</FHeight>"
                             "<State>0</State><Col0>75</Col0><Future>f1</Future></Settings>"
                             "<Values><cbxHost>h0,gone</cbxHost><cbxCommunity>c0</cbxCommunity>"
                             "<cbxOID></cbxOID></Values></Tolvane>");
    // Both windows load before either is closed, so both start from the same content. A save can
    // then tell what its own window changed since the load from what the other one wrote in the
    // meantime.
    TSettingsDocument firstDocument, secondDocument;
    auto first = Start(firstDocument);
    auto second = Start(secondDocument);

    first->cbxHost->insertItem(0, "a1");
    first->cbxOID->addItem("o1");
    first->Columns()->resizeSection(0, 90);
    Save(*first, firstDocument);

    // Meanwhile a later program adds an element of its own.
    std::string written = ReadFileBytes(FilePath);
    // Replacing zero characters is an insertion: Later goes in front of the closing tag. It
    // arrives after both loads, so neither document has seen it.
    written.replace(written.find("</Settings>"), 0, "<Later>x</Later>");
    WriteFileBytes(FilePath, written);

    second->cbxHost->insertItem(0, "b1");
    second->cbxHost->insertItem(0, "A1"); // the same entry as the first's, in other letters
    // The file holds gone at this moment, because the first window has saved it. The second loaded
    // it and removed it, and that must count as a deletion, not as an entry that is new in the
    // file.
    second->cbxHost->removeItem(second->cbxHost->findText("gone"));
    second->SetFrame(QRect(30, 40, 520, 260));
    Save(*second, secondDocument);

    // The second window has A1,b1,h0 and the file a1,h0,gone. Its own entries come first; a1 is
    // the same as A1 when case is ignored, h0 is already there, and gone was deleted, so A1,b1,h0
    // remains. The frame is the second's, while width 90 and o1 come from the first because the
    // second never touched them.
    EXPECT_EQ(ReadFileBytes(FilePath),
              "<Tolvane Path=\"p\"><Mine>keep</Mine><Settings><Left>30</Left><Top>40</Top>"
              "<FWidth>520</FWidth><FHeight>260</FHeight><State>0</State><Col0>90</Col0>"
              "<Col1>75</Col1><Col2>150</Col2><Col3>100</Col3><Col4>125</Col4>"
              "<Future>f1</Future><Later>x</Later></Settings><Values>"
              "<cbxHost>A1,b1,h0</cbxHost><cbxCommunity>c0</cbxCommunity><cbxOID>o1</cbxOID>"
              "</Values></Tolvane>");

    // The first, closed again, keeps the second's work as well; its own
    // entries come first, the one the second deleted included.
    first->cbxCommunity->insertItem(0, "c2");
    Save(*first, firstDocument);
    auto reopened = StartOn(ReadFileBytes(FilePath));
    // The first window still holds a1,h0,gone. From the file's A1,b1,h0 just b1 is new to it and
    // is added at the end.
    EXPECT_EQ(Items(reopened->cbxHost), QStringList({"a1", "h0", "gone", "b1"}));
    EXPECT_EQ(Items(reopened->cbxCommunity), QStringList({"c2", "c0"}));
    // The first window did not move after its load, so the placement that the second one stored
    // stays, while its own column width of 90 is stored as well.
    EXPECT_EQ(reopened->Form.frameGeometry(), QRect(30, 40, 520, 260));
    EXPECT_EQ(reopened->ColumnWidths(), QList<int>({90, 75, 150, 100, 125}));
}

// The Query Options: no section until one differs from its default, placed
// before Settings and Values; merged element by element with another
// window's; set back to the defaults, the section says so.
TEST_F(SettingsFile, QueryOptionsAreWrittenOnceChangedAndMergeByElement) {
    // The file has no section for the options, so all three documents load the defaults. The
    // following saves run one after another on this common start.
    const std::string plain = "<Tolvane Path=\"p\"><Settings><Left>10</Left></Settings>"
                              "<Values><cbxHost>h0</cbxHost></Values></Tolvane>";
    WriteFileBytes(FilePath, plain);
    TSettingsDocument firstDocument, secondDocument, thirdDocument;
    auto first = Start(firstDocument);
    auto second = Start(secondDocument);
    auto third = Start(thirdDocument);
    EXPECT_EQ(firstDocument.QueryOptions(), TStoredQueryOptions{});
    Save(*first, firstDocument);
    // A window whose options equal the defaults adds no section when it closes.
    EXPECT_EQ(ReadFileBytes(FilePath).find("QueryOptions"), std::string::npos);

    // The three numbers are wait, retries and bulk size. A bulk size of 0 is written as the word
    // Automatic, the other two as numbers.
    secondDocument.SetQueryOptions({10, 0, 0});
    Save(*second, secondDocument);
    const std::string written = ReadFileBytes(FilePath);
    EXPECT_NE(written.find("<QueryOptions><Wait>10</Wait><Retries>0</Retries><BulkSize>Automatic"
                           "</BulkSize></QueryOptions><Settings>"),
              std::string::npos)
        << written;

    // The third window changes the retries only: the second's wait stays.
    thirdDocument.SetQueryOptions({5, 2, 0});
    // The third document was loaded with wait 5 and retries 0 and now has 5 and 2. Its wait equals
    // what it loaded, so the file's 10 stays, and just the retries are replaced.
    Save(*third, thirdDocument);
    // The first never touched them: its close keeps what the file holds.
    Save(*first, firstDocument);
    TSettingsDocument reread;
    auto fourth = Start(reread);
    // Wait 10 is the second window's, retries 2 the third's. The first window closed last with 5
    // and 0, but these are the values it loaded, so they replace nothing.
    EXPECT_EQ(reread.QueryOptions(), (TStoredQueryOptions{10, 2, 0}));

    reread.SetQueryOptions({});
    Save(*fourth, reread);
    TSettingsDocument again;
    // The returned window is dropped at once. The test needs only what the load put into the
    // document.
    Start(again);
    EXPECT_EQ(again.QueryOptions(), TStoredQueryOptions{});
    // The values are back at their defaults, but the section is written out in full. Without it,
    // the earlier wait of 10 could not be told from a value that was reset.
    EXPECT_NE(ReadFileBytes(FilePath).find("<Wait>5</Wait>"), std::string::npos);
}

TEST_F(SettingsFile, ReplacingTheFileThatWasReadFailsTheSave) {
    TSettingsDocument document;
    auto window = Start(document);
    // What cannot be written is reported after the document was updated, and
    // the file on disk is left as it was.
    std::filesystem::remove(FilePath);
    // A folder under the file's name cannot be replaced by a regular file, so the save gets as far
    // as writing and fails there.
    std::filesystem::create_directory(FilePath);
    EXPECT_THROW(Save(*window, document), EFCreateError);
    // An empty folder also shows that the failed save left nothing behind inside it.
    EXPECT_TRUE(std::filesystem::is_empty(FilePath));
}

TEST_F(SettingsFile, LinkedFileIsWrittenThroughTheLinkAndStaysOwnerOnly) {
    const std::string real = Folder / "real.XML";
    WriteFileBytes(real, "<Tolvane/>");
    ::chmod(real.c_str(), 0644);
    // The program sees the link in the usual place, while the content lies outside the program
    // folder. A save that simply renamed a new file over this path would replace the link and
    // leave the real file with its old content.
    std::filesystem::create_symlink(real, FilePath);
    {
        TSettingsDocument document;
        auto window = Start(document);
        window->cbxHost->addItems({"10.0.0.1"});
        Save(*window, document);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(FilePath));
    EXPECT_NE(ReadFileBytes(real).find("<cbxHost>10.0.0.1</cbxHost>"), std::string::npos);
    // The mode of the target counts. It was 0644 before the save, so the save must have narrowed
    // it.
    EXPECT_EQ(FileMode(real), 0600u);
}

namespace {

// The window's version box: a combo box of a class of its own, holding a
// choice rather than a history.
class TStandInVersionBox : public QComboBox {
    Q_OBJECT

public:
    // Q_OBJECT gives the class a meta-object of its own, so Qt reports a class name other than
    // QComboBox, and the box is not saved as a history. The moc file included at the end supplies
    // the definitions. The box is not editable, so its text is one of the two items, at first the
    // 1.
    explicit TStandInVersionBox(QWidget* parent) : QComboBox(parent) {
        setObjectName("cbxVersion");
        addItems({"1", "2c"});
    }
};

// Adds a load and a save that pass the version box. The version is an extra argument and not found
// by name, so the plain tests above run without one.
class VersionSetting : public SettingsFile {
protected:
    // The box is passed to both the load and the save: the load selects an item in it, and the
    // save stores its text in Settings.
    void LoadWithVersion(TStandInWindow& window, TSettingsDocument& document, QComboBox* version) {
        LoadSettings(document, &window.Form, window.Columns(), ExecutablePath, version);
    }
    void SaveWithVersion(TStandInWindow& window, TSettingsDocument& document, QComboBox* version) {
        SaveSettings(document, &window.Form, window.Columns(), ExecutablePath, version);
    }
};

} // namespace

TEST_F(VersionSetting, IsKeptLastInSettingsAndComesBack) {
    {
        TSettingsDocument document;
        TStandInWindow window;
        auto* version = new TStandInVersionBox(window.Panel1);
        // No file exists yet, so there is no Version to read, and the box must show 1.
        LoadWithVersion(window, document, version);
        EXPECT_EQ(version->currentText(), "1");
        version->setCurrentIndex(1);
        window.cbxHost->addItems({"h1"});
        SaveWithVersion(window, document, version);
    }
    const std::string file = ReadFileBytes(FilePath);
    // Version follows the last column inside Settings, and Values holds the three histories
    // without an element for the version box.
    EXPECT_NE(
        file.find("<Col4>125</Col4><Version>2c</Version></Settings><Values>"
                  "<cbxHost>h1</cbxHost><cbxCommunity></cbxCommunity><cbxOID></cbxOID></Values>"),
        std::string::npos)
        << file;

    TSettingsDocument document;
    TStandInWindow window;
    auto* version = new TStandInVersionBox(window.Panel1);
    LoadWithVersion(window, document, version);
    EXPECT_EQ(version->currentText(), "2c");
    EXPECT_EQ(window.Texts()[0], "h1");
}

// Anything but "2c" is version 1; the rest of the file loads as it always
// did, and a bad placement value loses neither the version nor the histories.
TEST_F(VersionSetting, AnyOtherValueOrNoneMeansVersion1) {
    // The placement is complete and valid in itself, so in the cases that use it only the version
    // can go wrong. Its Left of 7 serves as the sign that it was applied.
    const std::string placement = "<State>0</State><Left>7</Left><Top>5</Top><FWidth>562</FWidth>"
                                  "<FHeight>263</FHeight>";
    const std::string values =
        "<Values><cbxHost>h1,h2</cbxHost><cbxVersion>2c</cbxVersion></Values>";
    // The text must be exactly 2c: neither case nor a leading space is forgiven, and a child
    // element makes the value count as bad, although a history in the same condition keeps its
    // text. Version is found before or after the placement. In the last case the bad Left ends the
    // placement, and the version is still read.
    const std::pair<std::string, const char*> cases[] = {
        {"<Settings>" + placement + "</Settings>", "1"},
        {"<Settings>" + placement + "<Version>2c</Version></Settings>", "2c"},
        {"<Settings><Version>2c</Version>" + placement + "</Settings>", "2c"},
        {"<Settings>" + placement + "<Version>2C</Version></Settings>", "1"},
        {"<Settings>" + placement + "<Version> 2c</Version></Settings>", "1"},
        {"<Settings>" + placement + "<Version>3</Version></Settings>", "1"},
        {"<Settings>" + placement + "<Version>1</Version></Settings>", "1"},
        {"<Settings>" + placement + "<Version/></Settings>", "1"},
        {"<Settings>" + placement + "<Version>2c<b/></Version></Settings>", "1"},
        {"<Settings><Version>2c</Version><State>0</State><Left>x</Left></Settings>", "2c"},
    };
    for (const auto& [settings, expected] : cases) {
        SCOPED_TRACE(settings);
        WriteFileBytes(FilePath, "<Tolvane>" + settings + values + "</Tolvane>");
        TSettingsDocument document;
        TStandInWindow window;
        auto* version = new TStandInVersionBox(window.Panel1);
        // The box starts at 2c, so the cases that expect 1 show that the load sets the box back
        // and does not just leave it alone.
        version->setCurrentIndex(1); // the load decides
        LoadWithVersion(window, document, version);
        EXPECT_EQ(version->currentText(), expected);
        // The version box is no history box, whatever Values names.
        EXPECT_EQ(Items(version), QStringList({"1", "2c"}));
        // Of the cases above, just the last one has an unreadable Left. In the others the window
        // must have moved to x 7.
        const bool placed = settings.find("<Left>x") == std::string::npos;
        EXPECT_EQ(window.Form.frameGeometry().x() == 7, placed);
        EXPECT_EQ(Items(window.cbxHost), QStringList({"h1", "h2"}));
    }
}

// ---- saved watch lists ----

TWatchList EdgeList() {
    // The list is built from values at the edges of what the file accepts. A test that gets it
    // back unchanged has also covered those limits.
    TWatchList list;
    // The name holds a non-ASCII letter and the characters that have a meaning in markup, so it
    // survives as an attribute only if it is escaped on writing.
    list.Name = "edge \xc3\xa9 <1> & \"2\"";
    list.Host = "10.0.0.1";
    list.Community = "s3cret-community";
    list.SnmpVersion = 1;
    // This is the longest interval accepted; the test of bad values shows that 3601 is refused.
    list.IntervalSeconds = 3600;
    TWatchObject octets;
    octets.Name = "ifHCInOctets.2";
    octets.Oid = "1.3.6.1.2.1.31.1.1.1.6.2";
    octets.Type = TagCounter64;
    octets.Units = "octets";
    octets.DiscontinuityOid = "1.3.6.1.2.1.31.1.1.1.19.2";
    octets.SpeedOid = "1.3.6.1.2.1.31.1.1.1.15.2";
    // The speed object is ifHighSpeed, which counts in units of a million bits per second, hence
    // the factor. A factor of 1000 is refused in a later test.
    octets.SpeedScale = 1e6;
    TWatchObject load;
    load.Name = "laLoadInt.1";
    load.Oid = "1.3.6.1.4.1.2021.10.1.5.1";
    load.Type = TagInteger;
    list.Objects = {octets, load};
    // Together with the Counter64 and Integer objects above, the list covers five types, and each
    // has to survive being written as a name and read back.
    for (const int32_t type : {TagCounter, TagGauge, TagTimeTicks}) {
        TWatchObject other = load;
        other.Type = type;
        // Two numbers are the shortest OID accepted, since a single 1 is refused below. 4294967295
        // is the largest number a part may have, the limit of 32 bits.
        other.Oid = "0.4294967295";
        list.Objects.push_back(other);
    }
    return list;
}

// The list is taken by value, so the caller's own copy keeps its community. Tests use this for the
// lists they expect from a load.
TWatchList WithoutCommunity(TWatchList list) {
    list.Community.clear();
    return list;
}

// The names come in list order, so comparing them also checks the order in which a merge put the
// lists.
std::vector<std::string> ListNames(const std::vector<TWatchList>& lists) {
    std::vector<std::string> names;
    for (const TWatchList& list : lists)
        names.push_back(list.Name);
    return names;
}

// A list comes back whole but for its community, which the file never
// holds; a file without lists gets no section, and Settings and Values stay
// the last two children, where older versions read them.
TEST_F(SettingsFile, WatchListsComeBackWithoutTheirCommunities) {
    TSettingsDocument document;
    auto window = Start(document);
    EXPECT_TRUE(document.WatchLists().empty());
    // The second list differs from the first in version number and in having a single object, so
    // both version numbers and a short list are written.
    TWatchList second = EdgeList();
    second.Name = "second";
    second.SnmpVersion = 0;
    second.Objects.resize(1);
    TWatchList sameName = EdgeList();
    sameName.Host = "10.0.0.9";
    // The first and third lists share a name but not a host. Lists are known by their names in the
    // file, so the later one of that name is not written.
    document.SetWatchLists({EdgeList(), second, sameName});
    Save(*window, document);

    const std::string written = ReadFileBytes(FilePath);
    // The community of every list begins with these letters, so finding them anywhere would mean
    // that a secret reached the file.
    EXPECT_EQ(written.find("s3cret"), std::string::npos) << written;
    // This host belongs to the third list alone and shows that it was left out, not merged into
    // the first.
    EXPECT_EQ(written.find("10.0.0.9"), std::string::npos) << written;
    EXPECT_NE(written.find("</WatchLists><Settings>"), std::string::npos) << written;

    TSettingsDocument reopened;
    auto again = Start(reopened);
    // Equality covers every field of the lists and their objects, so it also checks the escaping,
    // the limits and the order. The community is expected to be empty after a load.
    EXPECT_EQ(reopened.WatchLists(),
              (std::vector<TWatchList>{WithoutCommunity(EdgeList()), WithoutCommunity(second)}));
    EXPECT_EQ(again->Texts(), window->Texts());

    // Deleting every list leaves an empty section, never the old lists.
    reopened.SetWatchLists({});
    Save(*again, reopened);
    TSettingsDocument emptied;
    Start(emptied);
    EXPECT_TRUE(emptied.WatchLists().empty());
}

// What the file holds is outside input: a bad list or object is left out,
// the rest is read, and the left-out element stays in the file.
TEST_F(SettingsFile, BadWatchListValuesAreRefusedAndTheRestRead) {
    // This object follows the tested one in the same list and also stands in the last list, so
    // each case shows that the reading goes on after a bad element.
    const std::string good = "<Object Name=\"ok\" Oid=\"1.3.6.1.2.1.1.3.0\" Type=\"TimeTicks\"/>";
    struct Case {
        std::string List; // a List element's attributes
        std::string Object;
        bool ListKept, ObjectKept;
    };
    // A list that passes every check. The cases that expect a refused list leave out or change one
    // of these attributes, so the refusal can be traced to it.
    const std::string attributes = "Name=\"n\" Host=\"h\" Version=\"2c\" Interval=\"5\"";
    const auto object = [](const std::string& oid, const std::string& rest) {
        return "<Object Name=\"o\" Oid=\"" + oid + "\" Type=\"Counter32\" " + rest + "/>";
    };
    // The numeric limits are tested one step outside: interval 0 and 3601, a host of 256
    // characters, and the OID part 4294967296, one more than 32 bits hold. The line break in the
    // host is written as a character reference, because XML turns a plain one inside an attribute
    // into a space. A bad object costs only itself, a bad list attribute the whole list.
    const Case cases[] = {
        {attributes, object("1.3.6", ""), true, true},
        {"Host=\"h\" Version=\"2c\" Interval=\"5\"", "", false, false},
        {"Name=\"n\" Version=\"2c\" Interval=\"5\"", "", false, false},
        {"Name=\"n\" Host=\"h\" Version=\"3\" Interval=\"5\"", "", false, false},
        {"Name=\"n\" Host=\"h\" Version=\"2c\" Interval=\"0\"", "", false, false},
        {"Name=\"n\" Host=\"h\" Version=\"2c\" Interval=\"3601\"", "", false, false},
        {"Name=\"n\" Host=\"h\" Version=\"2c\" Interval=\"5x\"", "", false, false},
        {"Name=\"n\" Host=\"h&#xA;\" Version=\"2c\" Interval=\"5\"", "", false, false},
        {"Name=\"n\" Host=\"" + std::string(256, 'h') + "\" Version=\"2c\" Interval=\"5\"", "",
         false, false},
        {attributes, object("1.3.6.4294967296", ""), true, false},
        {attributes, object("1", ""), true, false},
        {attributes, object("1..3", ""), true, false},
        {attributes, object("1.3.", ""), true, false},
        {attributes, object("-1.3", ""), true, false},
        {attributes, object("1.3", "Speed=\"x\""), true, false},
        {attributes, object("1.3", "Discontinuity=\"1.3 \""), true, false},
        {attributes, object("1.3", "SpeedScale=\"1000\""), true, false},
        {attributes, "<Object Name=\"o\" Oid=\"1.3\" Type=\"OCTET STRING\"/>", true, false},
        {attributes, "<Object Oid=\"1.3\" Type=\"Gauge32\"/>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List + c.Object);
        const std::string file = "<Tolvane><WatchLists><List " + c.List + ">" + c.Object + good +
                                 "</List><List Name=\"last\" Host=\"h2\" Version=\"1\" "
                                 "Interval=\"1\">" +
                                 good + "</List></WatchLists></Tolvane>";
        WriteFileBytes(FilePath, file);
        TSettingsDocument document;
        auto window = Start(document);
        const std::vector<TWatchList>& lists = document.WatchLists();
        // With a bad list only the one named last is left. The test stops on a wrong count,
        // because the next lines use the first and last elements.
        ASSERT_EQ(lists.size(), c.ListKept ? 2u : 1u);
        EXPECT_EQ(lists.back().Name, "last");
        if (c.ListKept) {
            EXPECT_EQ(lists.front().Objects.size(), c.ObjectKept ? 2u : 1u);
        }
        Save(*window, document);
        QDomDocument saved;
        ASSERT_TRUE(saved.setContent(QByteArray::fromStdString(ReadFileBytes(FilePath))));
        // The lists are counted in the saved file and not in the document. Both must be there, so
        // a refused list is kept on disk although the program does not show it.
        EXPECT_EQ(saved.documentElement()
                      .firstChildElement("WatchLists")
                      .elementsByTagName("List")
                      .size(),
                  2);
    }
}

// Two windows at once: each keeps the lists the other added, changed or
// deleted, and its own changes and deletions win.
TEST_F(SettingsFile, TwoWindowsMergeTheirWatchLists) {
    // The first document sets up a common start. The names say what will happen to each list: Here
    // stands for the first window, There for the second.
    TSettingsDocument setup;
    auto setupWindow = Start(setup);
    const auto named = [](const std::string& name, int32_t interval) {
        TWatchList list = EdgeList();
        list.Name = name;
        list.IntervalSeconds = interval;
        return list;
    };
    setup.SetWatchLists({named("kept", 5), named("changedThere", 5), named("deletedThere", 5),
                         named("changedHere", 5), named("deletedHere", 5)});
    Save(*setupWindow, setup);

    TSettingsDocument firstDocument, secondDocument;
    auto first = Start(firstDocument);
    auto second = Start(secondDocument);
    std::vector<TWatchList> lists = firstDocument.WatchLists();
    // The lists come back in the order they were written. Index 3 is changedHere and index 4
    // deletedHere; changing before erasing keeps the indices valid.
    lists[3].IntervalSeconds = 60;
    lists.erase(lists.begin() + 4);
    lists.push_back(named("addedHere", 7));
    firstDocument.SetWatchLists(lists);

    lists = secondDocument.WatchLists();
    // Index 1 is changedThere and index 2 deletedThere, the two that the first window leaves
    // alone.
    lists[1].IntervalSeconds = 30;
    lists.erase(lists.begin() + 2);
    lists.push_back(named("addedThere", 9));
    secondDocument.SetWatchLists(lists);
    // The second window is closed first, so the merge under test happens in the first one's save,
    // which finds the other's changes in the file.
    Save(*second, secondDocument);
    Save(*first, firstDocument);

    TSettingsDocument reopened;
    Start(reopened);
    const std::vector<TWatchList>& merged = reopened.WatchLists();
    // The first window's own order leads: kept, changedThere, changedHere, addedHere. deletedThere
    // is gone because the first had not changed it, deletedHere does not return although the file
    // still held it, and addedThere, which is known from the file alone, comes last.
    EXPECT_EQ(ListNames(merged), (std::vector<std::string>{"kept", "changedThere", "changedHere",
                                                           "addedHere", "addedThere"}));
    ASSERT_EQ(merged.size(), 5u);
    // An interval of 30 was set by the second window and 60 by the first. Each list was changed on
    // one side, and that side's value counts.
    EXPECT_EQ(merged[1].IntervalSeconds, 30);
    EXPECT_EQ(merged[2].IntervalSeconds, 60);
}

// The Table View windows' places: read back by name, a bad one left out (the
// file is outside input), and merged by name with another window's at a close.
TEST_F(SettingsFile, TableViewPlacesAreReadCheckedAndMergedByName) {
    // Only the name and the left edge vary between places, so the left edge tells which window a
    // place came from.
    const auto place = [](const char* name, int left) {
        return TTablePlace{QString::fromLatin1(name), QRect(left, 20, 300, 200)};
    };
    // A negative Left is accepted, since a window may stand partly beyond the screen's edge or on
    // another screen.
    const std::string good = "<View Name=\"ok\" Left=\"-5\" Top=\"7\" Width=\"300\" Height=\"200\"/>";
    // The cases are a missing name, a width of 0, a number with a letter after it, a width of
    // 100001, and a repeated name. A single bad value drops the whole element, and of two places
    // with one name the first is kept.
    const char* const bad[] = {
        "<View Left=\"1\" Top=\"1\" Width=\"1\" Height=\"1\"/>",
        "<View Name=\"w\" Left=\"1\" Top=\"1\" Width=\"0\" Height=\"1\"/>",
        "<View Name=\"x\" Left=\"1x\" Top=\"1\" Width=\"1\" Height=\"1\"/>",
        "<View Name=\"y\" Left=\"1\" Top=\"1\" Width=\"100001\" Height=\"1\"/>",
        "<View Name=\"ok\" Left=\"9\" Top=\"9\" Width=\"9\" Height=\"9\"/>", // a second of a name
    };
    for (const char* view : bad) {
        SCOPED_TRACE(view);
        WriteFileBytes(FilePath, "<Tolvane><TableViews>" + good + view + "</TableViews></Tolvane>");
        TSettingsDocument document;
        Start(document);
        EXPECT_EQ(document.TablePlaces(),
                  (std::vector<TTablePlace>{{"ok", QRect(-5, 7, 300, 200)}}));
    }

    // The section is gone again, so both windows below start without places, and everything in the
    // merged result was added by one of them.
    WriteFileBytes(FilePath, "<Tolvane/>");
    TSettingsDocument firstDocument, secondDocument;
    auto first = Start(firstDocument);
    auto second = Start(secondDocument);
    // The place goes straight into the list held by the document, and the save then reads it from
    // there.
    KeepTablePlace(firstDocument.TablePlaces(), place("ifTable on a", 10));
    KeepTablePlace(secondDocument.TablePlaces(), place("udpTable on b", 30));
    // Both windows now have a place for this name, 40 here and 10 in the first window. The first
    // saves last and finds the 40 in the file.
    KeepTablePlace(secondDocument.TablePlaces(), place("ifTable on a", 40));
    Save(*second, secondDocument);
    Save(*first, firstDocument);
    const std::string written = ReadFileBytes(FilePath);
    EXPECT_NE(written.find("</TableViews><Settings>"), std::string::npos) << written;
    TSettingsDocument reopened;
    Start(reopened);
    // This window's own place of a name wins; the other's additions stay.
    EXPECT_EQ(reopened.TablePlaces(),
              (std::vector<TTablePlace>{place("ifTable on a", 10), place("udpTable on b", 30)}));
}

#include "SettingsTest.moc"
