// SPDX-License-Identifier: GPL-3.0-or-later
// The row builder on a reply of 100,000 bindings, and the lookups alone that
// it makes for each binding, beside the same names found by the row-by-row
// scan of the OID list (a reference figure: the list as a plain sequence).

#include "mib/OidListByScan.h"
#include "BenchSupport.h"
#include "BindingMix.h"
#include "app/ReplyRows.h"
#include "core/BerTypes.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>

namespace {

struct TRowsInput {
    TSnmpMessage Reply{nullptr};
    TOIDList List = BuildOIDList();
    TRowsInput() { FillBindingMix(Reply); }
};

const TRowsInput& Input() {
    static const TRowsInput input;
    return input;
}

void CheckRows() {
    TResultRows rows;
    AddReplyRows(Input().Reply, *TObjectCatalog::BuiltIn(), rows);
    if (rows.size() != MixBindingCount) FailCheck("the row builder stopped early");
    for (TResultRowView row : rows)
        if (row.Caption().empty() || row.SubItemCount() != 4)
            FailCheck("a row of the mix has no name or no value: " + std::string(row.SubItem(1)));
}

void BM_Rows(benchmark::State& state) {
    for (auto _ : state) {
        TResultRows rows;
        AddReplyRows(Input().Reply, *TObjectCatalog::BuiltIn(), rows);
        benchmark::DoNotOptimize(rows[0]);
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

// The lookups alone that the builder makes for each binding: the listed
// parent that names the OID, and the name of an OID value.
void BM_Lookups(benchmark::State& state) {
    const TSnmpMessage& reply = Input().Reply;
    const TOIDList& list = Input().List;
    for (auto _ : state) {
        for (int i = 0; i < reply.BindingCount(); ++i) {
            benchmark::DoNotOptimize(FindListedParent(reply.BindingOID(i), list).Value.data());
            if (reply.BindingType(i) == TagOid)
                benchmark::DoNotOptimize(DescriptorOrOID(reply.BindingValue(i), list).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

// The same names found the literal way: lookups one arc shorter at a time,
// each comparing keys from the list's first row on.
void BM_LookupsByScan(benchmark::State& state) {
    const TSnmpMessage& reply = Input().Reply;
    const TOIDList& list = Input().List;
    for (auto _ : state) {
        for (int i = 0; i < reply.BindingCount(); ++i) {
            benchmark::DoNotOptimize(NameByStepwiseLookup(reply.BindingOID(i), list).data());
            if (reply.BindingType(i) == TagOid)
                benchmark::DoNotOptimize(LookupOIDByScan(reply.BindingValue(i), list, true).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

} // namespace

int main(int argc, char** argv) {
    CheckRows();
    benchmark::RegisterBenchmark("rows/keyed", BM_Rows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookups/keyed", BM_Lookups)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookups/scan", BM_LookupsByScan)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
