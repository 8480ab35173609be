// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of the result list, in the list view's own shape: a row's first text is
// its caption (the MIB column), the texts after it are its sub-items (Name,
// OID, Type and Value, in that order). A row whose value could not be decoded
// has fewer texts. Every text is an octet string exactly as it came from the
// agent.
//
// A Walk of a large agent lists hundreds of thousands of rows, so the list
// does not give every text a heap block of its own: the texts of all rows sit
// one after another in blocks that never move, and a row is a 32-octet record
// of where its texts are. That keeps a row near 120 octets. Rows are appended
// and the whole list is cleared; no single row is ever changed or removed.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator> // and <compare>, for the iterator's ordering
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One row held on its own, for rows written by hand (fixtures, expectations).
struct TResultRow {
    std::string Caption;
    std::vector<std::string> SubItems;

    bool operator==(const TResultRow&) const = default;
};

// A row of a TResultRows, valid until that list is next changed. Its texts
// themselves stay where they are until the list is cleared.
class TResultRowView {
public:
    TResultRowView() = default;

    size_t TextCount() const { return FCount; }
    // Text 0 is the caption; a text the row does not have is empty.
    std::string_view Text(size_t index) const {
        if (index >= FCount) return {};
        const uint32_t start = index == 0 ? 0 : FEnds[index - 1];
        return {FTexts + start, FEnds[index] - start};
    }
    std::string_view Caption() const { return Text(0); }
    size_t SubItemCount() const { return FCount == 0 ? 0 : FCount - 1; }
    std::string_view SubItem(size_t index) const { return Text(index + 1); }

    TResultRow ToRow() const;

    friend bool operator==(const TResultRowView& a, const TResultRowView& b);
    friend bool operator==(const TResultRowView& a, const TResultRow& b);

private:
    friend class TResultRows;
    TResultRowView(const char* texts, const uint32_t* ends, uint32_t count)
        : FTexts(texts), FEnds(ends), FCount(count) {}

    const char* FTexts = nullptr;
    const uint32_t* FEnds = nullptr; // end of each text, counted from FTexts
    uint32_t FCount = 0;
};

std::ostream& operator<<(std::ostream& out, const TResultRowView& row);

class TResultRows {
public:
    TResultRows() = default;
    TResultRows(std::initializer_list<TResultRow> rows);
    TResultRows(TResultRows&&) noexcept = default;
    TResultRows& operator=(TResultRows&&) noexcept = default;
    TResultRows(const TResultRows& other);
    TResultRows& operator=(const TResultRows& other);

    size_t size() const { return FRecords.size(); }
    bool empty() const { return FRecords.empty(); }
    TResultRowView operator[](size_t index) const {
        const TRecord& record = FRecords[index];
        return {record.Texts, EndsOf(record), record.Count};
    }
    TResultRowView at(size_t index) const;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TResultRowView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TResultRowView;

        const_iterator() = default;
        TResultRowView operator*() const { return (*FRows)[FIndex]; }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FIndex;
            return before;
        }
        const_iterator& operator+=(difference_type step) {
            FIndex = static_cast<size_t>(static_cast<difference_type>(FIndex) + step);
            return *this;
        }
        const_iterator operator+(difference_type step) const {
            const_iterator moved = *this;
            return moved += step;
        }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(FIndex) -
                   static_cast<difference_type>(other.FIndex);
        }
        TResultRowView operator[](difference_type step) const { return *(*this + step); }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }
        auto operator<=>(const const_iterator& other) const { return FIndex <=> other.FIndex; }

    private:
        friend class TResultRows;
        const_iterator(const TResultRows* rows, size_t index) : FRows(rows), FIndex(index) {}
        const TResultRows* FRows = nullptr;
        size_t FIndex = 0;
    };
    using iterator = const_iterator;
    using value_type = TResultRowView;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Removes every row and gives the memory back.
    void clear();
    void swap(TResultRows& other) noexcept;
    // Room for this many rows in all, growing at least twofold, so rows added
    // a few at a time are not copied over and over.
    void Reserve(size_t rowCount);

    // A text of a row, made of up to two pieces.
    struct TTextParts {
        std::string_view First;
        std::string_view Second = {};
    };
    // Appends a row of count texts in one step.
    void AddRow(const TTextParts* texts, size_t count);

    void push_back(const TResultRow& row);
    // Moves the rows of other to the end of this list; other ends empty. The
    // texts stay where they are, so views of them stay valid.
    void Append(TResultRows&& other);

    friend bool operator==(const TResultRows& a, const TResultRows& b);

private:
    // Nearly every row has five texts or fewer; their ends are kept in the
    // record itself. A longer row keeps them in FLongRowEnds, from the index
    // held in Ends[0].
    static constexpr size_t InlineEnds = 5;
    struct TRecord {
        char* Texts;
        uint32_t Count;
        uint32_t Ends[InlineEnds]; // end of each text, counted from Texts
    };
    // A run of texts that never moves, so views of them stay valid.
    struct TBlock {
        std::unique_ptr<char[]> Data;
        size_t Size;
    };

    const uint32_t* EndsOf(const TRecord& record) const {
        return record.Count <= InlineEnds ? record.Ends : FLongRowEnds.data() + record.Ends[0];
    }
    // Room for needed more octets at FFree.
    void MakeRoom(size_t needed);

    std::vector<TRecord> FRecords;
    std::vector<uint32_t> FLongRowEnds;
    std::vector<TBlock> FBlocks;
    char* FFree = nullptr; // next free octet of the last block
    char* FLimit = nullptr;
};
