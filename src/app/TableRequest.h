// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Table View asks for: the table an OID names, and the table shown
// beside it. The one place a request is built from what the program knows of
// an entry, so that a catalog that learns the entry's INDEX and AUGMENTS (a
// loaded module) fills them in here and nowhere else.

#include "app/TableRead.h"

#include <string>

class TObjectCatalog;

// The table of a table, its entry or one of its columns, dotted; or the text
// that says why there is none ("ifDescr.1 is not a table").
TTableTarget TableTargetFor(const std::string& oid, const TObjectCatalog& catalog);

// The table to show beside a base table, as the user named it: one the
// catalog knows, or any other OID taken as a table whose columns the agent
// tells (the built-in list has no AUGMENTS tables, such as ifXTable).
TTableRequest BesideRequestFor(const std::string& oid, const TObjectCatalog& catalog);
