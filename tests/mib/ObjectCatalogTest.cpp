// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/ObjectCatalog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<const TObjectSource>
Source(std::initializer_list<std::pair<const char*, const char*>> rows) {
    TOIDList list;
    for (const auto& [key, value] : rows)
        list.SetValue(key, value);
    return std::make_shared<const TBuiltInObjects>(std::move(list));
}

std::string Shown(const TRowName& name) {
    return std::string(name.Caption.First) + std::string(name.Caption.Second) + "|" +
           std::string(name.Name.First) + std::string(name.Name.Second);
}

} // namespace

// A second source (loaded modules) behind the built-in list: the deepest
// definition names the row, the built-in one at equal depth; names and OID
// values resolve through the first source that knows them.
TEST(ObjectCatalog, DeepestDefinitionWinsAndTheBuiltInListAtEqualDepth) {
    const TObjectCatalog catalog(
        {Source({{"1.3.6.1.2.1.1", "BUILT-IN|system"}, {"1.3.6.1.2.1.1.1", "BUILT-IN|sysDescr"}}),
         Source({{"1.3.6.1.2.1.1.1", "LOADED|sysDescr"},
                 {"1.3.6.1.2.1.1.9.1", "LOADED|sysOREntry"},
                 {"1.3.6.1.4", "LOADED|private"}})});
    const std::pair<const char*, const char*> cases[] = {
        {"1.3.6.1.2.1.1.1.0", "BUILT-IN|sysDescr.0"},
        {"1.3.6.1.2.1.1.9.1.3.2", "LOADED|sysOREntry.3.2"},
        {"1.3.6.1.2.1.1.9", "BUILT-IN|system.9"},
        {"1.3.6.1.4.1.8072", "LOADED|private.1.8072"},
        {"1.3.6.1.6", "|"},
    };
    for (const auto& [oid, shown] : cases)
        EXPECT_EQ(Shown(catalog.NameOf(oid)), shown) << oid;
    EXPECT_EQ(catalog.OIDOf("sysOREntry"), "1.3.6.1.2.1.1.9.1");
    EXPECT_EQ(catalog.OIDOf("LOADED::sysOREntry"), "1.3.6.1.2.1.1.9.1");
    EXPECT_EQ(catalog.OIDOf("BUILT-IN::sysOREntry"), std::nullopt);
    EXPECT_EQ(catalog.OIDOf("BUILT-IN::sysDescr"), "1.3.6.1.2.1.1.1");
    EXPECT_EQ(catalog.DescriptorOrOID("1.3.6.1.4"), "private");
    EXPECT_EQ(catalog.DescriptorOrOID("1.3.6.1.2.1.1.1"), "sysDescr");
    EXPECT_EQ(catalog.DescriptorOrOID("1.3.6.1.5"), "1.3.6.1.5");
}

// The namer asks the sources once for a run of OIDs under the same arcs; every
// name it gives must be the one the catalog gives that OID alone, whatever
// came before it.
TEST(ObjectCatalog, RowNamerNamesEachOIDAsTheCatalogDoes) {
    const TObjectCatalog catalog(
        {Source({{"1.3.6.1.2.1.1", "BUILT-IN|system"}, {"1.3.6.1.2.1.1.1", "BUILT-IN|sysDescr"}}),
         Source({{"1.3.6.1.2.1.1.9.1", "LOADED|sysOREntry"},
                 {"1.3.6.1.2.1.1.9.1.3.2", "LOADED|anInstance"},
                 {"1.3.6.1.4", "LOADED|private"}})});
    const std::vector<std::string> oids = {
        "1.3.6.1.2.1.1.1.0",     "1.3.6.1.2.1.1.1.1",     "1.3.6.1.2.1.1.9.1.3.1",
        "1.3.6.1.2.1.1.9.1.3.2", "1.3.6.1.2.1.1.9.1.3.2.7", "1.3.6.1.2.1.1.9.1.3.2.8",
        "1.3.6.1.2.1.1.9.1.3.20", "1.3.6.1.2.1.1.9.1.30.2", "1.3.6.1.2.1.1.9",
        "1.3.6.1.6.1",           "1.3.6.1.6.2",           "1",
        "1.3.6.1.4.1",           "",                      "1.3.6.1.4.2",
    };
    for (const bool reversed : {false, true}) {
        TObjectCatalog::TRowNamer namer(catalog);
        for (size_t i = 0; i < oids.size(); ++i) {
            const std::string& oid = oids[reversed ? oids.size() - 1 - i : i];
            EXPECT_EQ(Shown(namer.NameOf(oid)), Shown(catalog.NameOf(oid))) << oid;
        }
    }
}
