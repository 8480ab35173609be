// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ExportWriters.h"

#include "TempFolder.h"
#include "core/Exceptions.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <atomic>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// A row's caption fills the first column and its SubItems fill the other four, in this order.
const TColumnCaptions Captions = {"MIB", "Name", "OID", "Type", "Value"};

// Quotes, a comma, spaces, a tab, the three HTML characters, UTF-8 text and
// octets that are no text at all.
const TResultRows SmallList = {
    {"A B", {"x", "1.3", "Integer", "say \"hi\""}},
    {"RFC1213-MIB", {"tab\there", "1.3.6.1.2.1.1.1.0", "OctetString", "Hardware: x86"}},
    {"Caf\xc3\xa9", {"a,b", "1.2", "<b>x&y</b>", "\xff\x01"}},
};

// Many times the SmallList, each row numbered: an export of it is written in
// several pieces, whose ends fall inside rows of every kind.
TResultRows LargeList() {
    TResultRows rows;
    // Row i is a copy of SmallList row i % 3 with its number added to the name: row 4 copies row 1
    // and is named "tab\there.4". As the names differ, a piece that is lost, doubled or out of
    // place changes the text.
    for (size_t i = 0; i < 30000; ++i) {
        TResultRow row = SmallList[i % SmallList.size()].ToRow();
        row.SubItems[0] += "." + std::to_string(i);
        rows.push_back(row);
    }
    return rows;
}

// The head is written out in full instead of being taken from the code under test, so a change of
// any octet in it shows. It ends after the row of headings and fits only the five Captions.
const std::string HtmlHead =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
    "<title>New Page 1</title>\r\n</head>\r\n<body>\r\n"
    "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
    "bordercolor=\"#111111\" width=\"100%\">\r\n"
    "<tr>\r\n<th>MIB</th>\r\n<th>Name</th>\r\n<th>OID</th>\r\n<th>Type</th>\r\n<th>Value</th>\r\n"
    "</tr>\r\n";
const std::string HtmlTail = "</table>\r\n</body>\r\n</html>\r\n";

// Nothing is escaped here. The caller passes each cell as it must stand in the page, so "<b>" has
// to be given as "&lt;b&gt;".
std::string HtmlRow(const std::vector<std::string>& cells) {
    std::string row = "<tr>\r\n";
    for (const std::string& cell : cells)
        row += "<td>\r\n" + cell + "\r\n</td>\r\n";
    return row + "</tr>\r\n";
}

// This ends after the column list. The rows and the closing "</Rows>" are added by each test.
const std::string XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Rows>\r\n"
                            "<Columns><Column>MIB</Column><Column>Name</Column><Column>OID</Column>"
                            "<Column>Type</Column><Column>Value</Column></Columns>\r\n";

} // namespace

TEST(ExportWriters, EmptyListInEveryForm) {
    EXPECT_EQ(BuildDelimitedText(Captions, {}, ','), "MIB,Name,OID,Type,Value\r\n");
    EXPECT_EQ(BuildDelimitedText(Captions, {}, '\t'), "MIB\tName\tOID\tType\tValue\r\n");
    EXPECT_EQ(BuildHtmlPage(Captions, {}), HtmlHead + HtmlTail);
    EXPECT_EQ(BuildXmlDocument(Captions, {}), XmlHead + "</Rows>\r\n");
    // Even without columns and rows the heading line is written, as an empty one with its line
    // end.
    EXPECT_EQ(BuildDelimitedText({}, {}, ','), "\r\n");
}

TEST(ExportWriters, SmallListInEveryForm) {
    EXPECT_EQ(BuildDelimitedText(Captions, SmallList, ','),
              "MIB,Name,OID,Type,Value\r\n"
              "A B,x,1.3,Integer,\"say \"\"hi\"\"\"\r\n"
              "RFC1213-MIB,\"tab\there\",1.3.6.1.2.1.1.1.0,OctetString,\"Hardware: x86\"\r\n"
              "Caf\xc3\xa9,\"a,b\",1.2,<b>x&y</b>,\"\xff\x01\"\r\n");
    // The delimiter decides part of the quoting: "a,b" loses its quotes here, because a comma no
    // longer splits anything. The text with a tab keeps them in both forms, as control characters
    // are quoted under either delimiter.
    EXPECT_EQ(BuildDelimitedText(Captions, SmallList, '\t'),
              "MIB\tName\tOID\tType\tValue\r\n"
              "A B\tx\t1.3\tInteger\t\"say \"\"hi\"\"\"\r\n"
              "RFC1213-MIB\t\"tab\there\"\t1.3.6.1.2.1.1.1.0\tOctetString\t\"Hardware: x86\"\r\n"
              "Caf\xc3\xa9\ta,b\t1.2\t<b>x&y</b>\t\"\xff\x01\"\r\n");
    // The page escapes only the three HTML characters. Double quotes, the tab and even octets that
    // are no text pass through as they are.
    EXPECT_EQ(BuildHtmlPage(Captions, SmallList),
              HtmlHead + HtmlRow({"A B", "x", "1.3", "Integer", "say \"hi\""}) +
                  HtmlRow({"RFC1213-MIB", "tab\there", "1.3.6.1.2.1.1.1.0", "OctetString",
                           "Hardware: x86"}) +
                  HtmlRow({"Caf\xc3\xa9", "a,b", "1.2", "&lt;b&gt;x&amp;y&lt;/b&gt;", "\xff\x01"}) +
                  HtmlTail);
    // Octets that XML cannot carry turn the whole cell into hexadecimal digits, and the encoding
    // attribute says so: \xff\x01 becomes "ff01". A tab and double quotes can be carried and are
    // written as references.
    EXPECT_EQ(
        BuildXmlDocument(Captions, SmallList),
        XmlHead +
            "<Row><Cell column=\"MIB\">A B</Cell><Cell column=\"Name\">x</Cell>"
            "<Cell column=\"OID\">1.3</Cell><Cell column=\"Type\">Integer</Cell>"
            "<Cell column=\"Value\">say &quot;hi&quot;</Cell></Row>\r\n"
            "<Row><Cell column=\"MIB\">RFC1213-MIB</Cell><Cell column=\"Name\">tab&#9;here</Cell>"
            "<Cell column=\"OID\">1.3.6.1.2.1.1.1.0</Cell><Cell column=\"Type\">OctetString</Cell>"
            "<Cell column=\"Value\">Hardware: x86</Cell></Row>\r\n"
            "<Row><Cell column=\"MIB\">Caf\xc3\xa9</Cell><Cell column=\"Name\">a,b</Cell>"
            "<Cell column=\"OID\">1.2</Cell><Cell column=\"Type\">&lt;b&gt;x&amp;y&lt;/b&gt;</Cell>"
            "<Cell column=\"Value\" encoding=\"hex\">ff01</Cell></Row>\r\n"
            "</Rows>\r\n");
}

// A row can be listed short of its texts: a Walk that fails on a value it
// cannot show leaves that row without one. The delimited and XML forms write
// what the row holds; the page keeps its grid with empty cells.
// Texts of every length up to a few words with one octet of each kind at
// every place: the page and the XML form escape it there and nowhere else.
TEST(ExportWriters, EscapesFoundAtEveryPlaceOfAText) {
    // Twenty letters that need no escape in either form. With lengths from 1 to 20 and the octet
    // at each place, it falls at the start, in the middle and at the end of short and long texts.
    const std::string base = "abcdefghijklmnopqrst";
    struct Case {
        char octet;
        const char* page;      // in the page's cell
        const char* xml;       // in the XML cell, or nullptr: the cell is hexadecimal
    } cases[] = {
        {'&', "&amp;", "&amp;"},   {'<', "&lt;", "&lt;"},     {'>', "&gt;", "&gt;"},
        {'"', "\"", "&quot;"},      {'\t', "\t", "&#9;"},       {'\n', "\n", "&#10;"},
        {'\r', "\r", "&#13;"},      {'\x01', "\x01", nullptr}, {'\xff', "\xff", nullptr},
    };
    // The cast matters for octets from 0x80 up: where char is signed, \xff is -1, and shifting it
    // would give an index in front of the table. With the cast it gives 15, and the two digits are
    // "ff".
    const auto hex = [](const std::string& text) {
        std::string digits;
        for (const char c : text) {
            static const char Digits[] = "0123456789abcdef";
            digits += Digits[static_cast<unsigned char>(c) >> 4];
            digits += Digits[c & 0x0F];
        }
        return digits;
    };
    const std::string xmlRow = "<Row><Cell column=\"MIB\">m</Cell><Cell column=\"Name\">n</Cell>"
                               "<Cell column=\"OID\">o</Cell><Cell column=\"Type\">t</Cell>";
    for (const Case& c : cases) {
        for (size_t length = 1; length <= base.size(); ++length) {
            const std::string plain = base.substr(0, length);
            // The text without a special octet comes first: at this length nothing may be escaped
            // at all.
            EXPECT_EQ(BuildHtmlPage(Captions, {{"m", {"n", "o", "t", plain}}}),
                      HtmlHead + HtmlRow({"m", "n", "o", "t", plain}) + HtmlTail);
            for (size_t at = 0; at < length; ++at) {
                std::string text = plain;
                text[at] = c.octet;
                const TResultRows rows = {{"m", {"n", "o", "t", text}}};
                // The expected cell is the plain text with one octet exchanged for its escape: '&'
                // at place 2 of "abcd" gives "ab&amp;d". A second escape elsewhere would fail the
                // comparison.
                std::string page = plain;
                page.replace(at, 1, c.page);
                EXPECT_EQ(BuildHtmlPage(Captions, rows),
                          HtmlHead + HtmlRow({"m", "n", "o", "t", page}) + HtmlTail)
                    << int(c.octet) << " at " << at << " of " << length;
                std::string xml = plain;
                // A null xml means that the whole cell is in hexadecimal, its letters included:
                // \x01 at place 1 of "abc" gives "610163". Otherwise only the one octet is
                // replaced and the cell has no encoding attribute.
                if (c.xml)
                    xml = "<Cell column=\"Value\">" + xml.replace(at, 1, c.xml);
                else
                    xml = "<Cell column=\"Value\" encoding=\"hex\">" + hex(text);
                EXPECT_EQ(BuildXmlDocument(Captions, rows),
                          XmlHead + xmlRow + xml + "</Cell></Row>\r\n</Rows>\r\n")
                    << int(c.octet) << " at " << at << " of " << length;
            }
        }
    }
}

TEST(ExportWriters, PartialRowsWriteWhatTheyHaveAndThePageLeavesTheRestEmpty) {
    // Two kinds of short row: one sub-text out of four, and none. In the delimited form the second
    // still has its comma, "Q,", since the delimiter after the caption is written even when no
    // sub-text follows. The XML form simply has fewer cells.
    const TResultRows partial = {{"P", {"only"}}, {"Q", {}}};
    EXPECT_EQ(BuildDelimitedText(Captions, partial, ','),
              "MIB,Name,OID,Type,Value\r\nP,only\r\nQ,\r\n");
    EXPECT_EQ(BuildXmlDocument(Captions, partial),
              XmlHead +
                  "<Row><Cell column=\"MIB\">P</Cell><Cell column=\"Name\">only</Cell></Row>\r\n"
                  "<Row><Cell column=\"MIB\">Q</Cell></Row>\r\n</Rows>\r\n");
    // The last case puts a full row before the short one, so a value carried over from the row
    // before would show up in the cell that must be empty.
    struct Case {
        const char* what;
        TResultRows rows;
        std::string body;
    } cases[] = {
        {"caption and one sub-text", {{"P", {"only"}}}, HtmlRow({"P", "only", "", "", ""})},
        {"caption alone", {{"Q", {}}}, HtmlRow({"Q", "", "", "", ""})},
        {"no value after a whole row",
         {SmallList[0].ToRow(), {"IF-MIB", {"ifType.1", "1.3.6.1.2.1.2.2.1.3.1", "<Integer>"}}},
         HtmlRow({"A B", "x", "1.3", "Integer", "say \"hi\""}) +
             HtmlRow({"IF-MIB", "ifType.1", "1.3.6.1.2.1.2.2.1.3.1", "&lt;Integer&gt;", ""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildHtmlPage(Captions, c.rows), HtmlHead + c.body + HtmlTail);
    }
    // The file is written too, as the window's export writes it.
    TTempFolder folder;
    const std::string page = folder / "rows.htm";
    // The last case goes through the file export as well, to show that a short row does not make
    // the export fail and that the file has the same padding as the built page.
    ExportRowsToFile(Captions, cases[2].rows, page);
    EXPECT_EQ(ReadFileBytes(page), HtmlHead + cases[2].body + HtmlTail);
    // Without columns no row is written, so nothing is missing either.
    EXPECT_EQ(BuildHtmlPage({}, partial),
              HtmlHead.substr(0, HtmlHead.find("<th>")) + "</tr>\r\n" + HtmlTail);
}

namespace {

// From 0 to 8 octets, each drawn on its own, so characters of several octets come out whole only
// by chance and are otherwise torn. The NUL is among the choices, so texts may hold it at any
// place.
std::string RandomText(std::mt19937& random) {
    static const std::string alphabet =
        "aZ9 ,;\"'&<>\t\r\n\x01\x0b\x1f\x7f\xc3\xa9\xe2\x82\xac\xef\xbf\xbf\xed\xa0\x80\xff"s +
        '\0';
    std::string text(std::uniform_int_distribution<size_t>(0, 8)(random), ' ');
    for (char& c : text)
        c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

// Hexadecimal digits are plain ASCII, so the step through Latin-1 loses nothing. The result is
// built from the byte array with its length, and zero octets stay in it.
std::string Unhex(const QString& hex) {
    return QByteArray::fromHex(hex.toLatin1()).toStdString();
}

// Reads an element's text back into octets, undoing the hexadecimal form.
std::string CellOctets(QXmlStreamReader& reader) {
    // The attributes have to be read first: readElementText moves the reader on to the end of the
    // element, where they are no longer at hand.
    const bool hex = reader.attributes().value(QStringLiteral("encoding")) == QStringLiteral("hex");
    const QString text = reader.readElementText();
    return hex ? Unhex(text) : text.toStdString();
}

// The column's name has its own mark, columnEncoding, apart from the encoding of the cell's text,
// so either can be hexadecimal without the other. A cell without a column attribute gives "",
// which is what the test expects beyond the last caption.
std::string ColumnOctets(const QXmlStreamAttributes& attributes) {
    const QString column = attributes.value(QStringLiteral("column")).toString();
    return attributes.value(QStringLiteral("columnEncoding")) == QStringLiteral("hex")
               ? Unhex(column)
               : column.toStdString();
}

// Rows and CellColumns run in parallel. CellColumns[r] names the column of each cell in row r, the
// caption's cell included, so it is one longer than SubItems.
struct TReadBack {
    TColumnCaptions Captions;
    std::vector<TResultRow> Rows;
    std::vector<std::vector<std::string>> CellColumns;
};

TReadBack ParseXmlExport(const std::string& bytes) {
    TReadBack back;
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    QString encoding;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) encoding = reader.documentEncoding().toString();
        if (!reader.isStartElement()) continue;
        const QStringView name = reader.name();
        if (name == QStringLiteral("Column")) {
            back.Captions.push_back(CellOctets(reader));
        } else if (name == QStringLiteral("Row")) {
            // Both lists grow together at the start of a row, so back() of either belongs to the
            // row whose cells follow.
            back.Rows.emplace_back();
            back.CellColumns.emplace_back();
        } else if (name == QStringLiteral("Cell")) {
            // The column is read before the cell's text, because reading the text leaves the start
            // element and its attributes behind.
            back.CellColumns.back().push_back(ColumnOctets(reader.attributes()));
            std::string text = CellOctets(reader);
            // The size is taken after the column was added, so 1 means the first cell, which holds
            // the caption. Later cells are sub-texts in their order.
            if (back.CellColumns.back().size() == 1)
                back.Rows.back().Caption = std::move(text);
            else
                back.Rows.back().SubItems.push_back(std::move(text));
        }
    }
    // A parse error ends the loop too, since atEnd is then true. Only this check tells a document
    // that was read to its end from one that broke off.
    EXPECT_FALSE(reader.hasError())
        << reader.errorString().toStdString() << " at line " << reader.lineNumber() << " in "
        << testing::PrintToString(bytes);
    EXPECT_EQ(encoding, QStringLiteral("UTF-8"));
    return back;
}

} // namespace

TEST(ExportWriters, XmlFormParsesBackToEveryOctet) {
    // A fixed seed, so a failing round comes up again on the next run.
    std::mt19937 random(1222);
    for (int round = 0; round < 300; ++round) {
        // Up to 5 captions meet rows of up to 6 cells, so a row can be longer than the list of
        // columns. For such cells the loop at the end expects an empty column name.
        TColumnCaptions captions(std::uniform_int_distribution<size_t>(0, 5)(random));
        for (std::string& caption : captions)
            caption = RandomText(random);
        // The rows are kept twice: as plain rows to compare with what is read back, and in the
        // list type that the export takes.
        std::vector<TResultRow> written(std::uniform_int_distribution<size_t>(0, 4)(random));
        TResultRows rows;
        for (TResultRow& row : written) {
            row.Caption = RandomText(random);
            row.SubItems.resize(std::uniform_int_distribution<size_t>(0, 5)(random));
            for (std::string& text : row.SubItems)
                text = RandomText(random);
            rows.push_back(row);
        }
        const TReadBack back = ParseXmlExport(BuildXmlDocument(captions, rows));
        ASSERT_EQ(back.Captions, captions);
        ASSERT_EQ(back.Rows, written);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t cell = 0; cell < back.CellColumns[r].size(); ++cell)
                ASSERT_EQ(back.CellColumns[r][cell], cell < captions.size() ? captions[cell] : "");
    }
}

TEST(ExportRowsToFile, ExtensionChoosesTheForm) {
    // Upper and lower case make no difference, and only what follows the last dot counts:
    // "a.b.HTM" is a page.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"rows.csv", BuildDelimitedText(Captions, SmallList, ',')},
        {"rows.Csv", BuildDelimitedText(Captions, SmallList, ',')},
        {"rows.CSV", BuildDelimitedText(Captions, SmallList, ',')},
        {"rows.txt", BuildDelimitedText(Captions, SmallList, '\t')},
        {"rows.tXt", BuildDelimitedText(Captions, SmallList, '\t')},
        {"rows.htm", BuildHtmlPage(Captions, SmallList)},
        {"a.b.HTM", BuildHtmlPage(Captions, SmallList)},
        {"rows.xml", BuildXmlDocument(Captions, SmallList)},
        {"rows.XML", BuildXmlDocument(Captions, SmallList)},
    };
    for (const auto& c : cases) {
        // A new folder for each name, so the entries listed below show that the export leaves the
        // named file and nothing beside it, such as a file used on the way.
        TTempFolder folder;
        ExportRowsToFile(Captions, SmallList, folder / c.name);
        EXPECT_EQ(ReadFileBytes(folder / c.name), c.expected) << c.name;
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{c.name}) << c.name;
    }
}

TEST(ExportRowsToFile, OtherExtensionsEndSilentlyAndWriteNothing) {
    // The names come close to a valid one: a dot with nothing after it, a valid extension that is
    // not the last, one that belongs to the folder, and one with a non-ASCII letter that must not
    // be taken for its plain look-alike.
    for (const char* name : {"rows.html", "rows", "rows.text", "rows.", "rows.csv.bak",
                             "dir.csv/rows", "rows.c\xc5\x9bv"}) {
        TTempFolder folder;
        // The folder exists so that "dir.csv/rows" fails for its extension and not for a missing
        // folder.
        std::filesystem::create_directory(folder / "dir.csv");
        try {
            ExportRowsToFile(Captions, SmallList, folder / name);
            ADD_FAILURE() << "no failure for " << name;
        } catch (const EAbort& e) {
            EXPECT_STREQ(e.what(), "Invalid file extension selected.");
        }
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"dir.csv"}) << name;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.csv")) << name;
    }
}

TEST(ExportRowsToFile, FileThatCannotBeCreatedNamesTheReason) {
    TTempFolder folder;
    // A folder under the wanted name is the one obstacle, a missing parent folder the other. In
    // each case the message must carry the full path and the system's own reason.
    std::filesystem::create_directory(folder / "taken.csv");
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {folder / "taken.csv", "Is a directory"},
        {folder / "missing/rows.csv", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            ExportRowsToFile(Captions, SmallList, c.name);
            ADD_FAILURE() << "no failure for " << c.name;
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + c.name + "\". " + c.reason);
        }
    }
    // Neither failure may leave anything behind, beside the folder or inside it.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"taken.csv"});
    EXPECT_TRUE(std::filesystem::is_empty(folder / "taken.csv"));
}

namespace {

// Root passes every permission check; without these capabilities it meets
// the mode bits as anyone does. Only the calling thread's effective set
// changes, and it is restored at the end. Nothing changes for anyone else.
class TModeBitsApplyToRoot {
public:
    TModeBitsApplyToRoot() {
        // If the sets cannot be read, FChanged stays false and the destructor leaves everything
        // alone.
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0) return;
        // The change is made on a copy, since FSaved is needed unchanged for the way back. The
        // structure has two halves of 32 capabilities each, and both of those cleared here have
        // numbers below 32, hence reduced[0]. The permitted set is not touched; without it the
        // effective bits could not be raised again.
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FChanged = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TModeBitsApplyToRoot() {
        if (FChanged) ::syscall(SYS_capset, &FHeader, FSaved);
    }
    // A copy would restore the saved set a second time, perhaps while the other guard should still
    // be in force.
    TModeBitsApplyToRoot(const TModeBitsApplyToRoot&) = delete;
    TModeBitsApplyToRoot& operator=(const TModeBitsApplyToRoot&) = delete;

private:
    // A process number of 0 stands for the calling thread.
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FChanged = false;
};

} // namespace

TEST(ExportRowsToFile, ReplacesAFileWholeKeepingItsModeAndLeavesItOnFailure) {
    TTempFolder folder;
    const std::string page = folder / "rows.htm";
    WriteFileBytes(page, "previous page\n");
    ::chmod(page.c_str(), 0640);
    // A page that may not be written, in a folder that takes no new file,
    // fails before anything reaches the disk.
    ::chmod(page.c_str(), 0440);
    ::chmod(folder.Path().c_str(), 0555);
    {
        // The block ends the guard before the modes are set back and the next export runs. With
        // the file at 0440 and the folder at 0555, neither writing in place nor making a new file
        // is possible, so the export must fail.
        TModeBitsApplyToRoot asAnyone;
        EXPECT_THROW(ExportRowsToFile(Captions, SmallList, page), EFCreateError);
    }
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(page.c_str(), 0640);
    EXPECT_EQ(ReadFileBytes(page), "previous page\n");
    ExportRowsToFile(Captions, SmallList, page);
    EXPECT_EQ(ReadFileBytes(page), BuildHtmlPage(Captions, SmallList));
    // The new content must come with the mode of the file it replaces, 0640, whatever mode a fresh
    // file would have had.
    EXPECT_EQ(FileMode(page), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"rows.htm"});

    // The mask belongs to the whole process, so it is set to a known value and put back right
    // after the export. A new file then gets 0666 without 022, which is 0644.
    const mode_t mask = ::umask(022);
    ExportRowsToFile(Captions, SmallList, folder / "new.csv");
    ::umask(mask);
    EXPECT_EQ(FileMode(folder / "new.csv"), 0644u);
}

TEST(ExportRowsToFile, SymbolicLinksAreFollowedAndStayLinks) {
    TTempFolder folder;
    std::filesystem::create_directory(folder / "real");
    WriteFileBytes(folder / "real/rows.csv", "previous\r\n");
    const std::string csv = BuildDelimitedText(Captions, SmallList, ',');
    // The target is the text stored in the link, and written is the file that must receive the
    // rows. The order matters: "chain.csv" points to "relative.csv", which an earlier round has
    // made.
    struct Case {
        const char* link;
        std::string target;
        const char* written;
    } cases[] = {
        {"relative.csv", "real/rows.csv", "real/rows.csv"},
        {"absolute.csv", folder / "real/rows.csv", "real/rows.csv"},
        {"chain.csv", "relative.csv", "real/rows.csv"},
        {"dangling.csv", "real/new.csv", "real/new.csv"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_symlink(c.target, folder / c.link);
        // The old content is put back in each round. Otherwise the rows left by the round before
        // would let an export that wrote nothing pass.
        WriteFileBytes(folder / "real/rows.csv", "previous\r\n");
        ExportRowsToFile(Captions, SmallList, folder / c.link);
        EXPECT_TRUE(std::filesystem::is_symlink(folder / c.link)) << c.link;
        // The link must hold the same text as before, so a relative target stays relative and the
        // chain still goes through its middle link.
        EXPECT_EQ(std::filesystem::read_symlink(folder / c.link), c.target) << c.link;
        EXPECT_EQ(ReadFileBytes(folder / c.written), csv) << c.link;
    }
    EXPECT_EQ(FolderEntries(folder / "real"), (std::vector<std::string>{"new.csv", "rows.csv"}));

    // A link to itself names no file at all.
    std::filesystem::create_symlink("loop.csv", folder / "loop.csv");
    // Following this link comes to no end, and the system's reason for that must reach the
    // message. The link itself has to survive the failure.
    try {
        ExportRowsToFile(Captions, SmallList, folder / "loop.csv");
        ADD_FAILURE() << "no failure for a link loop";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + (folder / "loop.csv") +
                                   "\". Too many levels of symbolic links");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop.csv"));
}

TEST(ExportRowsToFile, ReplacedFileKeepsItsOwnerAndGroup) {
    TTempFolder folder;
    const std::string file = folder / "rows.txt";
    WriteFileBytes(file, "previous\r\n");
    ::chmod(file.c_str(), 0640);
    // Root may give the file to anyone, anyone else to a group of their own.
    if (::chown(file.c_str(), 4242, 4243) != 0) {
        // The first call with a size of 0 only asks for the number of groups, the second fills the
        // list. A result of -1 is raised to 0, because as a size it would turn into a huge number.
        std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<size_t>(
            std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        // The group must differ from the effective one. A newly made file would usually get that
        // one anyway, and the test would then prove nothing.
        const auto other = std::find_if(groups.begin(), groups.end(),
                                        [](gid_t gid) { return gid != ::getegid(); });
        if (other == groups.end() || ::chown(file.c_str(), static_cast<uid_t>(-1), *other) != 0)
            GTEST_SKIP() << "the file can be given to no other owner or group here";
    }
    // The owner and group are read back from the file instead of being assumed, so the same
    // comparisons serve for both ways of changing them.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ExportRowsToFile(Captions, SmallList, file);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(ReadFileBytes(file), BuildDelimitedText(Captions, SmallList, '\t'));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The mask keeps the permission bits and the three special bits and drops the file type, which
    // st_mode holds as well.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST(ExportRowsToFile, NamesAsLongAsTheFolderTakes) {
    const std::string letter = "\xc3\xa9"; // two octets: a shortened name must not split it
    std::string accented;
    // The 4 is for ".csv" and 255 is the limit of a file name in octets. Going up by two, accented
    // stops at 250, as 252 + 4 would exceed the limit; the whole name has 254 octets.
    while (accented.size() + letter.size() + 4 <= 255)
        accented += letter;
    for (const std::string& name :
         {std::string(241, 'n') + ".csv", std::string(251, 'n') + ".csv", accented + ".csv"}) {
        // The names have 245, 255 and 254 octets, so a longer name derived from them for use on
        // the way may not fit in the folder.
        TTempFolder folder;
        WriteFileBytes(folder / name, "previous\r\n");
        ExportRowsToFile(Captions, SmallList, folder / name);
        EXPECT_EQ(ReadFileBytes(folder / name), BuildDelimitedText(Captions, SmallList, ','))
            << name.size();
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{name}) << name.size();
    }
}

TEST(ExportRowsToFile, FileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    TTempFolder folder;
    // The folder will refuse new files while the file in it stays writable, so the only way left
    // to replace its content is to write into it.
    const std::string locked = folder / "locked";
    std::filesystem::create_directory(locked);
    const std::string file = locked + "/rows.csv";
    // Longer than the rows, so what is left past their end must go.
    WriteFileBytes(file, std::string(5000, 'p'));
    ::chmod(file.c_str(), 0640);
    ::chmod(locked.c_str(), 0555);
    {
        // The guard covers both exports: the one that can write into the existing file and the one
        // that would have to make a new file and must be refused.
        TModeBitsApplyToRoot asAnyone;
        ExportRowsToFile(Captions, SmallList, file);
        try {
            ExportRowsToFile(Captions, SmallList, locked + "/new.csv");
            ADD_FAILURE() << "a new file was made in a read-only folder";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(),
                      "Cannot create file \"" + locked + "/new.csv\". Permission denied");
        }
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(file), BuildDelimitedText(Captions, SmallList, ','));
    EXPECT_EQ(FileMode(file), 0640u);
    EXPECT_EQ(FolderEntries(locked), std::vector<std::string>{"rows.csv"});
}

TEST(ExportRowsToFile, LargeListIsTheBuiltTextInEveryKindOfTarget) {
    const TResultRows rows = LargeList();
    struct Form {
        const char* extension;
        std::string expected;
    } forms[] = {
        {".csv", BuildDelimitedText(Captions, rows, ',')},
        {".txt", BuildDelimitedText(Captions, rows, '\t')},
        {".htm", BuildHtmlPage(Captions, rows)},
        {".xml", BuildXmlDocument(Captions, rows)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.extension);
        // Ensures that the text is larger than 1 MiB, 1048576 octets. A smaller one might go out
        // in too few pieces to test how they join.
        ASSERT_GT(form.expected.size(), size_t{1} << 20);
        TTempFolder folder;
        const std::string fresh = folder / ("new"s + form.extension);
        ExportRowsToFile(Captions, rows, fresh);
        EXPECT_EQ(ReadFileBytes(fresh), form.expected);
        // Replaced: longer than the export, so nothing of it may be left.
        const std::string replaced = folder / ("old"s + form.extension);
        WriteFileBytes(replaced, std::string(form.expected.size() + 5000, 'p'));
        ExportRowsToFile(Captions, rows, replaced);
        EXPECT_EQ(ReadFileBytes(replaced), form.expected);
        // In place, in a folder that takes no new file.
        const std::string locked = folder / "locked";
        std::filesystem::create_directory(locked);
        const std::string inPlace = locked + "/rows" + form.extension;
        WriteFileBytes(inPlace, std::string(form.expected.size() + 5000, 'p'));
        ::chmod(locked.c_str(), 0555);
        {
            TModeBitsApplyToRoot asAnyone;
            ExportRowsToFile(Captions, rows, inPlace);
        }
        ::chmod(locked.c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(inPlace), form.expected);
        // A FIFO, read while the pieces come.
        const std::string pipe = folder / ("pipe"s + form.extension);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        // The reading end is opened first and without blocking: a blocking open of a FIFO waits
        // for the other end, and on this thread the export that opens it comes only later.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::string received;
        // Set by this thread and read by the other, hence atomic.
        std::atomic<bool> done = false;
        // The reading needs a thread of its own. A FIFO holds far less than these exports by
        // default, so a writer without a reader at work would wait for room with no end.
        std::thread drain([&] {
            char chunk[65536];
            for (;;) {
                const ssize_t length = ::read(reader, chunk, sizeof chunk);
                if (length > 0) {
                    received.append(chunk, static_cast<size_t>(length));
                } else if (length == 0 && done) {
                    break;
                } else {
                    pollfd ready{reader, POLLIN, 0};
                    ::poll(&ready, 1, 10);
                }
            }
        });
        ExportRowsToFile(Captions, rows, pipe);
        // Set only once the export has returned. The join that follows ensures that all octets are
        // in received before it is compared and the reader is closed.
        done = true;
        drain.join();
        ::close(reader);
        EXPECT_EQ(received, form.expected);
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::vector<std::string>{"locked", "new"s + form.extension,
                                            "old"s + form.extension, "pipe"s + form.extension}));
    }
}

namespace {

// A private mount namespace of the calling process (a forked test child):
// root needs none of its own, anyone else maps itself to root of a new user
// namespace first.
bool EnterPrivateMountNamespace() {
    // Both numbers are taken before unshare: in a new user namespace without mappings the process
    // no longer sees its own ids.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel takes a group map from an ordinary user only after setgroups is denied, so
        // this line has to precede gid_map. The maps make the old id number 0 inside: user 1000
        // writes "0 1000 1".
        WriteFileBytes("/proc/self/setgroups", "deny");
        WriteFileBytes("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        WriteFileBytes("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Mounts may be shared with the namespace this one was copied from. Making all of them private
    // keeps the test's own mounts from showing up there.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

[[noreturn]] void Fail(const std::string& what) {
    // Standard error is not buffered, so the message is out before _Exit, which flushes nothing.
    // That exit also runs no destructors or exit handlers in the child, such as the removal of the
    // folder that the parent still uses.
    std::fprintf(stderr, "%s\n", what.c_str());
    std::_Exit(1);
}

// In the test's child: exporting rows to file must fail with the system's
// reason.
void ExpectCreateFailure(const TResultRows& rows, const std::string& file,
                         const std::string& reason) {
    try {
        // The outcome is reported through Fail and so by the exit status: an expectation that
        // failed in the forked child would be recorded only in the child's copy of the memory.
        // Fail does not return or throw, so the handler below cannot swallow it.
        ExportRowsToFile(Captions, rows, file);
        Fail("no failure for " + file);
    } catch (const EFCreateError& e) {
        if (e.Message() != "Cannot create file \"" + file + "\". " + reason) Fail(e.Message());
    }
}

// Runs in the test's child: a file on a tmpfs that is then made read-only
// must stay as it was, and the failure must say why.
[[noreturn]] void ExportOntoReadOnlyMount(const std::string& mountPoint) {
    // The status 77 says that the surroundings could not be set up, while 1 stands for a check
    // that failed. ExpectChildPasses tells them apart.
    if (!EnterPrivateMountNamespace()) std::_Exit(77);
    if (::mount("tolvane-test", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0) std::_Exit(77);
    const std::string file = mountPoint + "/rows.csv";
    WriteFileBytes(file, "previous\r\n");
    // The mount becomes read-only only now, since the previous file had to be written first.
    // Unlike mode bits, a read-only mount also stops root.
    if (::mount("tolvane-test", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        std::_Exit(77);
    for (const std::string& name : {file, mountPoint + "/new.csv"})
        ExpectCreateFailure(SmallList, name, "Read-only file system");
    if (ReadFileBytes(file) != "previous\r\n") Fail("the previous file changed");
    if (FolderEntries(mountPoint) != std::vector<std::string>{"rows.csv"})
        Fail("a file was left behind");
    std::_Exit(0);
}

// Runs in the test's child: on a full tmpfs, a file in a folder that takes no
// new file is written in place; rows that need more room than is left fail
// before a byte of the old file changes.
[[noreturn]] void ExportInPlaceOntoFullDisk(const std::string& mountPoint) {
    if (!EnterPrivateMountNamespace()) std::_Exit(77);
    if (::mount("tolvane-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) std::_Exit(77);
    const std::string locked = mountPoint + "/locked";
    const std::string file = locked + "/rows.csv";
    std::filesystem::create_directory(locked);
    WriteFileBytes(file, "previous\r\n");
    // Writes blocks of 4096 octets until one fails, at most 16 in 64k. Without the flush, a block
    // could sit in the stream's buffer and the full disk would go unnoticed for a while.
    std::ofstream filler(mountPoint + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()).flush())
        ;
    ::chmod(locked.c_str(), 0555);
    // The value alone takes about five pages of 4096 octets, more than the old file's own page can
    // offer, so the rows cannot fit by using up what that page has left.
    const TResultRows bigRow = {{"big", {"a", "1.2", "OctetString", std::string(20000, 'v')}}};
    // The guard needs no block here: the process ends by _Exit with the capabilities still
    // reduced, and they concern only this child.
    TModeBitsApplyToRoot asAnyone;
    ExpectCreateFailure(bigRow, file, "No space left on device");
    if (ReadFileBytes(file) != "previous\r\n") Fail("the previous file changed");
    std::_Exit(0);
}

// Runs in the test's child: a disk that fills after the first pieces of an
// export fails it, leaving the previous file whole and nothing beside it.
[[noreturn]] void ExportLargeListOntoFullDisk(const std::string& mountPoint) {
    if (!EnterPrivateMountNamespace()) std::_Exit(77);
    // The disk has 1 MiB, and the XML form of the large list is longer than that, as the test of
    // the large list asserts. The first pieces therefore fit and a later one does not.
    if (::mount("tolvane-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) std::_Exit(77);
    const std::string file = mountPoint + "/rows.xml";
    WriteFileBytes(file, "previous\r\n");
    ExpectCreateFailure(LargeList(), file, "No space left on device");
    if (ReadFileBytes(file) != "previous\r\n") Fail("the previous file changed");
    if (FolderEntries(mountPoint) != std::vector<std::string>{"rows.xml"})
        Fail("a file was left behind");
    std::_Exit(0);
}

// Runs child(folder) in a forked process and checks how it ended.
void ExpectChildPasses(void (*child)(const std::string&)) {
    // The folder is made before the fork and removed by the parent after the child has ended. What
    // the child mounts on it lives in the child's own namespace, so the parent finds only its own
    // empty folder.
    TTempFolder folder;
    const pid_t process = ::fork();
    ASSERT_GE(process, 0);
    // The child must not come back from this call, or it would go on as a second parent. The
    // pointer's type does not say so; the functions passed here all end with _Exit.
    if (process == 0) child(folder.Path());
    int status = 0;
    ASSERT_EQ(::waitpid(process, &status, 0), process);
    // The exit status has a meaning only for a process that ended by itself. A child killed by a
    // signal is caught here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 77) << "no private mount namespace could be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

TEST(ExportRowsToFile, ReadOnlyPlaceFailsEvenForRoot) {
    ExpectChildPasses(ExportOntoReadOnlyMount);
}

TEST(ExportRowsToFile, InPlaceWriteOntoAFullDiskLeavesTheOldFileWhole) {
    ExpectChildPasses(ExportInPlaceOntoFullDisk);
}

TEST(ExportRowsToFile, DiskFullPartWayLeavesTheOldFileWhole) {
    ExpectChildPasses(ExportLargeListOntoFullDisk);
}

TEST(CopyRowsText, SelectedRowsInListOrder) {
    // The list ends with a short row, to show that copying writes what such a row holds, as the
    // delimited export does.
    const TResultRows rows = {SmallList[0].ToRow(), SmallList[1].ToRow(), {"P", {"only"}}};
    // The flags go with the rows by position, and the copy has no heading line. A list of flags
    // shorter than the rows leaves the rest unselected: {false, true} takes only the second of
    // three rows, and an empty list takes none.
    EXPECT_EQ(CopyRowsText(rows, {true, false, true}),
              "A B,x,1.3,Integer,\"say \"\"hi\"\"\"\r\nP,only\r\n");
    EXPECT_EQ(CopyRowsText(rows, {false, true}),
              "RFC1213-MIB,\"tab\there\",1.3.6.1.2.1.1.1.0,OctetString,\"Hardware: x86\"\r\n");
    EXPECT_EQ(CopyRowsText(rows, {false, false, false}), "");
    EXPECT_EQ(CopyRowsText(rows, {}), "");
    EXPECT_EQ(CopyRowsText({}, {}), "");
}
