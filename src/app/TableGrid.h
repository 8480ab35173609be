// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table as a grid: one row per index, in the agent's index order, one
// column per column object. The index of a row is decoded into its parts when
// the entry's INDEX is known; otherwise it is shown as the dotted suffix.
// Plain C++, shared by the table reader and the Table View window.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How one object of an entry's INDEX sits in the instance suffix.
enum class TIndexKind {
    Integer,         // one arc
    IpAddress,       // four arcs
    FixedString,     // FixedLength arcs, one per octet
    VariableString,  // a length arc, then as many octets
    ImpliedString,   // the octets to the end (IMPLIED, the last part only)
    ObjectId,        // a length arc, then as many arcs
    ImpliedObjectId, // the arcs to the end
    InetAddressType, // one arc, read by the InetAddress after it
    InetAddress,     // a length arc and octets, shown by the InetAddressType before it
    ImpliedInetAddress,
};

struct TIndexPart {
    std::string Name; // the header: the index object's descriptor
    TIndexKind Kind = TIndexKind::Integer;
    size_t FixedLength = 0; // for FixedString
    // The index object's DISPLAY-HINT, for the string kinds; empty shows the
    // octets as text, or in hex when they are not readable.
    std::string Hint = {};
};

// The index parts of a suffix as texts, or nullopt when the suffix does not
// have that shape (too short, too long, a length past the end, an octet arc
// above 255): the caller then shows the dotted suffix.
std::optional<std::vector<std::string>> DecodeIndex(std::span<const TIndexPart> parts,
                                                    std::span<const uint32_t> suffix);

// Arcs of a dotted OID text ("1.3.6" or ".1.3.6"); nullopt for any other text.
std::optional<std::vector<uint32_t>> ParseArcs(std::string_view dotted);
// The same appended to arcs; false, with arcs as they were, for any other text.
bool AppendArcs(std::string_view dotted, std::vector<uint32_t>& arcs);
std::string DottedArcs(std::span<const uint32_t> arcs);

struct TTableColumn {
    TTableColumn(uint32_t arc = 0, std::string name = {}, std::string entry = {})
        : Arc(arc), Name(std::move(name)), Entry(std::move(entry)) {}
    uint32_t Arc = 0;
    std::string Name; // the column object's descriptor; empty when nothing names it
    // The entry's dotted OID, set by the read: a grid with a table beside it
    // holds columns of two entries.
    std::string Entry;
    // The header: the name, or the arc when nothing names the column.
    std::string Header() const { return Name.empty() ? std::to_string(Arc) : Name; }
};

struct TTableCell {
    std::string Type;  // the type name, as the main list shows it
    std::string Value; // the value text, as the main list shows it
    bool operator==(const TTableCell&) const = default;
};

struct TTableRow {
    std::vector<uint32_t> Suffix;
    // One text per index column of the grid. A row whose suffix the INDEX
    // cannot read has its dotted suffix in the first and nothing after.
    std::vector<std::string> Index;
    bool IndexDecoded = false;
    // One per column of the grid; nullopt for a cell the agent did not return.
    std::vector<std::optional<TTableCell>> Cells;
};

class TTableGrid {
public:
    TTableGrid() = default;
    TTableGrid(std::vector<TIndexPart> index, std::vector<TTableColumn> columns);

    // "Index" without an INDEX, else the parts' names.
    std::vector<std::string> IndexHeaders() const;
    const std::vector<TIndexPart>& IndexParts() const { return FIndex; }
    const std::vector<TTableColumn>& Columns() const { return FColumns; }
    // The columns at least one row holds a value of, in column order: the
    // columns the grid shows.
    std::vector<size_t> FilledColumns() const;
    const std::vector<TTableRow>& Rows() const { return FRows; }

    // A row for this suffix with empty cells, its index decoded; rows are
    // appended in index order by the reader.
    TTableRow NewRow(std::vector<uint32_t> suffix) const;
    void Append(TTableRow row);

    // The base table's grid with an AUGMENTS table's columns beside its own:
    // rows matched by index, a row only one side has kept with the other
    // side's cells empty, in index order.
    static TTableGrid Beside(const TTableGrid& base, const TTableGrid& augmenting);

private:
    std::vector<TIndexPart> FIndex;
    std::vector<TTableColumn> FColumns;
    std::vector<TTableRow> FRows;
    std::vector<bool> FFilled;
};
