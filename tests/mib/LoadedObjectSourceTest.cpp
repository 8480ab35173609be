// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog with the loaded modules behind the built-in list, over the
// standard modules: the deepest definition names a row, the built-in list at
// equal depth, and a loaded object's value is rendered by its definition.

#include "MibTestData.h"
#include "core/BerTypes.h"
#include "mib/LoadedObjectSource.h"
#include "mib/MibParserRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

std::shared_ptr<const TLoadedModules> StandardModules() {
    const std::string path = std::filesystem::temp_directory_path() / ("tolvane-source-" + std::to_string(getpid()));
    const auto run = RunMibParser(mibtest::ParserPath(), path, {mibtest::DataFolder() + "/npm"}, {});
    if (!run.Ok) throw std::runtime_error(run.Error);
    auto read = ReadMibCatalogFile(path);
    std::filesystem::remove(path);
    if (!read.Catalog) throw std::runtime_error(read.Error);
    return std::make_shared<const TLoadedModules>(std::move(*read.Catalog));
}

struct TShown {
    std::string Module, Name, Value;
    bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& s, std::ostream* out) { *out << s.Module << " " << s.Name << " = " << s.Value; }

TShown Show(const TObjectCatalog& catalog, const std::string& oid, const std::string& value, int32_t type) {
    const TRowName name = catalog.NameOf(oid);
    TObjectCatalog::TValueRenderer renderer(catalog);
    std::string text;
    return {std::string(name.Caption.First) + std::string(name.Caption.Second),
            std::string(name.Name.First) + std::string(name.Name.Second),
            std::string(renderer.Render(name, value, type, text))};
}

TEST(LoadedObjectSource, DeepestDefinitionNamesTheRowAndRendersItsValue) {
    const auto catalog = CatalogWithModules(StandardModules());
    const auto builtIn = TObjectCatalog::BuiltIn();
    struct TCase {
        const char* Oid;
        const char* Value;
        int32_t Type;
        TShown Loaded; // empty Module: as the built-in list alone shows it
    };
    const TCase cases[] = {
        // Named by the built-in list at equal depth, its decoders kept.
        {"1.3.6.1.2.1.2.2.1.3.1", "6", TagInteger, {}},
        {"1.3.6.1.2.1.2.2.1.6.1", "\x00\x0c\x29\xab\xcd\xef", TagOctetString, {}},
        {"1.3.6.1.2.1.2.2.1.22.1", "0.0", TagOid, {}},
        {"1.3.6.1.2.1.1.1.0", "Linux", TagOctetString, {}},
        // Deeper in a loaded module than anything built in.
        {"1.3.6.1.2.1.31.1.1.1.6.1", "123", TagCounter64, {"IF-MIB", "ifHCInOctets.1", "123"}},
        {"1.3.6.1.2.1.31.1.1.1.16.1", "2", TagInteger, {"IF-MIB", "ifPromiscuousMode.1", "false(2)"}},
        {"1.3.6.1.2.1.31.1.1.1.1.1", "lo", TagOctetString, {"IF-MIB", "ifName.1", "lo"}},
        // A value of a type the syntax does not take reads as ever.
        {"1.3.6.1.2.1.31.1.1.1.16.1", "ab", TagOctetString, {"IF-MIB", "ifPromiscuousMode.1", "ab"}},
    };
    for (const TCase& c : cases) {
        const std::string value(c.Value, c.Type == TagOctetString && c.Value[0] == 0 ? 6 : std::strlen(c.Value));
        const TShown expected = c.Loaded.Module.empty() ? Show(*builtIn, c.Oid, value, c.Type) : c.Loaded;
        EXPECT_EQ(Show(*catalog, c.Oid, value, c.Type), expected) << c.Oid;
    }
    EXPECT_EQ(catalog->OIDOf("ifXTable"), "1.3.6.1.2.1.31.1.1");
    EXPECT_EQ(catalog->OIDOf("IF-MIB::ifHCInOctets"), "1.3.6.1.2.1.31.1.1.1.6");
    EXPECT_EQ(catalog->OIDOf("sysDescr"), builtIn->OIDOf("sysDescr"));
    // An OID value a loaded row holds is named by any source.
    EXPECT_EQ(catalog->DescriptorOrOID("1.3.6.1.2.1.31.1.1"), "ifXTable");
}

TEST(LoadedObjectSource, NoModuleLeavesTheBuiltInListAlone) {
    const auto catalog = CatalogWithModules(std::make_shared<const TLoadedModules>());
    const auto builtIn = TObjectCatalog::BuiltIn();
    for (const char* oid : {"1.3.6.1.2.1.2.2.1.3.1", "1.3.6.1.2.1.31.1.1.1.6.1", "1.3.6.1.4.1.8072.1.3.2.1.0"})
        EXPECT_EQ(Show(*catalog, oid, "6", TagInteger), Show(*builtIn, oid, "6", TagInteger)) << oid;
}

} // namespace
