#include "io/ExportWriters.h"

#include "core/Exceptions.h"
#include "io/Delimited.h"
#include "io/FileWrite.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += LineEnd;
}

// ---- HTML ----

struct TEscape {
    char Character;
    std::string_view Replacement;
};

// The page changes these three and nothing else.
constexpr TEscape HtmlEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}};

// The XML form also escapes the quote for attributes, and the control
// characters a parser would otherwise normalise (CR LF to LF, blanks in
// attributes to spaces).
constexpr TEscape XmlEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"},   {'>', "&gt;"},  {'"', "&quot;"},
                                  {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};

template <size_t N> std::string Escaped(std::string_view text, const TEscape (&escapes)[N]) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto* escape = std::find_if(std::begin(escapes), std::end(escapes),
                                          [c](const TEscape& e) { return e.Character == c; });
        if (escape != std::end(escapes))
            out += escape->Replacement;
        else
            out += c;
    }
    return out;
}

std::string HtmlEscaped(std::string_view text) {
    return Escaped(text, HtmlEscapes);
}

void AppendHtmlCell(std::string& out, std::string_view text) {
    AppendLine(out, "<td>");
    AppendLine(out, HtmlEscaped(text));
    AppendLine(out, "</td>");
}

void AppendHtmlRow(std::string& out, const TResultRow& row, size_t columnCount) {
    AppendLine(out, "<tr>");
    AppendHtmlCell(out, row.Caption);
    for (size_t i = 0; i + 1 < columnCount; ++i) {
        if (i >= row.SubItems.size()) throw EListError::IndexOutOfBounds(static_cast<long long>(i));
        AppendHtmlCell(out, row.SubItems[i]);
    }
    AppendLine(out, "</tr>");
}

// ---- XML ----

// Length of the UTF-8 character at text[pos] whose code point XML 1.0 allows,
// or 0 when there is none there.
size_t XmlCharacterLength(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead >= 0x20 || lead == 0x09 || lead == 0x0A || lead == 0x0D ? 1 : 0;
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0) return 0;
    uint32_t code = lead & (0x7F >> length);
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    static constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool allowed = code <= 0xD7FF || (code >= 0xE000 && code <= 0xFFFD) ||
                         (code >= 0x10000 && code <= 0x10FFFF);
    return code >= Smallest[length] && allowed ? length : 0;
}

bool IsXmlText(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = XmlCharacterLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string XmlEscaped(std::string_view text) {
    return Escaped(text, XmlEscapes);
}

std::string HexOf(std::string_view text) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += Digits[byte >> 4];
        out += Digits[byte & 0x0F];
    }
    return out;
}

// An element with a text of its own; extraAttributes is already escaped.
void AppendXmlElement(std::string& out, std::string_view name, std::string_view extraAttributes,
                      std::string_view text) {
    const bool asText = IsXmlText(text);
    out += '<';
    out += name;
    out += extraAttributes;
    if (!asText) out += " encoding=\"hex\"";
    out += '>';
    out += asText ? XmlEscaped(text) : HexOf(text);
    out += "</";
    out += name;
    out += '>';
}

std::string ColumnAttribute(const TColumnCaptions& captions, size_t column) {
    if (column >= captions.size()) return {};
    const std::string& caption = captions[column];
    if (IsXmlText(caption)) return " column=\"" + XmlEscaped(caption) + "\"";
    return " column=\"" + HexOf(caption) + "\" columnEncoding=\"hex\"";
}

void AppendXmlRow(std::string& out, const TColumnCaptions& captions, const TResultRow& row) {
    out += "<Row>";
    AppendXmlElement(out, "Cell", ColumnAttribute(captions, 0), row.Caption);
    for (size_t i = 0; i < row.SubItems.size(); ++i)
        AppendXmlElement(out, "Cell", ColumnAttribute(captions, i + 1), row.SubItems[i]);
    out += "</Row>";
    out += LineEnd;
}

std::string UpperCasedAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

std::string BuildDelimitedText(const TColumnCaptions& captions, const TResultRows& rows,
                               char delimiter) {
    std::string out;
    for (size_t i = 0; i < captions.size(); ++i) {
        if (i > 0) out += delimiter;
        out += captions[i];
    }
    out += LineEnd;
    for (const TResultRow& row : rows) {
        out += row.Caption;
        out += delimiter;
        AppendLine(out, JoinDelimited(row.SubItems, delimiter));
    }
    return out;
}

std::string BuildHtmlPage(const TColumnCaptions& captions, const TResultRows& rows) {
    std::string out;
    AppendLine(out, "<html>");
    AppendLine(out, "<head>");
    AppendLine(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
    AppendLine(out, "<title>New Page 1</title>");
    AppendLine(out, "</head>");
    AppendLine(out, "<body>");
    AppendLine(out,
               "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
               "collapse\" bordercolor=\"#111111\" width=\"100%\">");
    AppendLine(out, "<tr>");
    for (const std::string& caption : captions)
        AppendLine(out, "<th>" + HtmlEscaped(caption) + "</th>");
    AppendLine(out, "</tr>");
    if (!captions.empty())
        for (const TResultRow& row : rows)
            AppendHtmlRow(out, row, captions.size());
    AppendLine(out, "</table>");
    AppendLine(out, "</body>");
    AppendLine(out, "</html>");
    return out;
}

std::string BuildXmlDocument(const TColumnCaptions& captions, const TResultRows& rows) {
    std::string out;
    AppendLine(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    AppendLine(out, "<Rows>");
    out += "<Columns>";
    for (const std::string& caption : captions)
        AppendXmlElement(out, "Column", "", caption);
    AppendLine(out, "</Columns>");
    for (const TResultRow& row : rows)
        AppendXmlRow(out, captions, row);
    AppendLine(out, "</Rows>");
    return out;
}

void WriteDelimitedFile(const TColumnCaptions& captions, const TResultRows& rows,
                        const std::string& fileName, char delimiter) {
    WriteWholeFile(fileName, BuildDelimitedText(captions, rows, delimiter), TFileAccess::Shared);
}

void WriteHtmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                   const std::string& fileName) {
    WriteWholeFile(fileName, BuildHtmlPage(captions, rows), TFileAccess::Shared);
}

void WriteXmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                  const std::string& fileName) {
    WriteWholeFile(fileName, BuildXmlDocument(captions, rows), TFileAccess::Shared);
}

std::string FileExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return {};
    const size_t slash = fileName.rfind('/');
    if (slash != std::string::npos && slash > dot) return {};
    return fileName.substr(dot);
}

void ExportRowsToFile(const TColumnCaptions& captions, const TResultRows& rows,
                      const std::string& fileName) {
    const std::string extension = UpperCasedAsciiLetters(FileExtension(fileName));
    if (extension == ".TXT") return WriteDelimitedFile(captions, rows, fileName, '\t');
    if (extension == ".CSV") return WriteDelimitedFile(captions, rows, fileName, ',');
    if (extension == ".HTM") return WriteHtmlFile(captions, rows, fileName);
    if (extension == ".XML") return WriteXmlFile(captions, rows, fileName);
    throw EAbort("Invalid file extension selected.");
}

std::string CopyRowsText(const TResultRows& rows, const std::vector<bool>& selected) {
    const auto considered = static_cast<std::ptrdiff_t>(std::min(selected.size(), rows.size()));
    const auto selectedCount =
        static_cast<size_t>(std::count(selected.begin(), selected.begin() + considered, true));
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < selected.size() && selected[i]) {
            out += rows[i].Caption;
            out += ',';
            AppendLine(out, JoinDelimited(rows[i].SubItems, ','));
            ++copied;
        }
        if (copied >= selectedCount) break;
    }
    return out;
}
