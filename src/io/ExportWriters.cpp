// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ExportWriters.h"

#include "core/Exceptions.h"
#include "core/Utf8.h"
#include "io/Delimited.h"
#include "io/FileWrite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += LineEnd;
}

// The text bytes and the cells of all rows, for reserving the output once.
struct TRowsSize {
    size_t TextBytes = 0;
    size_t Cells = 0;
};

TRowsSize MeasureRows(const TResultRows& rows) {
    TRowsSize size;
    for (TResultRowView row : rows) {
        for (size_t i = 0; i < row.TextCount(); ++i)
            size.TextBytes += row.Text(i).size();
        size.Cells += 1 + row.SubItemCount();
    }
    return size;
}

// Room for the replacements of a few escaped bytes, so that a typical text
// never has to grow the buffer.
size_t EscapeSlack(const TRowsSize& size) {
    return size.TextBytes / 16 + 64;
}

// Where a builder puts its text: the one string of a Build* function, or
// pieces handed to a file as they fill, so that a large export never sits
// whole in memory and each piece is still in the cache when it is written.
class TOutput {
public:
    // A piece is handed on once it holds this many bytes.
    static constexpr size_t PieceBytes = size_t{1} << 19;

    explicit TOutput(const TBytesSink* sink = nullptr) : FSink(sink) {}

    std::string& Text() { return FText; }
    // Room for the whole text (wholeBytes() estimates it), or for a piece and
    // a few rows beyond it.
    template <typename WholeBytes>
    void Reserve(const WholeBytes& wholeBytes) {
        FText.reserve(FSink ? PieceBytes + PieceBytes / 4 : wholeBytes());
    }
    // Called between rows: hands a full piece on.
    void EndRow() {
        if (FSink && FText.size() >= PieceBytes) Hand();
    }
    std::string Finish() {
        if (FSink && !FText.empty()) Hand();
        return std::move(FText);
    }

private:
    void Hand() {
        (*FSink)(FText);
        FText.clear();
    }

    const TBytesSink* FSink;
    std::string FText;
};

// ---- Escaping ----

// What a byte of a text needs. One table look-up per byte finds the runs that
// need nothing, and each run is copied with one append.
enum class TByteClass : unsigned char {
    Plain,
    Escaped,   // replaced by its reference
    Forbidden, // XML cannot hold it at all
    Lead,      // starts a UTF-8 sequence that must be checked
};

struct TEscapeTable {
    TByteClass Class[256]{};
    std::string_view Replacement[256]{};
    bool Xml = false;
};

// The page changes "&", "<" and ">" and nothing else. The XML form also
// escapes the quote for attributes and the control characters a parser would
// otherwise normalise (CR LF to LF, blanks in attributes to spaces), and
// refuses what XML 1.0 cannot hold.
constexpr TEscapeTable MakeEscapeTable(bool xml) {
    TEscapeTable table;
    table.Xml = xml;
    const auto escape = [&table](char c, std::string_view replacement) {
        const auto byte = static_cast<unsigned char>(c);
        table.Class[byte] = TByteClass::Escaped;
        table.Replacement[byte] = replacement;
    };
    if (xml) {
        for (int byte = 0; byte < 0x20; ++byte)
            table.Class[byte] = TByteClass::Forbidden;
        for (int byte = 0x80; byte < 0x100; ++byte)
            table.Class[byte] = TByteClass::Lead;
        escape('"', "&quot;");
        escape('\t', "&#9;");
        escape('\n', "&#10;");
        escape('\r', "&#13;");
    }
    escape('&', "&amp;");
    escape('<', "&lt;");
    escape('>', "&gt;");
    return table;
}

constexpr TEscapeTable HtmlEscapes = MakeEscapeTable(false);
constexpr TEscapeTable XmlEscapes = MakeEscapeTable(true);

// Length of the UTF-8 character at text[pos] whose code point XML 1.0 allows,
// or 0 when there is none there.
size_t XmlCharacterLength(std::string_view text, size_t pos) {
    const TUtf8Character character = DecodeUtf8(text, pos);
    const char32_t code = character.Code;
    if (character.Length == 1)
        return code >= 0x20 || code == 0x09 || code == 0x0A || code == 0x0D ? 1 : 0;
    const bool allowed = code <= 0xD7FF || (code >= 0xE000 && code <= 0xFFFD) ||
                         (code >= 0x10000 && code <= 0x10FFFF);
    return allowed ? character.Length : 0;
}

// Whether eight octets all need nothing: tested a word at a time, since
// nearly every octet of a result list does.
bool WordIsPlain(uint64_t word, bool xml) {
    constexpr uint64_t Ones = 0x0101010101010101;
    constexpr uint64_t Highs = 0x8080808080808080;
    const auto holdsBelow = [](uint64_t of, unsigned char limit) {
        return (of - Ones * limit) & ~of & Highs;
    };
    const auto holds = [&](char c) {
        return holdsBelow(word ^ (Ones * static_cast<unsigned char>(c)), 1);
    };
    uint64_t found = holds('&') | holds('<') | holds('>');
    if (xml) found |= holds('"') | holdsBelow(word, 0x20) | (word & Highs);
    return found == 0;
}

// Appends text with the table's replacements in one pass. Answers false when
// the text holds something the table forbids; out then holds part of it and
// the caller cuts it back.
bool AppendEscaped(std::string& out, std::string_view text, const TEscapeTable& table) {
    const char* const data = text.data();
    size_t run = 0;
    for (size_t pos = 0; pos < text.size();) {
        if (pos + sizeof(uint64_t) <= text.size()) {
            uint64_t word;
            std::memcpy(&word, data + pos, sizeof word);
            if (WordIsPlain(word, table.Xml)) {
                pos += sizeof word;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(data[pos]);
        switch (table.Class[byte]) {
        case TByteClass::Plain:
            ++pos;
            break;
        case TByteClass::Escaped:
            out.append(data + run, pos - run);
            out += table.Replacement[byte];
            run = ++pos;
            break;
        case TByteClass::Lead: {
            const size_t length = XmlCharacterLength(text, pos);
            if (length == 0) return false;
            pos += length;
            break;
        }
        case TByteClass::Forbidden:
            return false;
        }
    }
    out.append(data + run, text.size() - run);
    return true;
}

// ---- HTML ----

void AppendHtmlCell(std::string& out, std::string_view text) {
    out += "<td>\r\n";
    AppendEscaped(out, text, HtmlEscapes);
    out += "\r\n</td>\r\n";
}

void AppendHtmlRow(std::string& out, const TResultRowView& row, size_t columnCount) {
    out += "<tr>\r\n";
    AppendHtmlCell(out, row.Caption());
    // A row listed without some of its texts (a Walk that failed on a value
    // it could not show) still fills the table's grid: the missing cells
    // stay empty.
    for (size_t i = 0; i + 1 < columnCount; ++i)
        AppendHtmlCell(out, i < row.SubItemCount() ? row.SubItem(i) : std::string_view());
    out += "</tr>\r\n";
}

// ---- XML ----

void AppendHex(std::string& out, std::string_view text) {
    static constexpr char Digits[] = "0123456789abcdef";
    const size_t start = out.size();
    out.resize(start + text.size() * 2);
    char* digit = out.data() + start;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        *digit++ = Digits[byte >> 4];
        *digit++ = Digits[byte & 0x0F];
    }
}

// An element with a text of its own: open is its start tag without the
// closing ">" (attributes already escaped), close its end tag.
void AppendXmlElement(std::string& out, std::string_view open, std::string_view close,
                      std::string_view text) {
    out += open;
    const size_t mark = out.size();
    out += '>';
    if (!AppendEscaped(out, text, XmlEscapes)) {
        out.resize(mark);
        out += " encoding=\"hex\">";
        AppendHex(out, text);
    }
    out += close;
}

// The start tag of a cell in each column, built once per document.
std::vector<std::string> CellStartTags(const TColumnCaptions& captions) {
    std::vector<std::string> tags;
    tags.reserve(captions.size());
    for (const std::string& caption : captions) {
        std::string tag = "<Cell column=\"";
        const size_t mark = tag.size();
        if (AppendEscaped(tag, caption, XmlEscapes)) {
            tag += '"';
        } else {
            tag.resize(mark);
            AppendHex(tag, caption);
            tag += "\" columnEncoding=\"hex\"";
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

constexpr std::string_view CellEnd = "</Cell>";

void AppendXmlRow(std::string& out, const std::vector<std::string>& startTags,
                  const TResultRowView& row) {
    // Sub-texts beyond the captions get no column attribute.
    const auto startTag = [&startTags](size_t column) -> std::string_view {
        return column < startTags.size() ? std::string_view(startTags[column]) : "<Cell";
    };
    out += "<Row>";
    for (size_t i = 0; i < row.TextCount(); ++i)
        AppendXmlElement(out, startTag(i), CellEnd, row.Text(i));
    out += "</Row>\r\n";
}

// A row as one delimited line: its caption (never quoted), the delimiter
// and JoinDelimited of its sub-texts.
void AppendRowLine(std::string& out, const TResultRowView& row, char delimiter) {
    out += row.Caption();
    out += delimiter;
    AppendDelimitedItems(
        out, row.SubItemCount(), [&row](size_t i) { return row.SubItem(i); }, delimiter);
    out += LineEnd;
}

std::string UpperCasedAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void PutDelimitedText(TOutput& output, const TColumnCaptions& captions, const TResultRows& rows,
                      char delimiter) {
    output.Reserve([&] {
        const TRowsSize size = MeasureRows(rows);
        size_t headerBytes = LineEnd.size();
        for (const std::string& caption : captions)
            headerBytes += caption.size() + 1;
        // A delimiter per cell and a line end per row; quoting is the slack's.
        return headerBytes + size.TextBytes + size.Cells + rows.size() * LineEnd.size() +
               EscapeSlack(size);
    });
    std::string& out = output.Text();
    for (size_t i = 0; i < captions.size(); ++i) {
        if (i > 0) out += delimiter;
        out += captions[i];
    }
    out += LineEnd;
    for (TResultRowView row : rows) {
        AppendRowLine(out, row, delimiter);
        output.EndRow();
    }
}

void PutHtmlPage(TOutput& output, const TColumnCaptions& captions, const TResultRows& rows) {
    constexpr std::string_view Head =
        "<html>\r\n"
        "<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
        "<title>New Page 1</title>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
        "collapse\" bordercolor=\"#111111\" width=\"100%\">\r\n"
        "<tr>\r\n";
    constexpr std::string_view Tail = "</tr>\r\n</table>\r\n</body>\r\n</html>\r\n";
    // Each row writes exactly one cell per column, whatever its sub-texts.
    constexpr size_t RowTags = std::string_view("<tr>\r\n</tr>\r\n").size();
    constexpr size_t CellTags = std::string_view("<td>\r\n\r\n</td>\r\n").size();
    size_t headerBytes = Head.size() + Tail.size();
    for (const std::string& caption : captions)
        headerBytes += caption.size() + std::string_view("<th></th>\r\n").size();
    output.Reserve([&] {
        if (captions.empty()) return headerBytes + EscapeSlack({});
        const TRowsSize size = MeasureRows(rows);
        return headerBytes + size.TextBytes +
               rows.size() * (RowTags + captions.size() * CellTags) + EscapeSlack(size);
    });
    std::string& out = output.Text();
    out += Head;
    for (const std::string& caption : captions) {
        out += "<th>";
        AppendEscaped(out, caption, HtmlEscapes);
        out += "</th>\r\n";
    }
    AppendLine(out, "</tr>");
    if (!captions.empty())
        for (TResultRowView row : rows) {
            AppendHtmlRow(out, row, captions.size());
            output.EndRow();
        }
    AppendLine(out, "</table>");
    AppendLine(out, "</body>");
    AppendLine(out, "</html>");
}

void PutXmlDocument(TOutput& output, const TColumnCaptions& captions, const TResultRows& rows) {
    const std::vector<std::string> startTags = CellStartTags(captions);
    size_t longestTag = std::string_view("<Cell").size();
    size_t headerBytes = 128;
    for (size_t i = 0; i < captions.size(); ++i) {
        longestTag = std::max(longestTag, startTags[i].size());
        headerBytes += captions[i].size() * 2 + std::string_view("<Column></Column>").size();
    }
    constexpr size_t RowTags = std::string_view("<Row></Row>\r\n").size();
    const size_t cellTags = longestTag + std::string_view("></Cell>").size();
    output.Reserve([&] {
        const TRowsSize size = MeasureRows(rows);
        return headerBytes + size.TextBytes + size.Cells * cellTags + rows.size() * RowTags +
               EscapeSlack(size);
    });
    std::string& out = output.Text();
    AppendLine(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    AppendLine(out, "<Rows>");
    out += "<Columns>";
    for (const std::string& caption : captions)
        AppendXmlElement(out, "<Column", "</Column>", caption);
    AppendLine(out, "</Columns>");
    for (TResultRowView row : rows) {
        AppendXmlRow(out, startTags, row);
        output.EndRow();
    }
    AppendLine(out, "</Rows>");
}

// Writes what put makes to the file, piece by piece.
template <typename Put>
void WritePieces(const std::string& fileName, const Put& put) {
    WriteFileInPieces(
        fileName,
        [&put](const TBytesSink& sink) {
            TOutput output(&sink);
            put(output);
            output.Finish();
        },
        TFileAccess::Shared);
}

} // namespace

std::string BuildDelimitedText(const TColumnCaptions& captions, const TResultRows& rows,
                               char delimiter) {
    TOutput output;
    PutDelimitedText(output, captions, rows, delimiter);
    return output.Finish();
}

std::string BuildHtmlPage(const TColumnCaptions& captions, const TResultRows& rows) {
    TOutput output;
    PutHtmlPage(output, captions, rows);
    return output.Finish();
}

std::string BuildXmlDocument(const TColumnCaptions& captions, const TResultRows& rows) {
    TOutput output;
    PutXmlDocument(output, captions, rows);
    return output.Finish();
}

void WriteDelimitedFile(const TColumnCaptions& captions, const TResultRows& rows,
                        const std::string& fileName, char delimiter) {
    WritePieces(fileName, [&](TOutput& output) {
        PutDelimitedText(output, captions, rows, delimiter);
    });
}

void WriteHtmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                   const std::string& fileName) {
    WritePieces(fileName, [&](TOutput& output) { PutHtmlPage(output, captions, rows); });
}

void WriteXmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                  const std::string& fileName) {
    WritePieces(fileName, [&](TOutput& output) { PutXmlDocument(output, captions, rows); });
}

std::string FileExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return {};
    const size_t slash = fileName.rfind('/');
    if (slash != std::string::npos && slash > dot) return {};
    return fileName.substr(dot);
}

namespace {

enum class TExportForm { Tab, Comma, Html, Xml };
struct TExportExtension {
    const char* UpperCase;
    const char* Shown;
    TExportForm Form;
    const char* Caption; // the save dialog's entry
};
// In the save dialog's order. The extensions are distinct exact texts, so
// the order they are compared in changes no answer.
constexpr TExportExtension ExportForms[] = {
    {".CSV", ".csv", TExportForm::Comma, "Comma Separated (*.csv)"},
    {".TXT", ".txt", TExportForm::Tab, "Text (Tab Delimited)(*.txt)"},
    {".HTM", ".htm", TExportForm::Html, "Web Page (*.htm)"},
    {".XML", ".xml", TExportForm::Xml, "XML (*.xml)"}};

} // namespace

void ExportRowsToFile(const TColumnCaptions& captions, const TResultRows& rows,
                      const std::string& fileName) {
    const std::string extension = UpperCasedAsciiLetters(FileExtension(fileName));
    for (const TExportExtension& known : ExportForms) {
        if (extension != known.UpperCase) continue;
        switch (known.Form) {
        case TExportForm::Tab:
            return WriteDelimitedFile(captions, rows, fileName, '\t');
        case TExportForm::Comma:
            return WriteDelimitedFile(captions, rows, fileName, ',');
        case TExportForm::Html:
            return WriteHtmlFile(captions, rows, fileName);
        case TExportForm::Xml:
            return WriteXmlFile(captions, rows, fileName);
        }
    }
    throw EAbort("Invalid file extension selected.");
}

namespace {

std::vector<std::string> FormTexts(const char* TExportExtension::*text) {
    std::vector<std::string> texts;
    for (const TExportExtension& known : ExportForms)
        texts.emplace_back(known.*text);
    return texts;
}

} // namespace

std::vector<std::string> ExportExtensions() { return FormTexts(&TExportExtension::Shown); }

std::vector<std::string> ExportCaptions() { return FormTexts(&TExportExtension::Caption); }

std::string CopyRowsText(const TResultRows& rows, const std::vector<bool>& selected) {
    const auto considered = static_cast<std::ptrdiff_t>(std::min(selected.size(), rows.size()));
    const auto selectedCount =
        static_cast<size_t>(std::count(selected.begin(), selected.begin() + considered, true));
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < selected.size() && selected[i]) {
            AppendRowLine(out, rows[i], ',');
            ++copied;
        }
        if (copied >= selectedCount) break;
    }
    return out;
}
