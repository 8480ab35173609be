// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReplyRows.h"

#include "mib/ObjectCatalog.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"

#include <algorithm>

// Walks the bindings once and gives each five texts in column order, with one namer, one renderer
// and one value buffer serving the whole reply.
void AddReplyRows(const TSnmpMessage& reply, const TObjectCatalog& catalog, TResultRows& rows) {
    const int count = reply.BindingCount();
    // A negative count would turn into a huge size_t, so it reserves nothing extra; the loop then
    // adds no row.
    rows.Reserve(rows.size() + static_cast<size_t>(std::max(count, 0)));
    TObjectCatalog::TRowNamer namer(catalog);
    TObjectCatalog::TValueRenderer renderer(catalog);
    std::string valueText;
    for (int i = 0; i < count; ++i) {
        const std::string& oid = reply.BindingOID(i);
        const int32_t type = reply.BindingType(i);
        const TRowName name = namer.NameOf(oid);
        const std::string typeName = GetValueTypeName(type);
        TResultRows::TTextParts texts[] = {name.Caption, name.Name, {oid}, {typeName}, {}};
        try {
            texts[4].First = renderer.Render(name, reply.BindingValue(i), type, valueText);
        } catch (...) {
            // The row stays as far as it got: without its value.
            rows.AddRow(texts, 4);
            // Rethrown after the row is in, so the caller learns of the failure with this row
            // already listed.
            throw;
        }
        rows.AddRow(texts, 5);
    }
}
