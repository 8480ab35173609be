// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Order of OID texts as agents order objects: arc by arc, each arc compared
// as a number of any length, an identifier before every longer one that it
// begins. An arc that is not a plain number (only a typed text holds one)
// compares as text.

#include <string_view>

// Less than, equal to or greater than zero as a comes before, with or after b.
int CompareOIDs(std::string_view a, std::string_view b);

// True when oid lies in the subtree of base: its arcs begin with all of
// base's arcs (1.3.6.1.6.3.10 is not under 1.3.6.1.6.3.1). Every OID lies
// under the empty base. Both texts are plain dotted numbers.
bool IsInSubtree(std::string_view oid, std::string_view base);

// The order of the Value column: plain integers first, by value ("9" before
// "10", "-5" before "3"), then dotted numbers such as IP addresses and OIDs,
// arc by arc, then every other text octet by octet. A strict weak order over
// any texts, so a sort can rely on it.
int CompareValueTexts(std::string_view a, std::string_view b);
