// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableGrid.h"

#include "mib/DisplayText.h"
#include "mib/LoadedValueText.h"
#include "mib/ValueFormat.h"

#include <algorithm>
#include <cstdio>

namespace {

// Reads the parts of a suffix front to back; every read checks what is left.
class TSuffixReader {
public:
    // The reader keeps a view of the arcs, not a copy, so the suffix must outlive it.
    explicit TSuffixReader(std::span<const uint32_t> arcs) : FArcs(arcs) {}

    size_t Left() const { return FArcs.size() - FAt; }
    std::optional<uint32_t> Arc() {
        if (Left() == 0) return std::nullopt;
        return FArcs[FAt++];
    }
    // count arcs, each an octet.
    std::optional<std::string> Octets(size_t count) {
        if (count > Left()) return std::nullopt;
        std::string octets;
        octets.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t arc = FArcs[FAt + i];
            // An arc is a 32-bit number, but an octet ends at 255: an arc of 300 means this part
            // cannot be a string.
            if (arc > 255) return std::nullopt;
            octets.push_back(static_cast<char>(arc));
        }
        // The position moves only after every arc has passed, so a refused call leaves it where it
        // was.
        FAt += count;
        return octets;
    }
    std::optional<std::string> LengthAndOctets() {
        const auto length = Arc();
        if (!length) return std::nullopt;
        return Octets(*length);
    }
    std::optional<std::span<const uint32_t>> Arcs(size_t count) {
        if (count > Left()) return std::nullopt;
        const auto arcs = FArcs.subspan(FAt, count);
        FAt += count;
        return arcs;
    }

private:
    std::span<const uint32_t> FArcs;
    size_t FAt = 0;
};

std::string OctetText(const std::string& octets) {
    return IsReadableText(octets) ? octets : FormatHexOctets(octets);
}

// A string part by its object's DISPLAY-HINT, as a loaded module's value
// of that object reads.
std::string HintedText(const TIndexPart& part, const std::string& octets) {
    // A hint that yields no text falls through to the plain rendering, as does a part without a
    // hint.
    if (!part.Hint.empty())
        if (std::optional<std::string> text = FormatOctetsHint(part.Hint, octets)) return std::move(*text);
    return OctetText(octets);
}

std::string DottedOctets(std::string_view octets) {
    std::string text;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(static_cast<unsigned char>(octets[i]));
    }
    return text;
}

// Each octet in two hexadecimal digits, colon-separated: an IPv6 address
// in an index as snmpwalk -OX writes it in its brackets.
std::string Ipv6Text(std::string_view octets) {
    std::string text;
    // Room for a colon, two digits and the closing zero.
    char octet[4];
    for (size_t i = 0; i < octets.size(); ++i) {
        std::snprintf(octet, sizeof octet, "%s%02x", i == 0 ? "" : ":", static_cast<unsigned char>(octets[i]));
        text += octet;
    }
    return text;
}

// The first octet is the most significant: 0, 0, 1, 2 gives 258. Both callers pass exactly four
// octets, which fill the 32 bits.
uint32_t ZoneIndex(std::string_view octets) {
    uint32_t zone = 0;
    for (const char octet : octets) zone = zone << 8 | static_cast<unsigned char>(octet);
    return zone;
}

// The InetAddressType labels.
std::string InetTypeText(uint32_t type) {
    switch (type) {
    case 0: return "unknown";
    case 1: return "ipv4";
    case 2: return "ipv6";
    case 3: return "ipv4z";
    case 4: return "ipv6z";
    case 16: return "dns";
    default: return std::to_string(type);
    }
}

// An InetAddress as its InetAddressType says; octets of another length than
// the type's are shown as any octet string.
std::string InetAddressText(std::optional<uint32_t> type, const std::string& octets) {
    const size_t size = octets.size();
    const std::string_view view(octets);
    // A missing type counts as 0, which has no case of its own and so ends in OctetText.
    switch (type.value_or(0)) {
    case 1:
        if (size == 4) return DottedOctets(view);
        break;
    case 2:
        if (size == 16) return Ipv6Text(view);
        break;
    case 3:
        if (size == 8) return DottedOctets(view.substr(0, 4)) + "%" + std::to_string(ZoneIndex(view.substr(4)));
        break;
    case 4:
        if (size == 20) return Ipv6Text(view.substr(0, 16)) + "%" + std::to_string(ZoneIndex(view.substr(16)));
        break;
    default:
        break;
    }
    return OctetText(octets);
}

// Takes one part off the front of the reader; nullopt means the suffix does not fit the part.
// inetType carries state between calls: an InetAddressType part sets it and a later address part
// reads it, so the type has to stand before its address in the INDEX.
std::optional<std::string> DecodePart(const TIndexPart& part, TSuffixReader& reader,
                                      std::optional<uint32_t>& inetType) {
    switch (part.Kind) {
    case TIndexKind::Integer:
        if (auto arc = reader.Arc()) return std::to_string(*arc);
        return std::nullopt;
    case TIndexKind::IpAddress:
        if (auto octets = reader.Octets(4)) return DottedOctets(*octets);
        return std::nullopt;
    case TIndexKind::FixedString:
        if (auto octets = reader.Octets(part.FixedLength)) return HintedText(part, *octets);
        return std::nullopt;
    case TIndexKind::VariableString:
        if (auto octets = reader.LengthAndOctets()) return HintedText(part, *octets);
        return std::nullopt;
    case TIndexKind::ImpliedString:
        // An implied string has no length arc and takes all that is left, even nothing. A part
        // after it that needs an arc finds none, and the whole index is refused.
        if (auto octets = reader.Octets(reader.Left())) return HintedText(part, *octets);
        return std::nullopt;
    case TIndexKind::ObjectId: {
        const auto length = reader.Arc();
        if (!length) return std::nullopt;
        if (auto arcs = reader.Arcs(*length)) return DottedArcs(*arcs);
        return std::nullopt;
    }
    case TIndexKind::ImpliedObjectId:
        // Asking for exactly what is left cannot be refused, so the result is used unchecked.
        return DottedArcs(*reader.Arcs(reader.Left()));
    case TIndexKind::InetAddressType:
        inetType = reader.Arc();
        if (inetType) return InetTypeText(*inetType);
        return std::nullopt;
    case TIndexKind::InetAddress:
        if (auto octets = reader.LengthAndOctets()) return InetAddressText(inetType, *octets);
        return std::nullopt;
    case TIndexKind::ImpliedInetAddress:
        if (auto octets = reader.Octets(reader.Left())) return InetAddressText(inetType, *octets);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// All or nothing: either one text for each part, in the order of the parts, or nullopt. For an
// Integer and a VariableString, 2.3.97.98.99 gives "2" and the text of the octets 97, 98, 99,
// while one more arc at the end refuses the suffix.
std::optional<std::vector<std::string>> DecodeIndex(std::span<const TIndexPart> parts,
                                                    std::span<const uint32_t> suffix) {
    TSuffixReader reader(suffix);
    std::optional<uint32_t> inetType;
    std::vector<std::string> texts;
    texts.reserve(parts.size());
    for (const TIndexPart& part : parts) {
        auto text = DecodePart(part, reader, inetType);
        if (!text) return std::nullopt;
        texts.push_back(std::move(*text));
    }
    // Arcs left over mean the suffix is not of this INDEX.
    if (reader.Left() != 0) return std::nullopt;
    return texts;
}

// An empty text is an empty list of arcs, not a failure.
std::optional<std::vector<uint32_t>> ParseArcs(std::string_view dotted) {
    std::vector<uint32_t> arcs;
    if (!AppendArcs(dotted, arcs)) return std::nullopt;
    return arcs;
}

// Adds to what arcs already holds, and one leading dot is allowed: ".1.3.6" adds 1, 3 and 6.
// "1..3", "1." and "1.x" return false and leave arcs as it came.
bool AppendArcs(std::string_view dotted, std::vector<uint32_t>& arcs) {
    if (!dotted.empty() && dotted.front() == '.') dotted.remove_prefix(1);
    if (dotted.empty()) return true;
    const size_t before = arcs.size();
    const auto refuse = [&] {
        arcs.resize(before);
        return false;
    };
    // Wider than an arc, so that the check after each digit sees the overflow: 4294967295 is taken
    // and 4294967296 refused before the sum could wrap.
    uint64_t arc = 0;
    bool digits = false;
    for (const char c : dotted) {
        if (c == '.') {
            if (!digits) return refuse();
            arcs.push_back(static_cast<uint32_t>(arc));
            arc = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            arc = arc * 10 + static_cast<uint64_t>(c - '0');
            if (arc > UINT32_MAX) return refuse();
            digits = true;
        } else {
            return refuse();
        }
    }
    // No digit since the last dot means the text ended in a dot.
    if (!digits) return refuse();
    arcs.push_back(static_cast<uint32_t>(arc));
    return true;
}

std::string DottedArcs(std::span<const uint32_t> arcs) {
    std::string text;
    for (size_t i = 0; i < arcs.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(arcs[i]);
    }
    return text;
}

// Members are initialised in the order the class declares them, so FColumns has to be declared
// before FFilled, which takes its size from it.
TTableGrid::TTableGrid(std::vector<TIndexPart> index, std::vector<TTableColumn> columns)
    : FIndex(std::move(index)), FColumns(std::move(columns)), FFilled(FColumns.size(), false) {}

// Without a known INDEX there is one header, matching the single index text NewRow then gives a
// row.
std::vector<std::string> TTableGrid::IndexHeaders() const {
    if (FIndex.empty()) return {"Index"};
    std::vector<std::string> headers;
    for (const TIndexPart& part : FIndex) headers.push_back(part.Name);
    return headers;
}

// Column positions in ascending order; a column counts as filled once any appended row had a cell
// in it.
std::vector<size_t> TTableGrid::FilledColumns() const {
    std::vector<size_t> filled;
    for (size_t i = 0; i < FFilled.size(); ++i)
        if (FFilled[i]) filled.push_back(i);
    return filled;
}

// Makes a row with empty cells and its index texts ready. The row is not in the grid until Append
// takes it.
TTableRow TTableGrid::NewRow(std::vector<uint32_t> suffix) const {
    TTableRow row;
    row.Cells.resize(FColumns.size());
    if (!FIndex.empty()) {
        if (auto parts = DecodeIndex(FIndex, suffix)) {
            row.Index = std::move(*parts);
            row.IndexDecoded = true;
        }
    }
    if (!row.IndexDecoded) {
        // The row keeps as many index texts as there are headers, at least one. With two parts, an
        // undecodable 1.2.3 shows as "1.2.3" and an empty text.
        row.Index.assign(std::max<size_t>(FIndex.size(), 1), std::string());
        row.Index[0] = DottedArcs(suffix);
    }
    // Moved last, since the decoding and the dotted text above still read it.
    row.Suffix = std::move(suffix);
    return row;
}

// Each stored row gets exactly one cell per column, which Beside relies on when it copies cells.
// Rows are kept in the order they come; nothing is sorted here.
void TTableGrid::Append(TTableRow row) {
    row.Cells.resize(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (row.Cells[i]) FFilled[i] = true;
    FRows.push_back(std::move(row));
}

// Merges two grids in one pass, so both must have their rows in ascending order of suffix. A row
// found on one side only is kept, with the other side's cells empty: base rows 1 and 3 with
// augmenting rows 1 and 2 give 1 from both, 2 from the augmenting grid and 3 from the base.
TTableGrid TTableGrid::Beside(const TTableGrid& base, const TTableGrid& augmenting) {
    std::vector<TTableColumn> columns = base.FColumns;
    columns.insert(columns.end(), augmenting.FColumns.begin(), augmenting.FColumns.end());
    TTableGrid merged(base.FIndex, std::move(columns));
    const size_t baseWidth = base.FColumns.size();
    auto b = base.FRows.begin();
    auto a = augmenting.FRows.begin();
    while (b != base.FRows.end() || a != augmenting.FRows.end()) {
        // Equal suffixes make both flags true and join the two rows. Otherwise exactly one is
        // true, so every turn advances at least one side and the loop ends.
        const bool takeBase = a == augmenting.FRows.end() ||
                              (b != base.FRows.end() && b->Suffix <= a->Suffix);
        const bool takeAugmenting = b == base.FRows.end() ||
                                    (a != augmenting.FRows.end() && a->Suffix <= b->Suffix);
        // The base's INDEX decodes the suffix even for a row that only the augmenting grid has.
        TTableRow row = merged.NewRow(takeBase ? b->Suffix : a->Suffix);
        if (takeBase) std::copy(b->Cells.begin(), b->Cells.end(), row.Cells.begin());
        if (takeAugmenting)
            std::copy(a->Cells.begin(), a->Cells.end(),
                      row.Cells.begin() + static_cast<std::ptrdiff_t>(baseWidth));
        // Going through Append also marks the filled columns of the merged grid.
        merged.Append(std::move(row));
        if (takeBase) ++b;
        if (takeAugmenting) ++a;
    }
    return merged;
}
