#pragma once
// The built-in directory of known objects: rows of an OID key (dotted decimal,
// no instance) and a value "Module|descriptor", kept in the order they were
// entered. Keys are unique and compared without regard to letter case.
//
// Every read goes through a keyed index; the row-by-row scan is kept beside it
// so that tests and benchmarks can hold the two against each other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct TOIDListRow {
    std::string Key;
    std::string Value;
};

namespace OidListDetail {
// The place of a "|" in a value that has none.
inline constexpr uint32_t NoBar = 0xFFFFFFFF;
} // namespace OidListDetail

// A value with the place of its first "|", npos when it has none. Small
// enough to come back in registers.
class TOIDListValue {
public:
    TOIDListValue() = default;
    TOIDListValue(std::string_view text, size_t bar)
        : FData(text.data()), FSize(static_cast<uint32_t>(text.size())),
          FBar(bar == std::string_view::npos ? OidListDetail::NoBar : static_cast<uint32_t>(bar)) {}
    // As the index keeps it: OidListDetail::NoBar when the value has none.
    TOIDListValue(const char* data, uint32_t size, uint32_t bar)
        : FData(data), FSize(size), FBar(bar) {}

    std::string_view Text() const { return {FData, FSize}; }
    size_t Bar() const { return FBar == OidListDetail::NoBar ? std::string_view::npos : FBar; }

private:
    const char* FData = nullptr;
    uint32_t FSize = 0;
    uint32_t FBar = OidListDetail::NoBar;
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

// The index's lookup is inline: the row builder makes one or two for every
// binding of a Walk.

namespace OidListDetail {

inline constexpr uint64_t CaseBits = ~0x2020202020202020ull;

// Eight octets of a key as one number, bit 0x20 of each cleared: keys that are
// equal without regard to letter case differ in nothing else, so they hash
// alike.
inline uint64_t FoldedWord(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word & CaseBits;
}

// Both halves of the 128-bit product: every input bit reaches many output bits
// in one multiplication.
inline uint64_t Mix(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// Keys are OIDs of a few dozen octets: read as up to two overlapping words
// at the end, and pairs of words before that.
inline uint64_t KeyHash(std::string_view key) {
    constexpr uint64_t K0 = 0xA0761D6478BD642Full, K1 = 0xE7037ED1A0B428DBull,
                       K2 = 0x8EBC6AF09C88C6E3ull;
    const char* p = key.data();
    const size_t n = key.size();
    uint64_t seed = K0 ^ n;
    uint64_t a = 0, b = 0;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 16 < n; i += 16)
            seed = Mix(FoldedWord(p + i) ^ K1, FoldedWord(p + i + 8) ^ seed);
        a = FoldedWord(p + (n >= 16 ? n - 16 : 0));
        b = FoldedWord(p + n - 8);
    } else {
        for (size_t i = 0; i < n; ++i)
            a |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        a &= CaseBits;
    }
    return Mix(a ^ K1, b ^ seed ^ K2);
}

// Equal octets, for keys of equal size; keys are short, so word by word
// inline beats a library call.
inline bool SameOctets(const char* a, const char* b, size_t size) {
    uint64_t x, y;
    if (size < 8) {
        for (size_t i = 0; i < size; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    for (size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    // The last eight octets, overlapping the words before.
    std::memcpy(&x, a + size - 8, 8);
    std::memcpy(&y, b + size - 8, 8);
    return x == y;
}

struct TEntryHeader {
    uint32_t Row;
    uint32_t KeySize;
    uint32_t ValueSize;
    uint32_t Bar; // NoBar when the value has none
};

static_assert(sizeof(TEntryHeader) == 16);

inline TEntryHeader ReadEntryHeader(const char* entry) {
    TEntryHeader header;
    std::memcpy(&header, entry, sizeof header);
    return header;
}

// Equal keys without regard to letter case.
bool SameKeyIgnoringCase(std::string_view a, std::string_view b);

} // namespace OidListDetail

inline size_t TOIDList::FindSlot(std::string_view key, uint64_t hash) const {
    if (FSlots.empty()) return FSlots.size();
    const size_t mask = FSlots.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.EntryPlusOne == 0) return FSlots.size();
        if (slot.HashTag != tag) continue;
        const char* entry = FEntries.data() + (slot.EntryPlusOne - 1);
        const OidListDetail::TEntryHeader header = OidListDetail::ReadEntryHeader(entry);
        if (header.KeySize != key.size()) continue;
        // A matching tag nearly always means the very same octets.
        const char* entryKey = entry + EntryHeaderSize;
        if (OidListDetail::SameOctets(entryKey, key.data(), key.size()) ||
            OidListDetail::SameKeyIgnoringCase(std::string_view(entryKey, header.KeySize), key))
            return i;
    }
}

inline const char* TOIDList::FindEntry(std::string_view key) const {
    const size_t slot = FindSlot(key, OidListDetail::KeyHash(key));
    return slot == FSlots.size() ? nullptr : FEntries.data() + (FSlots[slot].EntryPlusOne - 1);
}

inline TOIDListValue TOIDList::FindValue(std::string_view key) const {
    const char* entry = FindEntry(key);
    if (entry == nullptr) return {};
    const OidListDetail::TEntryHeader header = OidListDetail::ReadEntryHeader(entry);
    return {entry + EntryHeaderSize + header.KeySize, header.ValueSize, header.Bar};
}
