// SPDX-License-Identifier: GPL-3.0-or-later
// The export writers on rows of any octets, as an agent may send them: the
// XML form must parse and give back every text exactly (as text or as the
// hexadecimal of its octets), and the HTML page must carry no markup but its
// own.
//
// The input is a run of texts, each a length octet and that many octets,
// taken five at a time as a row's caption and sub-texts; the last row may
// be short.

#include "io/ExportWriters.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const TColumnCaptions Captions = {"MIB", "Name", "OID", "Type", "Value"};

void Check(bool holds) {
    if (!holds) std::abort();
}

std::vector<TResultRow> RowsOf(std::string_view input) {
    std::vector<TResultRow> rows;
    size_t cell = 0;
    for (size_t pos = 0; pos < input.size(); ++cell) {
        const size_t length = static_cast<unsigned char>(input[pos++]);
        const std::string text(input.substr(pos, length));
        pos += length;
        if (cell % Captions.size() == 0)
            rows.push_back({text, {}});
        else
            rows.back().SubItems.push_back(text);
    }
    return rows;
}

TResultRows ListOf(const std::vector<TResultRow>& rows) {
    TResultRows list;
    for (const TResultRow& row : rows)
        list.push_back(row);
    return list;
}

std::string Unhex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    Check(bytes.toHex() == hex.toLatin1()); // only lowercase pairs are written
    return bytes.toStdString();
}

using TCells = std::vector<std::vector<std::string>>;

// Each row as its list of cell texts, caption first.
TCells CellsOf(const std::vector<TResultRow>& rows) {
    TCells cells;
    for (const TResultRow& row : rows) {
        cells.push_back({row.Caption});
        cells.back().insert(cells.back().end(), row.SubItems.begin(), row.SubItems.end());
    }
    return cells;
}

// The cells read back from the XML form; aborts on anything malformed.
TCells CellsFromXml(const std::string& document) {
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    TCells cells;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        if (reader.name() == QStringLiteral("Row")) {
            cells.emplace_back();
        } else if (reader.name() == QStringLiteral("Cell")) {
            Check(!cells.empty());
            const bool hex =
                reader.attributes().value(QStringLiteral("encoding")) == QStringLiteral("hex");
            const QString text = reader.readElementText();
            cells.back().push_back(hex ? Unhex(text) : text.toStdString());
        }
    }
    Check(!reader.hasError());
    return cells;
}

size_t CountOf(const std::string& text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

// The same rows with every text empty: what the page holds of its own.
std::vector<TResultRow> Emptied(std::vector<TResultRow> rows) {
    for (TResultRow& row : rows) {
        row.Caption.clear();
        for (std::string& text : row.SubItems)
            text.clear();
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<TResultRow> rows =
        RowsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const TResultRows list = ListOf(rows);

    Check(CellsFromXml(BuildXmlDocument(Captions, list)) == CellsOf(rows));

    // Short rows included: every row fills its cells, the missing ones empty.
    const std::string page = BuildHtmlPage(Captions, list);
    const std::string frame = BuildHtmlPage(Captions, ListOf(Emptied(rows)));
    Check(CountOf(page, '<') == CountOf(frame, '<'));
    Check(CountOf(page, '>') == CountOf(frame, '>'));

    return 0;
}
