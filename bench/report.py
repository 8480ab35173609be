#!/usr/bin/env python3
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
    metric, peer label), the least ratio that meets the goal, and an optional
    absolute limit on Tolvane's own figure."""
    rows = [
        dict(label="Encode a GetNextRequest", ours=("encode/tolvane", "time"),
             peer=("encode/netsnmp", "time", "net-snmp"), ratio=3.0, goal="≥ 3"),
    ]
    for name, text in REPLIES:
        rows.append(dict(label=f"Parse a GetResponse: {text}",
                         ours=(f"parse_{name}/tolvane", "time"),
                         peer=(f"parse_{name}/netsnmp", "time", "net-snmp"),
                         ratio=5.0, goal="≥ 5"))
    for name, text in REPLIES:
        rows.append(dict(label=f"Parse a GetResponse: {text}, against copying it",
                         ours=(f"parse_{name}/tolvane", "time"),
                         peer=(f"parse_{name}/copy", "time", "copy"),
                         ratio=1 / 20, goal="≥ 1/20"))
    rows += [
        dict(label="Walk through the engine, wall time", ours=("walk/tolvane", "time"),
             peer=("walk/snmpwalk", "time", "snmpwalk"), ratio=1.0, goal="≥ 1",
             objects=True),
        dict(label="Walk through the engine, client CPU", ours=("walk/tolvane", "cpu_s"),
             peer=("walk/snmpwalk", "cpu_s", "snmpwalk"), ratio=2.0, goal="≥ 2",
             objects=True),
        dict(label="Walk through the window, wall time", ours=("walk_window/tolvane", "time"),
             peer=("walk/snmpwalk", "time", "snmpwalk"), ratio=1.0, goal="≥ 1",
             objects=True),
        dict(label="Walk through the window, client CPU", ours=("walk_window/tolvane", "cpu_s"),
             peer=("walk/snmpwalk", "cpu_s", "snmpwalk"), ratio=2.0, goal="≥ 2",
             objects=True),
        dict(label="Walk through the window, rows shown as they come, wall time",
             ours=("stream_walk/tolvane", "time"),
             peer=("stream_walk/at_end", "time", "rows shown at the end"), ratio=1 / 1.1,
             goal="≥ 1/1.1", objects=True),
        dict(label="Rows from 100,000 bindings, per binding", ours=("rows/keyed", "per_item"),
             peer=("rows/scan", "per_item", "linear scan"), ratio=20.0, limit=1000.0,
             goal="< 1 µs; ≥ 20"),
        dict(label="OID lookups the builder makes, per binding", ours=("lookups/keyed", "per_item"),
             peer=("lookups/scan", "per_item", "linear scan"), ratio=20.0, goal="≥ 20"),
        dict(label="Model and view taking 100,000 rows, per row",
             ours=("model/tolvane", "per_item"),
             peer=("model/standarditem", "per_item", "QStandardItemModel"), limit=2000.0,
             goal="< 2 µs"),
        dict(label="Model memory per row", ours=("model/tolvane", "bytes_per_row"),
             peer=("model/standarditem", "bytes_per_row", "QStandardItemModel"), limit=400.0,
             goal="< 400 B", unit="B"),
        dict(label="Model memory per row, against bare rows",
             ours=("model/tolvane", "bytes_per_row"),
             peer=("model/vector", "bytes_per_row", "bare row list"), limit=400.0,
             goal="< 400 B", unit="B"),
    ]
    for name, text in EXPORTS:
        rows.append(dict(label=f"Export 100,000 rows to {text}",
                         ours=(f"export_{name}/tolvane", "time"),
                         peer=(f"export_{name}/write", "time", "plain write"),
                         ratio=0.5, goal="≥ 1/2"))
    rows += [
        dict(label="Start-up to the window shown, in-process", ours=("startup/tolvane", "time"),
             peer=("startup/bare", "time", "bare QMainWindow"), ratio=1 / 1.3,
             goal="≥ 1/1.3"),
        dict(label="Start-up to the window shown, new process",
             ours=("startup_process/tolvane", "time"),
             peer=("startup_process/bare", "time", "bare QMainWindow"), ratio=1 / 1.3,
             goal="≥ 1/1.3"),
        dict(label="Start-up to the window shown, new process, against a window with text",
             ours=("startup_process/tolvane", "time"),
             peer=("startup_process/label", "time", "QMainWindow + QLabel"), ratio=1 / 1.3,
             goal="≥ 1/1.3"),
    ]
    return rows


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
    return f"{ratio:.2f}" if ratio >= 1 else f"1/{1 / ratio:.2f}"


def table(medians, errors):
    out = []
    for row in figures():
        ours_name, ours_kind = row["ours"]
        peer_name, peer_kind, peer_label = row["peer"]
        unit = row.get("unit")
        ours = metric(medians, ours_name, ours_kind)
        peer = metric(medians, peer_name, peer_kind)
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
        met = None
        if ours is not None and (ratio is not None or "ratio" not in row):
            met = True
            if "ratio" in row:
                met = ratio >= row["ratio"]
            if "limit" in row:
                met = met and ours < row["limit"]
        out.append([
            label,
            show(ours, ours_kind, unit),
            (show(peer, peer_kind, unit) + f" ({peer_label})") if peer is not None else "—",
            show_ratio(ratio),
            row["goal"],
            note if note else ("not measured" if met is None else ("yes" if met else "NO")),
        ])
    return out


def main(argv):
    markdown = "--markdown" in argv
    paths = [a for a in argv if a != "--markdown"]
    medians, errors, context = load(paths)
    head = ["figure", "Tolvane", "peer", "ratio", "goal", "met?"]
    rows = table(medians, errors)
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
    missed = sum(1 for r in rows if r[5] == "NO")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
