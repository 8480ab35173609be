#pragma once
// The delimited-list codec shared by Export, Copy and the settings file.
//
// Texts are octet strings; the delimiter is one octet and the quote is always
// the double quote. Texts here are UTF-8 (or another ASCII-compatible
// encoding): every byte of a multi-byte character is >= 0x80, so no part of
// one is ever taken for the delimiter or the quote.
//
// JoinDelimited quotes an item that holds the quote, the delimiter or any
// octet 0..32 (the blanks and control characters; NUL included so that an
// item holding it survives a split), doubling its quotes. A list of exactly
// one empty item gives "" so that it differs from the empty list.
//
// SplitDelimited reads what JoinDelimited writes and is lenient with what a
// hand-edited file holds: blanks (octets 1..32) around items are skipped, a
// space ends an unquoted item, a trailing delimiter adds one empty item, a
// quoted item without its closing quote takes the rest of the text, and a
// NUL outside quotes ends the text. A delimiter that is itself a blank (TAB)
// is never skipped as one, so empty items survive with it too.

#include <string>
#include <string_view>
#include <vector>

std::string JoinDelimited(const std::vector<std::string>& items, char delimiter);

// JoinDelimited appended to out, for writers that build one large text.
void AppendDelimited(std::string& out, const std::vector<std::string>& items, char delimiter);

std::vector<std::string> SplitDelimited(std::string_view text, char delimiter);
