// SPDX-License-Identifier: GPL-3.0-or-later
#include "BindingMix.h"

#include "BenchSupport.h"
#include "app/ReplyRows.h"
#include "core/BerTypes.h"
#include "snmp/SnmpClient.h"

#include <functional>
#include <string>

namespace {

// One column of a table: its OID up to the column number, the value type and
// the value text of the row with a given index.
struct TColumn {
    // Without a trailing dot: FillBindingMix adds the dot and the instance.
    const char* Oid;
    // The BER tag handed to AddBinding with the text; it has to suit what Value returns, as
    // nothing here compares the two.
    int Type;
    // Called with the row number, which starts at 1, not 0.
    std::function<std::string(int)> Value;
};

// Columns are written one after the other, each through all its rows, as a Walk meets them. The
// initializers in Tables() rely on the order of these fields.
struct TTable {
    std::vector<TColumn> Columns;
    // A value of 1 marks a group of scalars: their instance is .0 and IndexPrefix is not used.
    int Rows;
    // It has to bring its own trailing dot, since the row number is joined straight to it: "1552."
    // and row 3 end the OID in .1552.3.
    const char* IndexPrefix; // arcs between the column and the row number
};

// Takes long long because some counters start above the range of a 32-bit int, such as 3876543210.
std::string Number(long long n) {
    return std::to_string(n);
}

// The row counts are chosen together with MixBindingCount: 7 scalars, then 44000, 7000, 6000,
// 2000, 21000, 6000, 6000, 4000 and 4000 bindings make 100007, just above the 100000 needed.
// Removing a column or lowering a row count by more than those 7 bindings makes FillBindingMix
// stop the program. The texts depend on the row number alone, so each run gets the same mix.
std::vector<TTable> Tables() {
    // The inner function holds its own copy of the text, as it is called long after this one has
    // returned.
    const auto fixed = [](std::string text) { return [text](int) { return text; }; };
    const auto index = [](int i) { return Number(i); };
    return {
        {{{"1.3.6.1.2.1.25.1.1", TagTimeTicks, fixed("8639940")},
          {"1.3.6.1.2.1.25.1.2", TagOctetString,
           // 2024-03-15 13:45:30.1 +01:30, the 11-octet form agents send.
           fixed(std::string("\x07\xE8\x03\x0F\x0D\x2D\x1E\x01\x2B\x01\x1E", 11))},
          {"1.3.6.1.2.1.25.1.3", TagInteger, fixed("1536")},
          {"1.3.6.1.2.1.25.1.4", TagOctetString,
           fixed("BOOT_IMAGE=/boot/vmlinuz root=UUID=3f2a ro quiet")},
          {"1.3.6.1.2.1.25.1.5", TagGauge, fixed("3")},
          {"1.3.6.1.2.1.25.1.6", TagGauge, fixed("3000")},
          {"1.3.6.1.2.1.25.1.7", TagInteger, fixed("4194304")}},
         1,
         ""},
        // The interface table of a large switch stack.
        {{{"1.3.6.1.2.1.2.2.1.1", TagInteger, index},
          {"1.3.6.1.2.1.2.2.1.2", TagOctetString,
           [](int i) {
               // Spreads the rows over units of 48 ports: row 1 is 1/0/2, row 47 is 1/0/48, row 48
               // is 2/0/1 and row 2000 is 42/0/33.
               return "GigabitEthernet" + Number(i / 48 + 1) + "/0/" + Number(i % 48 + 1);
           }},
          {"1.3.6.1.2.1.2.2.1.3", TagInteger, [](int i) { return i % 50 ? "6" : "24"; }},
          {"1.3.6.1.2.1.2.2.1.4", TagInteger, fixed("1500")},
          {"1.3.6.1.2.1.2.2.1.5", TagGauge, fixed("1000000000")},
          {"1.3.6.1.2.1.2.2.1.6", TagOctetString,
           [](int i) {
               // Six octets that differ for each row, the last two counting in base 64: row 1 ends
               // in 10 01 02, row 64 in 10 02 01. Adding 1 to both keeps zero octets out, which
               // matters because the parser's value texts leave those out too.
               return std::string("\x02\x1A\x2B", 3) + char(0x10 + i / 4096) +
                      char(1 + (i / 64) % 64) + char(1 + i % 64);
           }},
          {"1.3.6.1.2.1.2.2.1.7", TagInteger, fixed("1")},
          {"1.3.6.1.2.1.2.2.1.8", TagInteger, [](int i) { return i % 3 ? "1" : "2"; }},
          {"1.3.6.1.2.1.2.2.1.9", TagTimeTicks, [](int i) { return Number(1200 + i * 7); }},
          {"1.3.6.1.2.1.2.2.1.10", TagCounter,
           [](int i) { return Number(3876543210LL - i * 977); }},
          {"1.3.6.1.2.1.2.2.1.11", TagCounter, [](int i) { return Number(98765432 + i * 13); }},
          {"1.3.6.1.2.1.2.2.1.12", TagCounter, [](int i) { return Number(i * 31); }},
          {"1.3.6.1.2.1.2.2.1.13", TagCounter, fixed("0")},
          {"1.3.6.1.2.1.2.2.1.14", TagCounter, [](int i) { return Number(i % 7); }},
          {"1.3.6.1.2.1.2.2.1.15", TagCounter, fixed("0")},
          {"1.3.6.1.2.1.2.2.1.16", TagCounter,
           [](int i) { return Number(2876543210LL - i * 1013); }},
          {"1.3.6.1.2.1.2.2.1.17", TagCounter, [](int i) { return Number(87654321 + i * 17); }},
          {"1.3.6.1.2.1.2.2.1.18", TagCounter, [](int i) { return Number(i * 3); }},
          {"1.3.6.1.2.1.2.2.1.19", TagCounter, fixed("0")},
          {"1.3.6.1.2.1.2.2.1.20", TagCounter, [](int i) { return Number(i % 5); }},
          {"1.3.6.1.2.1.2.2.1.21", TagGauge, fixed("0")},
          {"1.3.6.1.2.1.2.2.1.22", TagOid, fixed("0.0")}},
         2000,
         ""},
        {{{"1.3.6.1.2.1.25.2.3.1.1", TagInteger, index},
          {"1.3.6.1.2.1.25.2.3.1.2", TagOid, fixed("1.3.6.1.2.1.25.2.1.4")},
          {"1.3.6.1.2.1.25.2.3.1.3", TagOctetString,
           [](int i) { return "/srv/volumes/vol" + Number(i); }},
          {"1.3.6.1.2.1.25.2.3.1.4", TagInteger, fixed("4096")},
          {"1.3.6.1.2.1.25.2.3.1.5", TagInteger, [](int i) { return Number(26214400 + i); }},
          {"1.3.6.1.2.1.25.2.3.1.6", TagInteger, [](int i) { return Number(13107200 + i * 11); }},
          {"1.3.6.1.2.1.25.2.3.1.7", TagCounter, fixed("0")}},
         1000,
         ""},
        {{{"1.3.6.1.2.1.25.3.2.1.1", TagInteger, [](int i) { return Number(196607 + i); }},
          {"1.3.6.1.2.1.25.3.2.1.2", TagOid, fixed("1.3.6.1.2.1.25.3.1.3")},
          {"1.3.6.1.2.1.25.3.2.1.3", TagOctetString,
           [](int i) { return "AMD EPYC Processor, core " + Number(i); }},
          {"1.3.6.1.2.1.25.3.2.1.4", TagOid, fixed("0.0")},
          {"1.3.6.1.2.1.25.3.2.1.5", TagInteger, fixed("2")},
          {"1.3.6.1.2.1.25.3.2.1.6", TagCounter, fixed("0")}},
         1000,
         ""},
        {{{"1.3.6.1.2.1.25.3.7.1.1", TagInteger, index},
          {"1.3.6.1.2.1.25.3.7.1.2", TagOctetString, [](int i) { return "/dev/sd" + Number(i); }},
          {"1.3.6.1.2.1.25.3.7.1.3", TagOctetString,
           [](int i) { return std::string("\x08", 1) + char(1 + i % 200); }},
          {"1.3.6.1.2.1.25.3.7.1.4", TagInteger, [](int i) { return Number(976762584 - i); }},
          {"1.3.6.1.2.1.25.3.7.1.5", TagInteger, index}},
         400,
         "1552."},
        {{{"1.3.6.1.2.1.25.4.2.1.1", TagInteger, index},
          {"1.3.6.1.2.1.25.4.2.1.2", TagOctetString,
           [](int i) { return "worker-" + Number(i % 97); }},
          {"1.3.6.1.2.1.25.4.2.1.3", TagOid, fixed("0.0")},
          {"1.3.6.1.2.1.25.4.2.1.4", TagOctetString, fixed("/usr/lib/service/bin/worker")},
          {"1.3.6.1.2.1.25.4.2.1.5", TagOctetString,
           [](int i) { return "--queue " + Number(i) + " --config /etc/service/worker.conf"; }},
          {"1.3.6.1.2.1.25.4.2.1.6", TagInteger, fixed("4")},
          {"1.3.6.1.2.1.25.4.2.1.7", TagInteger, [](int i) { return i % 4 ? "2" : "1"; }}},
         3000,
         ""},
        {{{"1.3.6.1.2.1.25.5.1.1.1", TagInteger, [](int i) { return Number(i * 37 % 100000); }},
          {"1.3.6.1.2.1.25.5.1.1.2", TagInteger, [](int i) { return Number(4096 + i * 5); }}},
         3000,
         ""},
        {{{"1.3.6.1.2.1.43.11.1.1.4", TagInteger, fixed("3")},
          {"1.3.6.1.2.1.43.11.1.1.5", TagInteger, [](int i) { return Number(3 + i % 5); }},
          {"1.3.6.1.2.1.43.11.1.1.6", TagOctetString,
           [](int i) { return "Toner cartridge, tray " + Number(i); }},
          {"1.3.6.1.2.1.43.11.1.1.7", TagInteger, fixed("19")},
          {"1.3.6.1.2.1.43.11.1.1.8", TagInteger, fixed("100")},
          {"1.3.6.1.2.1.43.11.1.1.9", TagInteger, [](int i) { return Number(i % 101); }}},
         1000,
         "1."},
        {{{"1.3.6.1.2.1.43.8.2.1.2", TagInteger, fixed("4")},
          {"1.3.6.1.2.1.43.8.2.1.3", TagInteger, fixed("3")},
          {"1.3.6.1.2.1.43.8.2.1.8", TagInteger, fixed("8")},
          {"1.3.6.1.2.1.43.8.2.1.9", TagInteger, fixed("500")},
          {"1.3.6.1.2.1.43.8.2.1.12", TagOctetString, fixed("Letter")}},
         800,
         "1."},
        {{{"1.3.6.1.2.1.43.18.1.1.2", TagInteger, [](int i) { return i % 2 ? "3" : "4"; }},
          {"1.3.6.1.2.1.43.18.1.1.3", TagInteger, fixed("3")},
          {"1.3.6.1.2.1.43.18.1.1.4", TagInteger, fixed("8")},
          {"1.3.6.1.2.1.43.18.1.1.7", TagInteger, [](int i) { return i % 2 ? "808" : "1101"; }}},
         1000,
         "1."},
    };
}

} // namespace

// Adds the bindings table by table and column by column until MixBindingCount is reached. Only the
// bindings added here are counted, so the reply should come in empty if it is to hold exactly that
// many.
void FillBindingMix(TSnmpMessage& reply) {
    int count = 0;
    for (const TTable& table : Tables())
        for (const TColumn& column : table.Columns)
            for (int row = 1; row <= table.Rows; ++row) {
                // Tested before adding, so the mix ends at exactly 100000. With the present tables
                // the last column starts at 99007 and stops after its row 993, leaving 7 rows out.
                if (count == MixBindingCount) return;
                // A scalar such as 1.3.6.1.2.1.25.1.1 becomes 1.3.6.1.2.1.25.1.1.0; row 5 of a
                // table with the prefix "1." ends in .1.5 after its column number.
                const std::string oid =
                    table.Rows == 1
                        ? std::string(column.Oid) + ".0"
                        : std::string(column.Oid) + "." + table.IndexPrefix + std::to_string(row);
                // The text goes before the type here, the reverse of their order in TColumn.
                reply.AddBinding(oid, column.Value(row), column.Type);
                ++count;
            }
    // Reached only when the tables run out before the return above is taken; a total of exactly
    // MixBindingCount is still accepted.
    if (count != MixBindingCount) FailCheck("the binding mix is short");
}

// Builds the reply in memory, with no agent or socket involved, and passes it through the same
// AddReplyRows for each benchmark that needs rows. Each call builds the whole mix again, so a
// caller should make it outside the span it times.
TResultRows BuildMixRows() {
    TSnmpMessage reply(nullptr);
    FillBindingMix(reply);
    TResultRows rows;
    AddReplyRows(reply, *TObjectCatalog::BuiltIn(), rows);
    // One row is expected for each binding; with fewer, a figure would stand for less work than it
    // claims.
    if (rows.size() != MixBindingCount) FailCheck("the row builder stopped early");
    return rows;
}

// The order is that of the column numbers, counted from 0: the sorted Walk in BigListsBench clicks
// column 4 for Value.
std::vector<std::string> ResultColumnCaptions() {
    return {"MIB", "Name", "OID", "Type", "Value"};
}
