#pragma once
// A responder for FakeAgent that answers Get and GetNext from a fixed table
// of objects, as an agent does: a Get of an object it lacks and a GetNext
// past its end give noSuchName. The table is sorted here, arc by arc.

#include "support/FakeAgent.h"
#include "support/SnmpPackets.h"

#include <vector>

namespace testsupport {

FakeResponder TableAgent(std::vector<RawBinding> table);

} // namespace testsupport
