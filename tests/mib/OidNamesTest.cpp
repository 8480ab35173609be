// SPDX-License-Identifier: GPL-3.0-or-later
// Names typed into the OID box, turned into the OIDs of the built-in list.
#include "mib/OidNames.h"

#include "mib/OidList.h"

#include <gtest/gtest.h>

namespace {

struct TNameCase {
    const char* Typed;
    const char* OID; // nullptr: neither an OID nor a listed name
};

const TNameCase NameCases[] = {
    {"sysDescr.0", "1.3.6.1.2.1.1.1.0"},
    {"ifDescr.3", "1.3.6.1.2.1.2.2.1.2.3"},
    {"ifTable", "1.3.6.1.2.1.2.2"},
    {"RFC1213-MIB::ifDescr", "1.3.6.1.2.1.2.2.1.2"},
    {"RFC1514-MIB::hrSystemUptime.0", "1.3.6.1.2.1.25.1.1.0"},
    {"hrSystemUptime.0", "1.3.6.1.2.1.25.1.1.0"},
    {"ipAdEntAddr.192.168.1.10", "1.3.6.1.2.1.4.20.1.1.192.168.1.10"},
    // Numbers go out as the OID they name, written plainly: the absolute
    // form that tools print, leading zeros.
    {"1.3.6.1.2.1.1", "1.3.6.1.2.1.1"},
    {".1.3.6", "1.3.6"},
    {".1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.1.0"},
    {"1.3.6.1.2.1.1.01.0", "1.3.6.1.2.1.1.1.0"},
    {"1.3.0.000", "1.3.0.0"},
    {"1.3.6.1.4294967295", "1.3.6.1.4294967295"},
    {"1.3.6.1.04294967295", "1.3.6.1.4294967295"},
    {"ifDescr.007", "1.3.6.1.2.1.2.2.1.2.7"},
    // Texts the encoder would send as another OID (an empty arc or one past
    // 32 bits goes out as 0) are refused.
    {"1..3.6.1", nullptr},
    {"1.3.6.1.", nullptr},
    {"..1.3", nullptr},
    {".", nullptr},
    {"1.3.6.1.4294967296", nullptr},
    {"1.3.6.1.99999999999999999999", nullptr},
    {"ifDescr.4294967296", nullptr},
    // Letter case as listed; the module must be the one that lists it.
    {"sysdescr.0", nullptr},
    {"IF-MIB::ifDescr", nullptr},
    {"xyz", nullptr},
    {"", nullptr},
    {"sysDescr.", nullptr},
    {"sysDescr.0.", nullptr},
    {"sysDescr..0", nullptr},
    {"sysDescr.x", nullptr},
    {"sysDescr 0", nullptr},
    {"::sysDescr", "1.3.6.1.2.1.1.1"},
};

TEST(OidNamesTest, TypedTextsResolveToTheirOIDs) {
    const TOIDList list = BuildOIDList();
    const TOIDNameIndex names(list);
    for (const TNameCase& c : NameCases) {
        const std::optional<std::string> oid = ResolveObjectName(c.Typed, names);
        if (c.OID)
            EXPECT_EQ(oid, std::optional<std::string>(c.OID)) << c.Typed;
        else
            EXPECT_EQ(oid, std::nullopt) << c.Typed;
    }
}

TEST(OidNamesTest, EveryListedDescriptorGivesBackItsRow) {
    const TOIDList list = BuildOIDList();
    const TOIDNameIndex names(list);
    for (size_t i = 0; i < list.Count(); ++i) {
        const TOIDListRow& row = list.Row(i);
        const std::string descriptor = row.Value.substr(row.Value.find('|') + 1);
        EXPECT_EQ(names.OIDOf(descriptor), row.Key) << descriptor;
        EXPECT_EQ(FindListedParent(row.Key + ".0", list).Value, row.Value);
    }
}

} // namespace
