// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version, carried in an ELF note of our own inside the
// executable. Linux executables have no version resource, so the note takes
// its place: the About box and the version check read it back from the file.
//
// Layout of the note's descriptor: two 32-bit words in the file's byte order,
// the most significant file-version word (major << 16 | minor) and the least
// significant one (release << 16 | build).

#include <cstdint>

inline constexpr char VersionNoteSection[] = ".note.tolvane.version";
inline constexpr char VersionNoteName[] = "Tolvane";         // owner name, NUL included in the note
inline constexpr std::uint32_t VersionNoteType = 0x56455231; // "VER1"
inline constexpr std::uint32_t VersionNoteDescSize = 8;
