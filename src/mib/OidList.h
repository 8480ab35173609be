#pragma once
// The built-in directory of known objects: rows of an OID key (dotted decimal,
// no instance) and a value "Module|descriptor", kept in the order they were
// entered. Keys are unique and compared without regard to letter case.
//
// Every read goes through a keyed index; the row-by-row scan is kept beside it
// so that tests and benchmarks can hold the two against each other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TOIDListRow {
    std::string Key;
    std::string Value;
};

// A value with the place of its first "|", npos when it has none. Small
// enough to come back in registers.
class TOIDListValue {
public:
    TOIDListValue() = default;
    TOIDListValue(std::string_view text, size_t bar)
        : FData(text.data()), FSize(static_cast<uint32_t>(text.size())),
          FBar(bar == std::string_view::npos ? NoBar : static_cast<uint32_t>(bar)) {}

    std::string_view Text() const { return {FData, FSize}; }
    size_t Bar() const { return FBar == NoBar ? std::string_view::npos : FBar; }

private:
    static constexpr uint32_t NoBar = 0xFFFFFFFF;
    const char* FData = nullptr;
    uint32_t FSize = 0;
    uint32_t FBar = NoBar;
};

class TOIDList {
public:
    // Replaces the value of the row with this key in place, or appends a row.
    void SetValue(std::string_view key, std::string_view value);

    // The value under key, empty when no row has it. The view lives as long as
    // the list is unchanged.
    std::string_view Value(std::string_view key) const;
    // The same answer found by comparing keys from the first row on.
    std::string_view ValueByScan(std::string_view key) const;
    // Value(key) with its "|" found once, when the list was built.
    TOIDListValue FindValue(std::string_view key) const;

    size_t Count() const { return FRows.size(); }
    const TOIDListRow& Row(size_t index) const { return FRows.at(index); }

private:
    // Open addressing over a power-of-two table kept at most half full, so a
    // lookup is one hash and a probe or two, with no allocation. The index
    // keeps its own copy of each key and value side by side, so a lookup
    // reads the slot and one short run of octets instead of chasing the
    // row's strings.
    struct TSlot {
        uint32_t HashTag = 0;
        uint32_t EntryPlusOne = 0; // 0 marks an empty slot
    };
    // An entry in FEntries: row, key length, value length and the place of
    // the value's first "|" as 32-bit numbers, then the key's octets, then
    // the value's.
    static constexpr size_t EntryHeaderSize = 16;

    size_t FindSlot(std::string_view key, uint64_t hash) const;
    const char* FindEntry(std::string_view key) const;
    uint32_t AddEntry(size_t row);
    void InsertIntoIndex(uint32_t entry, uint64_t hash);
    void GrowIndex();

    std::vector<TOIDListRow> FRows;
    std::vector<uint32_t> FRowEntries; // each row's current entry
    std::vector<char> FEntries;
    std::vector<TSlot> FSlots;
};

// The 754 known objects, in their fixed order.
TOIDList BuildOIDList();

// nameOnly false: for OID "P.n" whose P is listed, P's value followed by ".n";
// otherwise empty text. Only the last arc is ever taken off.
// nameOnly true: the descriptor of OID when it is listed, otherwise OID itself.
std::string LookupOID(std::string_view oid, const TOIDList& list, bool nameOnly);
// The same results read by the row-by-row scan.
std::string LookupOIDByScan(std::string_view oid, const TOIDList& list, bool nameOnly);
