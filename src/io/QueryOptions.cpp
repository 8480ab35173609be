// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/QueryOptions.h"

#include <optional>

// Stores the query options as one XML section with a child element per option, and reads them
// back. Reading starts from a default-constructed options object and overwrites a field only when
// its child holds an acceptable number. A missing section, a missing child or a bad value
// therefore leaves that default in place.
const char* const QueryOptionsName = "QueryOptions";

namespace {

const QString WaitName = QStringLiteral("Wait");
const QString RetriesName = QStringLiteral("Retries");
const QString BulkSizeName = QStringLiteral("BulkSize");
const QString AutomaticText = QStringLiteral("Automatic");

void Append(QDomDocument& document, QDomElement& section, const QString& name,
            const QString& text) {
    QDomElement child = document.createElement(name);
    child.appendChild(document.createTextNode(text));
    section.appendChild(child);
}

// Digits only, as written: no sign, no blanks, nothing a hand edit could
// mean otherwise.
std::optional<int32_t> WholeNumber(const QString& text, int32_t least, int32_t most) {
    // Nine digits reach at most 999999999, which fits int32_t, so toInt below cannot overflow.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int32_t value = text.toInt();
    if (value < least || value > most) return std::nullopt;
    return value;
}

// An out-of-range number is ignored, not clamped to the nearest limit.
void ReadInto(const QDomElement& section, const QString& name, int32_t least, int32_t most,
              int32_t& value) {
    const QDomElement child = section.firstChildElement(name);
    if (child.isNull()) return;
    if (const auto number = WholeNumber(child.text(), least, most)) value = *number;
}

} // namespace

// The returned element belongs to document but has no parent yet; the caller must append it.
QDomElement QueryOptionsElement(QDomDocument& document, const TStoredQueryOptions& options) {
    QDomElement section = document.createElement(QLatin1String(QueryOptionsName));
    Append(document, section, WaitName, QString::number(options.WaitSeconds));
    Append(document, section, RetriesName, QString::number(options.Retries));
    // Automatic is stored as a word because the reader takes only numbers from 1 up for this
    // option.
    Append(document, section, BulkSizeName,
           options.BulkSize == TStoredQueryOptions::Automatic ? AutomaticText
                                                              : QString::number(options.BulkSize));
    return section;
}

TStoredQueryOptions ReadQueryOptions(const QDomElement& section) {
    TStoredQueryOptions options;
    if (section.isNull()) return options;
    ReadInto(section, WaitName, TStoredQueryOptions::MinWait, TStoredQueryOptions::MaxWait,
             options.WaitSeconds);
    ReadInto(section, RetriesName, 0, TStoredQueryOptions::MaxRetries, options.Retries);
    // The exact word leaves BulkSize at its initial value. Other spellings, such as "automatic",
    // fail the digit check and end the same way.
    if (section.firstChildElement(BulkSizeName).text() != AutomaticText)
        ReadInto(section, BulkSizeName, 1, TStoredQueryOptions::MaxBulkSize, options.BulkSize);
    return options;
}
