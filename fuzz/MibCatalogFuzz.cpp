// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog file the window reads from the cache folder: whatever is
// there must be refused or read in bounds, and whatever is read must give
// names, details and value texts without a fault.

#include "core/BerTypes.h"
#include "mib/LoadedModules.h"
#include "mib/LoadedValueText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    auto read = ReadMibCatalog(octets);
    if (!read.Catalog) return 0;
    // What was accepted is exactly what the writer makes of it.
    if (WriteMibCatalog(*read.Catalog) != octets) std::abort();
    const TLoadedModules modules(std::move(*read.Catalog));
    const std::string sample(octets.substr(0, 16));
    for (const auto& object : modules.Catalog().Objects) {
        (void)DescribeLoadedObject(modules, object);
        (void)modules.Resolve(modules.ModuleOf(object) + "::" + std::string(object.Label) + ".1.2");
        (void)FormatLoadedInteger(object, TagInteger, -123456);
        (void)FormatLoadedUnsigned(object, TagGauge, 4294967295u);
        (void)FormatLoadedOctets(object, sample);
        auto arcs = object.Arcs;
        arcs.push_back(7);
        (void)modules.NameWithInstance(modules.Find(arcs), arcs);
    }
    return 0;
}
