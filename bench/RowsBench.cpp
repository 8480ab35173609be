// The row builder on a reply of 100,000 bindings: the names found through the
// OID list's keyed index, beside the same builder reading every name by the
// row-by-row scan of the list.

#include "BenchSupport.h"
#include "BindingMix.h"
#include "app/ReplyRows.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>

namespace {

using TBuilder = void (*)(const TSnmpMessage&, const TOIDList&, TResultRows&);

struct TRowsInput {
    TSnmpMessage Reply{nullptr};
    TOIDList List = BuildOIDList();
    TRowsInput() { FillBindingMix(Reply); }
};

const TRowsInput& Input() {
    static const TRowsInput input;
    return input;
}

void CheckBuildersAgree() {
    TResultRows keyed, scanned;
    AddReplyRows(Input().Reply, Input().List, keyed);
    AddReplyRowsByScan(Input().Reply, Input().List, scanned);
    if (keyed.size() != MixBindingCount) FailCheck("the keyed builder stopped early");
    if (keyed != scanned) FailCheck("the keyed index and the scan built different rows");
    for (TResultRowView row : keyed)
        if (row.Caption().empty() || row.SubItemCount() != 4)
            FailCheck("a row of the mix has no name or no value: " + std::string(row.SubItem(1)));
}

void BM_Rows(benchmark::State& state, TBuilder builder) {
    for (auto _ : state) {
        TResultRows rows;
        builder(Input().Reply, Input().List, rows);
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
            if (reply.BindingType(i) == 6) {
                std::string name = lookup(reply.BindingValue(i), list, true);
                benchmark::DoNotOptimize(name.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

} // namespace

int main(int argc, char** argv) {
    CheckBuildersAgree();
    benchmark::RegisterBenchmark("rows/keyed", BM_Rows, &AddReplyRows)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rows/scan", BM_Rows, &AddReplyRowsByScan)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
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
