// SPDX-License-Identifier: GPL-3.0-or-later
// A datagram as the window gets it: ParsePacket fills the reply and the row
// builder turns its bindings into rows. Whatever the octets, the outcome is
// rows or one of the failures the window shows (a conversion, range or list
// index error, or the silent EAbort); anything else, or a read outside the
// datagram, is a crash.

#include "mib/OidListByScan.h"
#include "app/ReplyRows.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "mib/ObjectCatalog.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

// Which of the allowed failures a step ended with; none when it ended well.
enum class TOutcome { Done, Convert, Range, List, Abort };

template <typename F> TOutcome Outcome(F step) {
    try {
        step();
    } catch (const EConvertError&) {
        return TOutcome::Convert;
    } catch (const ERangeError&) {
        return TOutcome::Range;
    } catch (const EListError&) {
        return TOutcome::List;
    } catch (const EAbort&) {
        return TOutcome::Abort;
    }
    return TOutcome::Done;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TOIDList oidList = BuildOIDList();
    static const TObjectCatalog catalog(oidList);
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    TSnmpMessage reply(nullptr);
    if (Outcome([&] { reply.ParsePacket(datagram); }) != TOutcome::Done) return 0;
    Check(reply.BindingOIDs.size() == reply.BindingValues.size());

    TResultRows rows;
    const TOutcome built = Outcome([&] { AddReplyRows(reply, catalog, rows); });
    const size_t count = static_cast<size_t>(reply.BindingCount());
    Check(built == TOutcome::Done ? rows.size() == count : rows.size() <= count);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TResultRowView row = rows[i];
        // Only the row a failure stopped lacks its value.
        const bool stopped = built != TOutcome::Done && i + 1 == rows.size();
        Check(row.SubItemCount() == (stopped ? 3u : 4u));
        const int index = static_cast<int>(i);
        Check(row.SubItem(1) == reply.BindingOID(index));
        Check(row.SubItem(2) == GetValueTypeName(reply.BindingType(index)));
        Check(row.Caption().empty() == row.SubItem(0).empty());
        // Every object is named as the stepwise lookups by the plain scan of
        // the list name it.
        const std::string name = NameByStepwiseLookup(reply.BindingOID(index), oidList);
        Check(name.empty()
                  ? row.Caption().empty()
                  : name == std::string(row.Caption()) + "|" + std::string(row.SubItem(0)));
        if (!stopped && reply.BindingType(index) == TagOid)
            Check(row.SubItem(3) == LookupOIDByScan(reply.BindingValue(index), oidList, true));
    }
    return 0;
}
