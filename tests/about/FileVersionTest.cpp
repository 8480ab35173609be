// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the version note back from executables: this test program carries
// one (it links tolvane_version_note), other files do not, and damaged
// images give empty text without reading outside their bytes.

#include "about/FileVersion.h"

#include "platform/VersionNote.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A minimal ELF image: header, one note section and (optionally) one note
// segment pointing at the same notes.
class TElfBuilder {
public:
    TElfBuilder(bool is64, bool bigEndian) : F64(is64), FBig(bigEndian) {}

    void AddNote(const std::string& name, std::uint32_t type, const std::string& desc) {
        Put(FNotes, static_cast<std::uint32_t>(name.size()), 4);
        Put(FNotes, static_cast<std::uint32_t>(desc.size()), 4);
        Put(FNotes, type, 4);
        FNotes += name;
        FNotes.append((4 - name.size() % 4) % 4, '\0');
        FNotes += desc;
        FNotes.append((4 - desc.size() % 4) % 4, '\0');
    }

    void AddVersionNote(std::uint32_t ms, std::uint32_t ls) {
        std::string desc;
        Put(desc, ms, 4);
        Put(desc, ls, 4);
        AddNote(std::string(VersionNoteName, sizeof(VersionNoteName)), VersionNoteType, desc);
    }

    std::string Build(bool withSections, bool withSegments) const {
        const std::uint64_t headerSize = F64 ? 0x40 : 0x34;
        const std::uint64_t phSize = F64 ? 0x38 : 0x20;
        const std::uint64_t shSize = F64 ? 0x40 : 0x28;
        const std::uint64_t notesAt = headerSize;
        const std::uint64_t phAt = notesAt + FNotes.size();
        const std::uint64_t shAt = phAt + phSize;
        std::string image("\x7F"
                          "ELF",
                          4);
        image += static_cast<char>(F64 ? 2 : 1);
        image += static_cast<char>(FBig ? 2 : 1);
        image += '\x01';
        image.resize(16, '\0');
        Put(image, 2, 2);                                 // e_type
        Put(image, 0x3E, 2);                              // e_machine
        Put(image, 1, 4);                                 // e_version
        Put(image, 0, F64 ? 8 : 4);                       // e_entry
        Put(image, withSegments ? phAt : 0, F64 ? 8 : 4); // e_phoff
        Put(image, withSections ? shAt : 0, F64 ? 8 : 4); // e_shoff
        Put(image, 0, 4);                                 // e_flags
        Put(image, headerSize, 2);
        Put(image, phSize, 2);
        Put(image, withSegments ? 1 : 0, 2);
        Put(image, shSize, 2);
        Put(image, withSections ? 2 : 0, 2);
        Put(image, 0, 2);
        image += FNotes;
        // Program header: PT_NOTE.
        Put(image, 4, 4);
        if (F64) Put(image, 4, 4);
        Put(image, notesAt, F64 ? 8 : 4);
        Put(image, 0, F64 ? 8 : 4);
        Put(image, 0, F64 ? 8 : 4);
        Put(image, FNotes.size(), F64 ? 8 : 4);
        Put(image, FNotes.size(), F64 ? 8 : 4);
        if (!F64) Put(image, 4, 4);
        Put(image, 4, F64 ? 8 : 4);
        // Section 0 is the null section; section 1 is SHT_NOTE.
        image.append(shSize, '\0');
        Put(image, 0, 4);
        Put(image, 7, 4);
        Put(image, 2, F64 ? 8 : 4);
        Put(image, 0, F64 ? 8 : 4);
        Put(image, notesAt, F64 ? 8 : 4);
        Put(image, FNotes.size(), F64 ? 8 : 4);
        image.append(shSize - (F64 ? 0x28 : 0x18), '\0');
        return image;
    }

private:
    void Put(std::string& out, std::uint64_t value, unsigned size) const {
        for (unsigned i = 0; i < size; ++i) {
            const unsigned shift = 8 * (FBig ? size - 1 - i : i);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    }

    bool F64, FBig;
    std::string FNotes;
};

} // namespace

TEST(AboutFileVersion, ThisProgramCarriesTheBuildVersion) {
    EXPECT_EQ(ReadFileVersionText("/proc/self/exe"), "1.0.2.7");
    EXPECT_EQ(VersionNoteText(FileBytes("/proc/self/exe")), "1.0.2.7");
}

TEST(AboutFileVersion, FilesWithoutTheNoteGiveEmptyText) {
    for (const char* path :
         {"/bin/true", "/etc/os-release", "/nonexistent/file", "/dev/zero", "/proc", ""})
        EXPECT_EQ(ReadFileVersionText(path), "") << path;
}

TEST(AboutFileVersion, EveryWordSizeAndByteOrder) {
    for (const bool is64 : {false, true}) {
        for (const bool big : {false, true}) {
            TElfBuilder elf(is64, big);
            // Notes of others first: the reader must walk past them.
            elf.AddNote("GNU", 3, std::string(20, '\x11'));
            elf.AddNote(std::string(VersionNoteName, sizeof(VersionNoteName)), 99, "12345678");
            elf.AddVersionNote(10u << 16, 123);
            const std::string label = std::string(is64 ? "64" : "32") + (big ? " BE" : " LE");
            EXPECT_EQ(VersionNoteText(elf.Build(true, true)), "10.0.0.123") << label;
            EXPECT_EQ(VersionNoteText(elf.Build(true, false)), "10.0.0.123") << label;
            EXPECT_EQ(VersionNoteText(elf.Build(false, true)), "10.0.0.123") << label;
            EXPECT_EQ(VersionNoteText(elf.Build(false, false)), "") << label;
        }
    }
    TElfBuilder largest(true, false);
    largest.AddVersionNote(0xFFFFFFFF, 0xFFFF0000);
    EXPECT_EQ(VersionNoteText(largest.Build(true, false)), "65535.65535.65535.0");
}

TEST(AboutFileVersion, DamagedImagesGiveEmptyTextOrTheVersion) {
    TElfBuilder elf(true, false);
    elf.AddVersionNote(0x00010000, 0x00020007);
    const std::string good = elf.Build(true, true);
    ASSERT_EQ(VersionNoteText(good), "1.0.2.7");
    // Every truncation: the note is found only while the program header's
    // fields up to p_filesz (0x28 bytes) are whole; the section table, last,
    // is cut first.
    const std::size_t sectionTable = good.size() - 2 * 0x40 - 0x38 + 0x28;
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(VersionNoteText(std::string_view(good).substr(0, size)),
                  size >= sectionTable ? "1.0.2.7" : "")
            << size;

    // Huge sizes and offsets in every header field, and a note size that runs
    // past its section.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string bad = good;
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            const std::size_t at = random() % bad.size();
            bad[at] = static_cast<char>(round % 3 == 0 ? 0xFF : random());
        }
        const std::string text = VersionNoteText(bad);
        EXPECT_TRUE(text.empty() || std::count(text.begin(), text.end(), '.') == 3) << text;
    }

    // The real program, truncated and garbled: no crash, and text only when
    // the note survived.
    const std::string self = FileBytes("/proc/self/exe");
    for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{0x33},
                                   std::size_t{0x40}, self.size() / 2, self.size() - 1}) {
        const std::string text = VersionNoteText(std::string_view(self).substr(0, size));
        EXPECT_TRUE(text.empty() || text == "1.0.2.7") << size;
    }
    for (int round = 0; round < 200; ++round) {
        std::string bad = self;
        for (int i = 0; i < 8; ++i)
            bad[random() % 0x40] = static_cast<char>(random());
        const std::string text = VersionNoteText(bad);
        EXPECT_TRUE(text.empty() || std::count(text.begin(), text.end(), '.') == 3) << text;
    }
}
