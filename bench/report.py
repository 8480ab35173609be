#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the one table of scripts/bench from Google Benchmark's JSON output.

Each figure reads the median of the repetitions of a Tolvane benchmark and of
its peer, both measured in the same run. The ratio is always the peer's figure
divided by Tolvane's: above 1 Tolvane is faster (or smaller) by that factor.

    bench/report.py RESULT.json... [--markdown]
"""

import json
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
    for side, name in (("the engine, whole process", "walk"),
                       ("the open window", "walk_window")):
        for what, kind in (("wall time", "time"), ("client CPU", "cpu_s")):
            rows.append(dict(label=f"Walk through {side}, {what}",
                             ours=(f"{name}/tolvane", kind),
                             peer=("walk/snmpwalk", kind, "snmpwalk"), ratio=1.0,
                             objects=True))
    for what, kind in (("wall time", "time"), ("client CPU", "cpu_s")):
        rows.append(dict(label=f"Version 2c Walk through the engine, whole process, {what}",
                         ours=("walk2c/tolvane", kind),
                         peer=("walk2c/snmpbulkwalk", kind, "snmpbulkwalk"), ratio=1.0,
                         objects=True))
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
             ours=("walk_delayed/v2c", "time"),
             # Not the same objects: a version 1 Walk does not see the 64-bit
             # counters.
             peer=("walk_delayed/v1", "time", "version 1 Walk"), ratio=10.0),
        dict(label="Walk through the window, rows shown as they come, wall time",
             ours=("stream_walk/tolvane", "time"),
             peer=("stream_walk/at_end", "time", "rows shown at the end"), ratio=1 / 1.1,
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
        dict(label="Model memory per row, rows laid out", ours=("model/tolvane", "bytes_per_row"),
             peer=("model/standarditem", "bytes_per_row", "QStandardItemModel"), ratio=8.0,
             limit=200.0, unit="B"),
        dict(label="Model memory per row, against bare rows",
             ours=("model/tolvane", "bytes_per_row"),
             peer=("model/vector", "bytes_per_row", "bare row list"), unit="B"),
    ]
    for name, text in EXPORTS:
        rows.append(dict(label=f"Export 100,000 rows to {text}",
                         ours=(f"export_{name}/tolvane", "time"),
                         peer=(f"export_{name}/write", "time", "plain write"), ratio=0.5))
    rows += [
        dict(label="Start-up to the first paint, new process",
             ours=("startup_process/tolvane", "time"),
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
    medians, errors, context = {}, {}, None
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"report: cannot read {path}: {e}", file=sys.stderr)
            continue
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
            medians[name] = b
    return medians, errors, context


def metric(medians, name, kind):
    b = medians.get(name)
    if b is None:
        return None
    if kind == "time":
        return b["real_time"] * UNITS[b.get("time_unit", "ns")]
    if kind == "per_item":
        rate = b.get("items_per_second")
        return 1e9 / rate if rate else None
    return b.get(kind)


def show(value, kind, unit=None):
    if value is None:
        return "—"
    if unit == "B":
        return f"{value:,.0f} B"
    if unit == "%":
        return f"{value:.2f} %"
    if unit == "count":
        return f"{value:.0f}"
    if kind == "cpu_s":
        value *= 1e9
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


def table(medians, errors, partial=False):
    out = []
    for row in figures():
        ours_name, ours_kind = row["ours"]
        peer_name, peer_kind, peer_label = row["peer"]
        # A run of some programs only leaves out the rows of the others.
        if partial and not any(n in medians or n in errors for n in (ours_name, peer_name)):
            continue
        unit = row.get("unit")
        ours = metric(medians, ours_name, ours_kind)
        peer = None if row.get("no_peer") else metric(medians, peer_name, peer_kind)
        label = row["label"]
        note = ""
        if row.get("objects") and ours_name in medians and peer_name in medians:
            a = medians[ours_name].get("objects")
            b = medians[peer_name].get("objects")
            if a != b:
                note = f"objects differ: {a} against {b}"
                ours = peer = None
            else:
                label += f" ({a:,.0f} objects)"
        failed = errors.get(ours_name) or errors.get(peer_name)
        if failed:
            note = failed
            ours = peer = None
        ratio = peer / ours if ours and peer else None
        # A program that times its own pairs gives the median of the
        # per-pair ratios and their range: that is the figure.
        paired = medians.get(ours_name, {}).get(f"pair_ratio_{ours_kind}")
        if ratio is not None and paired is not None:
            ratio = paired
            low = medians[ours_name][f"pair_ratio_{ours_kind}_min"]
            high = medians[ours_name][f"pair_ratio_{ours_kind}_max"]
            label += f" (per pair {show_ratio(low)} to {show_ratio(high)})"
        out.append([
            label,
            show(ours, ours_kind, unit),
            (show(peer, peer_kind, unit) + f" ({peer_label})") if peer is not None else "—",
            show_ratio(ratio),
            goal_text(row),
            note or verdict(row, ours, ratio),
        ])
    return out


def main(argv):
    markdown = "--markdown" in argv
    partial = "--partial" in argv
    paths = [a for a in argv if a not in ("--markdown", "--partial")]
    medians, errors, context = load(paths)
    head = ["figure", "Tolvane", "peer", "ratio", "goal", "met?"]
    rows = table(medians, errors, partial)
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
    print("ratio = the peer's figure divided by Tolvane's (above 1: Tolvane is faster or "
          "smaller); each figure is the median of the repetitions.")
    if context:
        print(f"{context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz, "
              f"run {context.get('date')}")
    # A goal not measured (an error, a check that failed) is not met either.
    missed = sum(1 for r in rows if r[4] != "reference" and r[5] != "yes")
    if missed:
        print(f"{missed} goal(s) missed or not measured")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
