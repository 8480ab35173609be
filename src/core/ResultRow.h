#pragma once
// One row of the result list, in the list view's own shape: the caption is the
// MIB column and the sub-items are Name, OID, Type and Value, in that order. A
// row whose value could not be decoded has fewer sub-items. Every text is an
// octet string exactly as it came from the agent.

#include <string>
#include <vector>

struct TResultRow {
    std::string Caption;
    std::vector<std::string> SubItems;

    bool operator==(const TResultRow&) const = default;
};

using TResultRows = std::vector<TResultRow>;
