// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file's version the way the About box and the version check need
// it: from the version note that our build embeds in an ELF executable. Plain
// C++ with no Qt, so it can be tested and fuzzed on bare bytes.

#include <string>
#include <string_view>

// "major.minor.release.build" from the version note of an ELF image (32 or
// 64 bits, either byte order), or empty text when the bytes are no ELF
// image, are damaged, or carry no version note. Never reads outside bytes.
std::string VersionNoteText(std::string_view elfImage);

// VersionNoteText of the named regular file; empty text when it cannot be read.
std::string ReadFileVersionText(const std::string& fileName);
