// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the bindings of a reply into result rows: MIB and Name from the object
// catalog, the OID as received, the type name and the decoded value.

#include "core/ResultRow.h"
#include "mib/ObjectCatalog.h"

class TSnmpMessage;

// Appends one row per binding, in binding order; it never clears rows. A value
// that a number decoder cannot read raises EConvertError: the row being built
// stays with MIB, Name, OID and Type only, and later bindings are not listed.
void AddReplyRows(const TSnmpMessage& reply, const TObjectCatalog& catalog, TResultRows& rows);
