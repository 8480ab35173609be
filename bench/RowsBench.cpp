// The row builder on a reply of 100,000 bindings, and the lookups alone that
// it makes for each binding, beside the same lookups read by the row-by-row
// scan of the OID list (a reference figure: the list as a plain sequence).

#include "../tests/mib/OidListByScan.h"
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
    AddReplyRows(Input().Reply, Input().List, rows);
    if (rows.size() != MixBindingCount) FailCheck("the row builder stopped early");
    for (TResultRowView row : rows)
        if (row.Caption().empty() || row.SubItemCount() != 4)
            FailCheck("a row of the mix has no name or no value: " + std::string(row.SubItem(1)));
}

void BM_Rows(benchmark::State& state) {
    for (auto _ : state) {
        TResultRows rows;
        AddReplyRows(Input().Reply, Input().List, rows);
        benchmark::DoNotOptimize(rows[0]);
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

using TLookup = std::string (*)(std::string_view, const TOIDList&, bool);

// The lookups alone that the builder makes for each binding: the OID's
// parent, shorter prefixes until one is listed, and the name of an OID value.
void BM_Lookups(benchmark::State& state, TLookup lookup) {
    const TSnmpMessage& reply = Input().Reply;
    const TOIDList& list = Input().List;
    for (auto _ : state) {
        for (int i = 0; i < reply.BindingCount(); ++i) {
            std::string_view t = reply.BindingOID(i);
            std::string s = lookup(t, list, false);
            while (s.empty() && t.find('.') != std::string_view::npos) {
                t = t.substr(0, t.rfind('.'));
                s = lookup(t, list, false);
            }
            benchmark::DoNotOptimize(s.data());
            if (reply.BindingType(i) == TagOid) {
                std::string name = lookup(reply.BindingValue(i), list, true);
                benchmark::DoNotOptimize(name.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

} // namespace

int main(int argc, char** argv) {
    CheckRows();
    benchmark::RegisterBenchmark("rows/keyed", BM_Rows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookups/keyed", BM_Lookups, &LookupOID)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookups/scan", BM_Lookups, &LookupOIDByScan)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
