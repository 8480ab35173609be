// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A responder for FakeAgent that answers Get and GetNext from a fixed table
// of objects, as an agent does: a Get of an object it lacks and a GetNext
// past its end give noSuchName in version 1; in version 2c they give the
// exceptions noSuchObject and endOfMibView. A GetBulk (non-repeaters 0)
// gets the max-repetitions objects after the one asked for, endOfMibView for
// each past the end, as snmpd answers. The reply has the request's version
// and community. The table is sorted here, arc by arc.

#include "support/FakeAgent.h"
#include "support/SnmpPackets.h"

#include <vector>

namespace testsupport {

FakeResponder TableAgent(std::vector<RawBinding> table);

// Answers GetNext and GetBulk for every binding of the request, as an agent
// does for a table read: each binding goes on from where it stands. Past the
// end a version 1 request gets noSuchName at that binding, a version 2c one
// endOfMibView.
FakeResponder MultiTableAgent(std::vector<RawBinding> table);

// An agent whose objects never end: a GetNext under base gets base.1, then
// base.2 and so on for ever (one INTEGER each), anything else base.1.
FakeResponder EndlessAgent(std::string base);

// An agent that answers every request with this error-status and error-index,
// the binding asked for echoed with a NULL value.
FakeResponder ErrorAgent(int64_t errorStatus, int64_t errorIndex);

} // namespace testsupport
