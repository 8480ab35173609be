// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableRequest.h"

#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"

namespace {

const TOIDList& BuiltInList() {
    static const TOIDList list = BuildOIDList();
    return list;
}

} // namespace

TTableTarget TableTargetFor(const std::string& oid, const TObjectCatalog&) {
    // The built-in list knows tables, entries and columns by name only; the
    // index stays the dotted suffix until a module tells the INDEX.
    return FindTable(oid, BuiltInList());
}

TTableRequest BesideRequestFor(const std::string& oid, const TObjectCatalog& catalog) {
    TTableTarget target = TableTargetFor(oid, catalog);
    if (target.Table) return std::move(*target.Table);
    TTableRequest request;
    request.TableOid = oid;
    request.Name = catalog.DescriptorOrOID(oid);
    return request;
}
