#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the one table of scripts/bench from Google Benchmark's JSON output.

Each program ran once per pair (bench_NAME.ROUND.json, one repetition of each
of its benchmarks in random order); round 0 warmed up and does not count. A
figure is the median of Tolvane's and of the peer's values over the pairs, and
its ratio the median of the per-pair ratios, with their range. A program that
times its own pairs (bench_NAME.json) gives those figures itself. The ratio is
always the peer's figure divided by Tolvane's: above 1 Tolvane is faster (or
smaller) by that factor.

    bench/report.py RESULT.json... [--markdown] [--partial]

A row names Tolvane's benchmark and a metric, and the peer's; the peer may be
a list of benchmarks, of which each pair takes the fastest.
"""

import json
import os
import re
import sys

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

REPLIES = [
    ("integer", "INTEGER"),
    ("string", "OCTET STRING"),
    ("oid", "OBJECT IDENTIFIER"),
    ("ipaddress", "IpAddress"),
    ("counter", "Counter"),
    ("gauge", "Gauge"),
    ("timeticks", "TimeTicks"),
    ("twenty", "20 bindings"),
]
EXPORTS = [("csv", "CSV"), ("txt", "tab text"), ("htm", "HTML"), ("xml", "XML")]


def figures():
    """The rows of the table: label, Tolvane's and the peer's (benchmark,
    metric, peer label), and the goal, if the row has one: the least ratio to
    the peer ("ratio") and/or a budget Tolvane's own figure must stay under
    ("limit", in nanoseconds or in octets). A row with neither is a reference
    figure."""
    rows = [
        dict(label="Encode a GetNextRequest", ours=("encode/tolvane", "time"),
             peer=("encode/netsnmp", "time", "net-snmp"), ratio=1.0),
    ]
    for name, text in REPLIES:
        row = dict(label=f"Parse a GetResponse: {text}",
                   ours=(f"parse_{name}/tolvane", "time"),
                   peer=(f"parse_{name}/netsnmp", "time", "net-snmp"), ratio=1.0)
        if name == "twenty":
            row["limit"] = 5e3
        rows.append(row)
    for name, text in REPLIES:
        rows.append(dict(label=f"Parse a GetResponse: {text}, against copying it",
                         ours=(f"parse_{name}/tolvane", "time"),
                         peer=(f"parse_{name}/copy", "time", "copy")))
    loopback = [("the engine, whole process", "walk/tolvane"),
                ("the window, a process on Xvfb, from its start to the last row", "walk_xwindow/tolvane"),
                ("the open window, in-process, offscreen", "walk_window/tolvane")]
    for side, name in loopback:
        for what, kind in (("wall time", "time"), ("client CPU", "cpu_s")):
            row = dict(label=f"Walk through {side}, {what}", ours=(name, kind),
                       peer=("walk/snmpwalk", kind, "snmpwalk -v1"), objects=True)
            if "offscreen" not in side:
                row["ratio"] = 1.0
            rows.append(row)
    rows.append(dict(label="Walk through the window on Xvfb, from Ctrl+W to the last row, wall time",
                     ours=("walk_xwindow/tolvane", "from_key_s"),
                     peer=("walk/snmpwalk", "time", "snmpwalk -v1, whole process"), objects=True))
    best2c = (["walk2c/snmpbulkwalk25", "walk2c/snmpbulkwalk100"], "snmpbulkwalk, faster of -Cr25/-Cr100")
    for side, name in (("the engine, whole process", "walk2c/tolvane"),
                       ("the window, a process on Xvfb, from its start to the last row",
                        "walk2c_xwindow/tolvane")):
        for what, kind in (("wall time", "time"), ("client CPU", "cpu_s")):
            rows.append(dict(label=f"Version 2c Walk through {side}, {what}", ours=(name, kind),
                             peer=(best2c[0], kind, best2c[1]), ratio=1.0, objects=True))
    rows.append(dict(label="Version 2c Walk through the window on Xvfb, from Ctrl+W to the last row, wall time",
                     ours=("walk2c_xwindow/tolvane", "from_key_s"),
                     peer=(best2c[0], "time", best2c[1]), objects=True))
    rows.append(dict(label="Version 2c Walk through the engine, wall time, against the agent's CPU",
                     ours=("walk2c/tolvane", "time"),
                     peer=("walk2c/tolvane", "agent_cpu_s", "snmpd's own CPU")))
    for what, kind in (("wall time", "time"), ("client CPU", "cpu_s")):
        rows.append(dict(label=f"Version 3 authPriv Walk (SHA-256, AES), whole process, {what}",
                         ours=("walk3/tolvane", kind),
                         peer=("walk3/snmpbulkwalk", kind, "snmpbulkwalk"), ratio=1.0,
                         objects=True))
    rows.append(dict(label="Version 3 Get, first contact, datagrams sent",
                     ours=("first_contact/tolvane", "sends"),
                     peer=("first_contact/snmpget", "sends", "snmpget"), ratio=1.0,
                     limit=3, unit="count"))
    rows += [
        dict(label="Version 2c Walk over a link of 5 ms each way, wall time",
             ours=("walk_delayed/tolvane", "time"),
             peer=("walk_delayed/snmpbulkwalk100", "time", "snmpbulkwalk -Cr100"), ratio=0.95,
             objects=True),
        dict(label="Version 2c Walk over a link of 5 ms each way, wall time, against -Cr25",
             ours=("walk_delayed/tolvane", "time"),
             peer=("walk_delayed/snmpbulkwalk25", "time", "snmpbulkwalk -Cr25"), ratio=3.0,
             objects=True),
        dict(label="Version 2c Walk of 100,000 objects (snmpd extend), wall time, against snmpd's CPU",
             ours=("walk_extend/tolvane", "time"),
             peer=("walk_extend/tolvane", "agent_cpu_s", "snmpd's own CPU"), ratio=1 / 1.25),
        dict(label="Version 2c Walk of 100,000 objects through the engine in-process, as the window's command runs it, "
                   "wall time, against snmpd's CPU",
             ours=("walk_extend/engine", "time"),
             peer=("walk_extend/engine", "agent_cpu_s", "snmpd's own CPU")),
        dict(label="Version 2c Walk of 100,000 objects by prebuilt requests (a client doing no work), wall time, against snmpd's CPU",
             ours=("walk_extend/prebuilt", "time"),
             peer=("walk_extend/prebuilt", "agent_cpu_s", "snmpd's own CPU")),
        dict(label="Version 2c Walk of 100,000 objects (snmpd extend), wall time, against prebuilt requests",
             ours=("walk_extend/tolvane", "time"),
             peer=("walk_extend/prebuilt", "time", "prebuilt requests, in-process")),
        dict(label="Table View read of 10,000 rows by 20 columns (in-process fast agent), wall time, "
                   "against a bulk Walk of the same columns",
             ours=("table_fast/tolvane", "time"),
             peer=("table_fast/walk", "time", "bulk Walk, same agent"), ratio=1 / 1.1),
        dict(label="Table View read of snmpd's ifTable, in-process, wall time, against snmptable",
             ours=("table_snmpd/tolvane", "time"),
             peer=("table_snmpd/snmptable", "time",
                   "snmptable -v2c, faster of -Cr25/-Cr100, whole process")),
        dict(label="Table View of snmpd's ifTable, opened in the running window, to its last row shown, wall time",
             ours=("table_window/tolvane", "time"),
             peer=("table_window/snmptable", "time",
                   "snmptable -v2c, faster of -Cr25/-Cr100, whole process"),
             ratio=1.0),
        dict(label="Table View read of snmpd's ifTable, table-view process, "
                   "including the Qt Core process start, wall time",
             ours=("table_view/tolvane", "time"),
             peer=("table_view/snmptable", "time", "snmptable -v2c, faster of -Cr25/-Cr100")),
        dict(label="Walk through the window, rows shown as they come, wall time",
             ours=("stream_walk/tolvane", "time"),
             peer=("stream_walk/at_end", "time", "rows shown at the end"), ratio=1 / 1.1,
             objects=True),
        dict(label="Find in 1,000,000 rows, a key that finds nothing, wall time",
             ours=("find_1m/tolvane", "time"),
             peer=("find_1m/scan", "time", "plain scan of the texts"), limit=200e6),
        dict(label="Find in 1,000,000 rows, longest the window waits for a slice",
             ours=("find_1m/tolvane", "slice_ms"),
             peer=("find_1m/tolvane", "slice_ms", "none"), no_peer=True, limit=16, unit="ms"),
        dict(label="Walk through the window, sorted by Value from its first rows, wall time",
             ours=("sorted_walk/tolvane", "time"),
             peer=("sorted_walk/unsorted", "time", "unsorted list"), ratio=1 / 1.1,
             objects=True),
        dict(label="Version 2c Walk of 60,000-octet strings through the window, wall time",
             ours=("big_values/tolvane", "time"),
             peer=("big_values/engine", "time", "the engine alone"), ratio=1 / 1.5,
             objects=True),
        # A budget of its own: the scan it was once measured against left the
        # program; the lookups' row below keeps the scan as a reference.
        dict(label="Rows from 100,000 bindings", ours=("rows/keyed", "time"),
             peer=("rows/keyed", "time", "none"), limit=20e6, no_peer=True),
        dict(label="OID lookups the builder makes, per binding", ours=("lookups/keyed", "per_item"),
             peer=("lookups/scan", "per_item", "linear scan")),
        dict(label="Model and view taking 100,000 rows, per row",
             ours=("model/tolvane", "per_item"),
             peer=("model/standarditem", "per_item", "QStandardItemModel")),
        dict(label="Model memory per row, rows laid out, against the bare row list",
             ours=("model/tolvane", "bytes_per_row"),
             peer=("model/vector", "bytes_per_row", "bare row list"), limit=200.0, unit="B"),
        dict(label="Model memory per row, rows laid out, against QStandardItemModel",
             ours=("model/tolvane", "bytes_per_row"),
             peer=("model/standarditem", "bytes_per_row", "QStandardItemModel"), unit="B"),
    ]
    for name, text in EXPORTS:
        rows.append(dict(label=f"Export 100,000 rows to {text}",
                         ours=(f"export_{name}/tolvane", "time"),
                         peer=(f"export_{name}/write", "time", "plain write"), ratio=0.5))
    rows += [
        dict(label="Start-up to the first paint, new process",
             ours=("startup_process/tolvane", "time"),
             peer=("startup_process/bare", "time", "bare QMainWindow"), limit=150e6),
        dict(label="Start-up to the first paint, new process, 1,000 MIB modules configured",
             ours=("startup_process/tolvane_mibs", "time"),
             peer=("startup_process/bare", "time", "bare QMainWindow"), limit=150e6),
        dict(label="Start-up to the first paint, new process, against a window with text",
             ours=("startup_process/tolvane", "time"),
             peer=("startup_process/label", "time", "QMainWindow + QLabel")),
        dict(label="Load 1,000 MIB modules (generated corpus) through the parser process, wall time",
             ours=("mibload/tolvane", "time"),
             peer=("mibload/snmptranslate", "time", "snmptranslate -m ALL -Tp"), ratio=1 / 1.1),
        dict(label="Start with the cached MIB catalog of the same folders, wall time",
             ours=("mibload_cached/tolvane", "time"),
             peer=("mibload/snmptranslate", "time", "snmptranslate -m ALL -Tp"), ratio=10.0),
        dict(label="Loaded MIB objects, heap per object",
             ours=("mibmemory/tolvane", "bytes_per_object"),
             peer=("mibmemory/netsnmp", "bytes_per_object", "net-snmp's tree"), unit="B"),
        dict(label="Start-up to the first paint, in-process", ours=("startup/tolvane", "time"),
             peer=("startup/bare", "time", "bare QMainWindow")),
        dict(label="Watch 1,000 counters on 10 agents every second, client CPU (% of one core)",
             ours=("watch_cpu/tolvane", "cpu_percent"),
             peer=("watch_cpu/tolvane", "cpu_percent", "none"), limit=5.0, unit="%",
             no_peer=True),
        dict(label="Watch 1,000 counters on 10 agents every second, poll threads' CPU",
             ours=("watch_cpu/tolvane", "poll_percent"),
             peer=("watch_cpu/tolvane", "poll_percent", "none"), unit="%", no_peer=True),
        dict(label="Key press to the main list while 1,000 counters are watched, 99th percentile",
             ours=("key_latency_watch/polling", "time"),
             peer=("key_latency_watch/idle", "time", "no Watch window"), limit=50e6),
        dict(label="Watch memory per stored sample",
             ours=("watch_memory/tolvane", "bytes_per_sample"),
             peer=("watch_memory/tolvane", "bytes_per_sample", "none"), unit="B", no_peer=True),
        # The rings are laid out for the hour when a window opens: polling
        # itself should not grow the heap.
        dict(label="Watch heap growth while polling, per sample taken",
             ours=("watch_memory/tolvane", "heap_per_sample"),
             peer=("watch_memory/tolvane", "heap_per_sample", "none"), unit="B", no_peer=True),
    ]
    return rows


def goal_text(row):
    parts = []
    if "limit" in row:
        parts.append("< " + show(row["limit"], "time", row.get("unit")))
    if "ratio" in row:
        parts.append("≥ " + show_ratio(row["ratio"]))
    return "; ".join(parts) if parts else "reference"


def load(paths):
    """Every benchmark's entries by round: {name: {round: entry}}; the round
    of a program that times its own pairs is None."""
    runs, errors, context = {}, {}, None
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"report: cannot read {path}: {e}", file=sys.stderr)
            continue
        found = re.search(r"\.(\d+)\.json$", path)
        round_ = int(found.group(1)) if found else None
        if round_ == 0:
            continue  # the warm-up pair
        context = context or data.get("context")
        for b in data.get("benchmarks", []):
            name = "/".join(part for part in b.get("run_name", b["name"]).split("/")
                            if not re.fullmatch(r"(iterations|repeats):\d+|manual_time|real_time",
                                                part))
            if b.get("error_occurred"):
                errors[name] = b.get("error_message", "error")
                continue
            if b.get("aggregate_name", "median") != "median":
                continue
            runs.setdefault(name, {})[round_] = b
    return runs, errors, context


def metric(b, kind):
    """A figure of one entry, times in nanoseconds."""
    if b is None:
        return None
    if kind == "time":
        return b["real_time"] * UNITS[b.get("time_unit", "ns")]
    if kind == "per_item":
        rate = b.get("items_per_second")
        return 1e9 / rate if rate else None
    value = b.get(kind)
    return value * 1e9 if value is not None and kind.endswith("_s") else value


def median(values):
    values = sorted(values)
    n = len(values)
    if not n:
        return None
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def by_round(runs, names, kind):
    """{round: value}; with several names, the least of them in each round."""
    names = names if isinstance(names, list) else [names]
    out = {}
    for r in set().union(*(runs.get(n, {}).keys() for n in names)):
        values = [metric(runs.get(n, {}).get(r), kind) for n in names]
        if all(v is not None for v in values):
            out[r] = min(values)
    return out


def show(value, kind, unit=None):
    if value is None:
        return "—"
    if unit == "B":
        return f"{value:,.0f} B"
    if unit == "%":
        return f"{value:.2f} %"
    if unit == "count":
        return f"{value:.0f}"
    if unit == "ms":
        return f"{value:.3g} ms"
    for limit, scale, suffix in ((1e3, 1.0, "ns"), (1e6, 1e3, "µs"), (1e9, 1e6, "ms")):
        if value < limit:
            return f"{value / scale:.3g} {suffix}" if value / scale < 100 else \
                f"{value / scale:.0f} {suffix}"
    return f"{value / 1e9:.3g} s"


def show_ratio(ratio):
    if ratio is None:
        return "—"
    text = f"{ratio:.2f}" if ratio >= 1 else f"1/{1 / ratio:.2f}"
    return text.replace(".00", "")


def verdict(row, ours, ratio):
    """"yes" or "NO" for a row with a goal, "—" for a reference figure."""
    if ours is None:
        return "not measured"
    if "ratio" not in row and "limit" not in row:
        return "—"
    if "ratio" in row and ratio is None:
        return "not measured"
    met = ratio >= row["ratio"] if "ratio" in row else True
    met = met and ours < row.get("limit", float("inf"))
    return "yes" if met else "NO"


def table(runs, errors, partial=False):
    out = []
    for row in figures():
        ours_name, ours_kind = row["ours"]
        peer_names, peer_kind, peer_label = row["peer"]
        names = [ours_name] + (peer_names if isinstance(peer_names, list) else [peer_names])
        # A run of some programs only leaves out the rows of the others.
        if partial and not any(n in runs or n in errors for n in names):
            continue
        unit = row.get("unit")
        ours_by = by_round(runs, ours_name, ours_kind)
        peer_by = {} if row.get("no_peer") else by_round(runs, peer_names, peer_kind)
        ours, peer = median(ours_by.values()), median(peer_by.values())
        label = row["label"]
        note = ""
        if row.get("objects") and all(n in runs for n in names):
            counts = {e.get("objects") for n in names for e in runs[n].values()}
            if len(counts) != 1:
                note = "objects differ: " + ", ".join(f"{c:,.0f}" for c in sorted(counts))
                ours = peer = None
            else:
                label += f" ({counts.pop():,.0f} objects)"
        failed = next((errors[n] for n in names if n in errors), None)
        if failed:
            note = failed
            ours = peer = None
        ratio, spread = None, "—"
        pairs = [peer_by[r] / ours_by[r] for r in ours_by if r in peer_by and ours_by[r]]
        self_paired = runs.get(ours_name, {}).get(None, {})
        if ours is not None and peer is not None:
            if f"pair_ratio_{ours_kind}" in self_paired:
                # A program that times its own pairs gives their median and range.
                ratio = self_paired[f"pair_ratio_{ours_kind}"]
                low = self_paired[f"pair_ratio_{ours_kind}_min"]
                high = self_paired[f"pair_ratio_{ours_kind}_max"]
                count = self_paired.get("pairs")
            elif pairs:
                ratio, low, high, count = median(pairs), min(pairs), max(pairs), len(pairs)
            if ratio is not None:
                spread = f"{show_ratio(low)} to {show_ratio(high)}" + (
                    f" ({count:.0f})" if count else "")
        out.append([
            label,
            show(ours, ours_kind, unit),
            (show(peer, peer_kind, unit) + f" ({peer_label})") if peer is not None else "—",
            show_ratio(ratio),
            spread,
            goal_text(row),
            note or verdict(row, ours, ratio),
        ])
    return out


def main(argv):
    markdown = "--markdown" in argv
    partial = "--partial" in argv
    paths = [a for a in argv if a not in ("--markdown", "--partial")]
    runs, errors, context = load(paths)
    head = ["figure", "Tolvane", "peer", "ratio", "per pair (pairs)", "goal", "met?"]
    rows = table(runs, errors, partial)
    if markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "|".join("---" for _ in head) + "|")
        for r in rows:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
        line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
        print(line(head))
        print(line(["-" * w for w in widths]))
        for r in rows:
            print(line(r))
    print()
    print("ratio = the median over interleaved pairs of the peer's figure divided by Tolvane's "
          "(above 1: Tolvane is faster or smaller), one warm-up pair not counted; per pair: the "
          "least and greatest of those ratios; the figures: each side's median over the pairs.")
    if os.environ.get("TOLVANE_BENCH_LOAD"):
        print(f"Machine: {os.environ['TOLVANE_BENCH_LOAD']}.")
    if context:
        print(f"{context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz, "
              f"run {context.get('date')}")
    # A goal not measured (an error, a check that failed) is not met either.
    missed = sum(1 for r in rows if r[5] != "reference" and r[6] != "yes")
    if missed:
        print(f"{missed} goal(s) missed or not measured")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
