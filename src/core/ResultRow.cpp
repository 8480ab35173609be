// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ResultRow.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

// Small lists (a Get) take little; a Walk's list soon reaches the largest
// block, so it grows without copying and frees in a few large steps.
constexpr size_t FirstBlockSize = 4096;
// Doubling from 4096 octets, the tenth block is the first of this size, unless a long row made a
// larger one sooner.
constexpr size_t LargestBlockSize = size_t{2} << 20;

} // namespace

// Copies the octets, so the row stays valid after the list is cleared.
TResultRow TResultRowView::ToRow() const {
    TResultRow row;
    row.Caption = Caption();
    row.SubItems.reserve(SubItemCount());
    for (size_t i = 0; i < SubItemCount(); ++i)
        row.SubItems.emplace_back(SubItem(i));
    return row;
}

bool operator==(const TResultRowView& a, const TResultRowView& b) {
    if (a.FCount != b.FCount) return false;
    for (size_t i = 0; i < a.FCount; ++i)
        if (a.Text(i) != b.Text(i)) return false;
    return true;
}

bool operator==(const TResultRowView& a, const TResultRow& b) {
    if (a.FCount == 0) return false; // a row always has its caption
    if (a.SubItemCount() != b.SubItems.size() || a.Caption() != b.Caption) return false;
    for (size_t i = 0; i < b.SubItems.size(); ++i)
        if (a.SubItem(i) != b.SubItems[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const TResultRowView& row) {
    out << '{';
    for (size_t i = 0; i < row.TextCount(); ++i) {
        if (i > 0) out << ", ";
        out << '"' << row.Text(i) << '"';
    }
    return out << '}';
}

TResultRows::TResultRows(std::initializer_list<TResultRow> rows) {
    Reserve(rows.size());
    for (const TResultRow& row : rows)
        push_back(row);
}

TResultRows::TResultRows(const TResultRows& other) {
    *this = other;
}

// Each record points into its own list's blocks, so the texts are packed anew rather than the
// records copied. The copy is built aside and swapped in last; if memory runs out, this list is
// unchanged.
TResultRows& TResultRows::operator=(const TResultRows& other) {
    if (this == &other) return *this;
    TResultRows copy;
    copy.Reserve(other.size());
    std::vector<TTextParts> texts;
    for (TResultRowView row : other) {
        texts.clear();
        for (size_t i = 0; i < row.TextCount(); ++i)
            texts.push_back({row.Text(i)});
        copy.AddRow(texts.data(), texts.size());
    }
    swap(copy);
    return *this;
}

TResultRowView TResultRows::at(size_t index) const {
    if (index >= size()) throw EListError::IndexOutOfBounds(static_cast<long long>(index));
    return (*this)[index];
}

void TResultRows::clear() {
    // The temporary takes the buffers and frees them at once; clearing the vectors would keep
    // their capacity.
    TResultRows().swap(*this);
}

// The blocks' octets do not move, so the record pointers, FFree and FLimit stay right in the list
// they pass to.
void TResultRows::swap(TResultRows& other) noexcept {
    FRecords.swap(other.FRecords);
    FLongRowEnds.swap(other.FLongRowEnds);
    FBlocks.swap(other.FBlocks);
    std::swap(FFree, other.FFree);
    std::swap(FLimit, other.FLimit);
}

void TResultRows::Reserve(size_t rowCount) {
    if (rowCount <= FRecords.capacity()) return;
    // With a capacity of 100, asking for 101 reserves 200.
    FRecords.reserve(std::max(rowCount, FRecords.capacity() * 2));
}

void TResultRows::MakeRoom(size_t needed) {
    // In a new list both pointers are null, so the room is 0 and the first text makes the first
    // block.
    if (static_cast<size_t>(FLimit - FFree) >= needed) return;
    size_t size =
        FBlocks.empty() ? FirstBlockSize : std::min(FBlocks.back().Size * 2, LargestBlockSize);
    // A row's texts must lie together in one block, so a row larger than the usual size gets a
    // block that just holds it. What was left of the previous block stays unused.
    size = std::max(size, needed);
    FBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    FFree = FBlocks.back().Data.get();
    FLimit = FFree + size;
}

// The room for the whole row is made first, because a change of block between two texts would
// break ends that are counted from one start.
void TResultRows::AddRow(const TTextParts* texts, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += texts[i].First.size() + texts[i].Second.size();
    MakeRoom(total);
    TRecord& record = FRecords.emplace_back();
    record.Texts = FFree;
    record.Count = static_cast<uint32_t>(count);
    uint32_t* ends = record.Ends;
    if (count > InlineEnds) {
        // An index is kept, not a pointer, since FLongRowEnds may move as it grows; for the same
        // reason ends is taken only after the resize.
        record.Ends[0] = static_cast<uint32_t>(FLongRowEnds.size());
        FLongRowEnds.resize(FLongRowEnds.size() + count);
        ends = FLongRowEnds.data() + record.Ends[0];
    }
    for (size_t i = 0; i < count; ++i) {
        for (std::string_view piece : {texts[i].First, texts[i].Second}) {
            if (piece.empty()) continue; // an empty view may have no octets to copy from
            std::memcpy(FFree, piece.data(), piece.size());
            FFree += piece.size();
        }
        // The texts "ab", "" and "cde" give the ends 2, 2 and 5; the empty one starts and ends at
        // 2.
        ends[i] = static_cast<uint32_t>(FFree - record.Texts);
    }
}

void TResultRows::push_back(const TResultRow& row) {
    std::vector<TTextParts> texts;
    texts.reserve(1 + row.SubItems.size());
    texts.push_back({row.Caption});
    for (const std::string& text : row.SubItems)
        texts.push_back({text});
    AddRow(texts.data(), texts.size());
}

void TResultRows::Append(TResultRows&& other) {
    if (&other == this || other.empty()) return;
    if (empty()) {
        swap(other);
        other.clear();
        return;
    }
    Reserve(size() + other.size());
    // The long rows of other keep indexes into its own FLongRowEnds, which now follows ours: with
    // 6 ends here, its index 0 becomes 6. Inline ends count from the row's texts and need no
    // change.
    const auto offset = static_cast<uint32_t>(FLongRowEnds.size());
    FLongRowEnds.insert(FLongRowEnds.end(), other.FLongRowEnds.begin(), other.FLongRowEnds.end());
    for (TRecord record : other.FRecords) {
        if (record.Count > InlineEnds) record.Ends[0] += offset;
        FRecords.push_back(record);
    }
    // FFree and FLimit still point into this list's earlier block, so filling goes on there, while
    // MakeRoom takes the next size from the last block of other.
    FBlocks.insert(FBlocks.end(), std::make_move_iterator(other.FBlocks.begin()),
                   std::make_move_iterator(other.FBlocks.end()));
    // Needed although the blocks are gone: other still has its records, and its FFree points into
    // memory this list now owns.
    other.clear();
}

bool operator==(const TResultRows& a, const TResultRows& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}
