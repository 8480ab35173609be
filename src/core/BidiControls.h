// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from an agent or a server goes into the program's own sentences (a
// message box, the status bar, a cell). A bidirectional embedding, override
// or isolate in it (U+202A..U+202E, U+2066..U+2069) would turn the rest of
// the sentence around, so such text is shown without them.

#include <string>
#include <string_view>

// The UTF-8 octets with every bidirectional control left out; any other octet,
// malformed or not, is kept as it is.
std::string WithoutBidiControls(std::string_view text);
// Whether the octets hold one, so that a clean text is not copied.
bool HasBidiControls(std::string_view text);
