// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded version note. Linked as an object file into the executable so
// the linker keeps it; the numbers come from the top-level project() version.

#include "platform/VersionNote.h"

#ifndef TOLVANE_VERSION_MAJOR
#error "TOLVANE_VERSION_MAJOR .. TOLVANE_VERSION_BUILD come from the build"
#endif

namespace {

struct TVersionNoteImage {
    std::uint32_t NameSize;
    std::uint32_t DescSize;
    std::uint32_t Type;
    char Name[sizeof(VersionNoteName)];
    std::uint32_t VersionMS;
    std::uint32_t VersionLS;
};
static_assert(sizeof(VersionNoteName) % 4 == 0, "the note name must need no padding");
static_assert(sizeof(TVersionNoteImage) == 12 + sizeof(VersionNoteName) + VersionNoteDescSize);

constexpr std::uint32_t Word(unsigned high, unsigned low) {
    return (static_cast<std::uint32_t>(high & 0xFFFFu) << 16) | (low & 0xFFFFu);
}

} // namespace

// Nothing refers to the note: "used" keeps the compiler from dropping it, and
// linking the object file itself (not an archive member) keeps the linker from it.
[[gnu::used, gnu::aligned(4),
  gnu::section(".note.tolvane.version")]] static const TVersionNoteImage TolvaneVersionNote = {
    sizeof(VersionNoteName),
    VersionNoteDescSize,
    VersionNoteType,
    "Tolvane",
    Word(TOLVANE_VERSION_MAJOR, TOLVANE_VERSION_MINOR),
    Word(TOLVANE_VERSION_RELEASE, TOLVANE_VERSION_BUILD),
};
