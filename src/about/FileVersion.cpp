// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/FileVersion.h"

#include "platform/VersionNote.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Extracts a four-part version text from the notes of an ELF image, taken as bytes or read from a
// regular file. Two identification bytes choose a table of field offsets and the byte order of a
// bounds-checked reader, which the later steps share. The section table is searched first and the
// program table second. Each note entry found there gives a file range, walked note by note until
// type, name and descriptor size match. Data that does not fit ends as nullopt inside and as empty
// text for the caller.
constexpr std::uint32_t SectionTypeNote = 7; // SHT_NOTE
constexpr std::uint32_t SegmentTypeNote = 4; // PT_NOTE

// Offsets within the ELF header and its tables, for the two word sizes.
struct TElfLayout {
    // In bytes: the width of table offsets and of an entry's file offset and size. Entry sizes and
    // counts are two bytes wide in both layouts.
    unsigned WordSize;
    std::uint64_t ProgramTableOffset, SectionTableOffset;
    std::uint64_t ProgramEntrySizeOffset, ProgramCountOffset;
    std::uint64_t SectionEntrySizeOffset, SectionCountOffset;
    std::uint64_t MinProgramEntrySize, MinSectionEntrySize;
    // From here on offsets count from the start of a table entry, not of the image.
    std::uint64_t SegmentFileOffset, SegmentFileSize;
    std::uint64_t SectionFileOffset, SectionFileSize;
};

// Filled by position, so the values must keep the order of the members.
constexpr TElfLayout Elf32 = {4,    0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30,
                              0x20, 0x28, 0x04, 0x10, 0x10, 0x14};
constexpr TElfLayout Elf64 = {8,    0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C,
                              0x38, 0x40, 0x08, 0x20, 0x18, 0x20};

// Bounds-checked reads in the image's byte order; nullopt past the end.
class TElfReader {
public:
    TElfReader(std::string_view image, bool bigEndian) : FImage(image), FBigEndian(bigEndian) {}

    std::optional<std::uint64_t> Unsigned(std::uint64_t offset, unsigned size) const {
        // Subtracting instead of adding offset and size avoids wrap-around on huge offsets, and
        // the first test keeps the subtraction from going below zero. With 52 bytes, offset 50 and
        // size 4, 4 > 2 gives nullopt.
        if (offset > FImage.size() || size > FImage.size() - offset) return std::nullopt;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) {
            // Visits the most significant byte first in either order: little-endian 01 02 00 00 is
            // read from its end and gives 0x0201.
            const auto byte =
                static_cast<unsigned char>(FImage[offset + (FBigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    std::optional<std::string_view> Bytes(std::uint64_t offset, std::uint64_t size) const {
        if (offset > FImage.size() || size > FImage.size() - offset) return std::nullopt;
        // A view into the image, not a copy, so it must not outlive the image's bytes.
        return FImage.substr(offset, size);
    }

private:
    std::string_view FImage;
    bool FBigEndian;
};

std::string VersionText(std::uint32_t mostSignificant, std::uint32_t leastSignificant) {
    return std::to_string(mostSignificant >> 16) + "." + std::to_string(mostSignificant & 0xFFFF) +
           "." + std::to_string(leastSignificant >> 16) + "." +
           std::to_string(leastSignificant & 0xFFFF);
}

constexpr std::uint64_t AlignedTo4(std::uint64_t size) {
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    return (size + 3) & ~std::uint64_t{3};
}

// Walks the notes in [offset, offset + size) for ours.
std::optional<std::string> FindVersionNote(const TElfReader& elf, std::uint64_t offset,
                                           std::uint64_t size) {
    const auto area = elf.Bytes(offset, size);
    if (!area) return std::nullopt;
    // Positions in notes count from the start of the area, those in words from the start of the
    // image, hence offset + pos below.
    const TElfReader notes(*area, false);
    const TElfReader words = elf;
    std::uint64_t pos = 0;
    // A note starts with three 4-byte words. The checks below keep pos within the area, so the
    // subtraction cannot wrap and the header reads can be dereferenced unchecked.
    while (area->size() - pos >= 12) {
        const std::uint64_t nameSize = *words.Unsigned(offset + pos, 4);
        const std::uint64_t descSize = *words.Unsigned(offset + pos + 4, 4);
        const std::uint64_t type = *words.Unsigned(offset + pos + 8, 4);
        const std::uint64_t nameAt = pos + 12;
        const std::uint64_t descAt = nameAt + AlignedTo4(nameSize);
        // The next note is found through these sizes, so one that overruns the area ends the walk
        // instead of being skipped. Padding counts too, even after the last note.
        if (descAt > area->size() || AlignedTo4(descSize) > area->size() - descAt)
            return std::nullopt;
        const auto name = notes.Bytes(nameAt, nameSize);
        if (type == VersionNoteType && descSize == VersionNoteDescSize && name &&
            *name == std::string_view(VersionNoteName, sizeof(VersionNoteName))) {
            return VersionText(static_cast<std::uint32_t>(*words.Unsigned(offset + descAt, 4)),
                               static_cast<std::uint32_t>(*words.Unsigned(offset + descAt + 4, 4)));
        }
        // Moves on by at least the 12 header bytes, so the walk ends even when both sizes are
        // zero.
        pos = descAt + AlignedTo4(descSize);
    }
    return std::nullopt;
}

// Looks through every entry of one header table (sections or segments) whose
// type is a note.
std::optional<std::string> SearchTable(const TElfReader& elf, const TElfLayout& layout,
                                       std::uint64_t tableOffsetField, std::uint64_t entrySizeField,
                                       std::uint64_t countField, std::uint64_t minEntrySize,
                                       std::uint32_t noteType, std::uint64_t typeOffset,
                                       std::uint64_t fileOffsetField, std::uint64_t fileSizeField) {
    const auto table = elf.Unsigned(tableOffsetField, layout.WordSize);
    const auto entrySize = elf.Unsigned(entrySizeField, 2);
    const auto count = elf.Unsigned(countField, 2);
    // A zero offset means there is no such table. Entries larger than the minimum are accepted,
    // because the stored size is the step between them.
    if (!table || !entrySize || !count || *table == 0 || *entrySize < minEntrySize)
        return std::nullopt;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const std::uint64_t entry = *table + i * *entrySize;
        const auto type = elf.Unsigned(entry + typeOffset, 4);
        const auto offset = elf.Unsigned(entry + fileOffsetField, layout.WordSize);
        const auto size = elf.Unsigned(entry + fileSizeField, layout.WordSize);
        // An entry cut off by the end of the image ends this table's search; after the section
        // table the caller still tries the segments.
        if (!type || !offset || !size) return std::nullopt;
        if (*type != noteType) continue;
        // A note range without a match does not end the search, since an image may hold several.
        if (auto text = FindVersionNote(elf, *offset, *size)) return text;
    }
    return std::nullopt;
}

} // namespace

std::string VersionNoteText(std::string_view image) {
    // The literal is split because E and F are hexadecimal digits and would otherwise be read as
    // part of the \x7F escape.
    constexpr std::string_view magic("\x7F"
                                     "ELF",
                                     4);
    // 0x34 is the size of the 32-bit header. The 64-bit one is longer, and its later fields rely
    // on the reader's own bounds check.
    if (image.size() < 0x34 || image.substr(0, 4) != magic) return {};
    const unsigned char wordClass = static_cast<unsigned char>(image[4]);
    const unsigned char byteOrder = static_cast<unsigned char>(image[5]);
    if ((wordClass != 1 && wordClass != 2) || (byteOrder != 1 && byteOrder != 2)) return {};
    const TElfLayout& layout = wordClass == 1 ? Elf32 : Elf64;
    const TElfReader elf(image, byteOrder == 2);
    // Section headers name the note directly; a file stripped of them still
    // has the note segments the loader uses.
    if (auto text =
            SearchTable(elf, layout, layout.SectionTableOffset, layout.SectionEntrySizeOffset,
                        layout.SectionCountOffset, layout.MinSectionEntrySize, SectionTypeNote, 4,
                        layout.SectionFileOffset, layout.SectionFileSize))
        return *text;
    if (auto text =
            SearchTable(elf, layout, layout.ProgramTableOffset, layout.ProgramEntrySizeOffset,
                        layout.ProgramCountOffset, layout.MinProgramEntrySize, SegmentTypeNote, 0,
                        layout.SegmentFileOffset, layout.SegmentFileSize))
        return *text;
    return {};
}

std::string ReadFileVersionText(const std::string& fileName) {
    const int file = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    std::string image;
    struct stat status {};
    // Asks the open descriptor, so the answer concerns the same file that is read. Otherwise the
    // image stays empty and yields empty text.
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        image.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < image.size()) {
            // One read may deliver less than asked, so it is repeated until the size is reached,
            // the file ends or an error occurs.
            const ssize_t got = read(file, image.data() + done, image.size() - done);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        // Cuts off the zero-filled tail when reading stopped early; what did arrive is still
        // searched.
        image.resize(done);
    }
    close(file);
    return VersionNoteText(image);
}
