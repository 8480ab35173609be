// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether an octet string reads as text. Values shown by the default rule
// that do not are shown as hexadecimal octets instead, so that an engine ID
// or a binary key is neither drawn as replacement characters nor loses its
// octets on the clipboard.

#include <string_view>

// True when the octets are valid UTF-8 and hold no control character other
// than TAB, CR and LF (C0 controls, DEL and the C1 controls all count).
bool IsReadableText(std::string_view octets);
