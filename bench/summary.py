#!/usr/bin/python3
"""Turns the results of one run of scripts/bench into tables and the goal
table.

    bench/summary.py OUTDIR [--markdown]

OUTDIR holds signals.json, dialog.json, recordings.json, plot.json (Google
Benchmark's --benchmark_out files, with repetitions: their medians are
used), signals-win32.json (the Windows build's signal benchmark under Wine,
in the same form), python.jsonl (bench/numpy_baseline.py) and e2e.jsonl
(bench/end_to_end.py); missing files are left out and their goals shown as
"-". Every ratio is taken within this one run, from medians. Each goal is
judged at every size it is measured at: "met", or "NOT MET". With
--markdown the goal table comes out as a Markdown table (for the README).
Standard library only.
"""
import json
import os
import sys

SIZES = [100000, 1000000, 10000000]
CASES = [("Product", "U1*I1"), ("Magnitude", "SQRT(SQR(U1)+SQR(U2))"),
         ("Linear", "(U1+U2)*2-U3/4"), ("AbsSin", "ABS(SIN(U1))"), ("Integral", "INT(U1)")]
# The functions with a block routine alone: measured on both builds, no NumPy side.
FUNCTIONS = [("Sin", "SIN(U1)"), ("Cos", "COS(U1)"), ("Exp", "EXP(I1)"), ("Ln", "LN(ABS(I1))")]


def load(path):
    """Google Benchmark JSON: run name -> the median row (or the only row)."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        try:
            data = json.load(f)
        except json.JSONDecodeError:
            print(f"({path}: incomplete, left out)")
            return {}
    rows, medians = {}, {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
        else:
            rows.setdefault(name, b)
    rows.update(medians)
    return rows


def load_lines(path):
    out = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("{"):
                    row = json.loads(line)
                    if "name" in row:
                        out[row["name"]] = row
    return out


def fmt(x, digits=2):
    return "-" if x is None else f"{x:.{digits}f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def ns(bench, name):
    b = bench.get(name)
    return b.get("ns/sample") if b else None


def ms(b):
    if b is None:
        return None
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]


def size_text(n):
    return f"1e{len(str(n)) - 1}" if str(n).strip("0") == "1" else str(n)


class Goals:
    """Goals by (goal, subject), each judged at the sizes it is measured at."""

    def __init__(self):
        self.rows = []  # (goal, subject, size text, value text, limit, state)

    def add(self, goal, where, value, limit, met, digits=3):
        state = "-" if value is None else ("met" if met(value) else "NOT MET")
        subject, _, size = where.rpartition(" ")
        if not size.startswith("1e"):
            subject, size = where, ""
        self.rows.append((goal, subject, size, fmt(value, digits), limit, state))

    def print(self, markdown):
        if markdown:
            self.print_markdown()
            return
        for goal, subject, size, value, limit, state in self.rows:
            print(f"  {goal:<50} {(subject + ' ' + size).strip():<28} {value:>9}  {limit:<8} {state}")
        unmet = sum(1 for r in self.rows if r[5] == "NOT MET")
        missing = sum(1 for r in self.rows if r[5] == "-")
        print(f"  {len(self.rows)} goals: {len(self.rows) - unmet - missing} met, {unmet} NOT MET, "
              f"{missing} not measured")

    def print_markdown(self):
        """One row per goal and subject, one column per size."""
        sizes = sorted({r[2] for r in self.rows if r[2]}, key=lambda t: int(t[2:]))
        table, order = {}, []
        for goal, subject, size, value, limit, state in self.rows:
            key = (goal, subject, limit)
            if key not in table:
                table[key] = {}
                order.append(key)
            table[key][size or "all"] = value if state == "-" else f"{value} {state}"
        print("| goal | | limit | " + " | ".join(sizes) + " | other |")
        print("|---|---|---|" + "---|" * (len(sizes) + 1))
        for key in order:
            cells = [table[key].get(size, "") for size in sizes] + [table[key].get("all", "")]
            print(f"| {key[0]} | {key[1]} | {key[2]} | " + " | ".join(cells) + " |")


def signal_tables(sig, py, goals):
    print("Signal evaluator, ns per sample (medians)")
    print("  Eval: as the dialog runs it; Eval16: a host with only the 16 functions;"
          " Base: the fair hand-written loop over the 16")
    print(f"  {'expression':<24}{'n':>6}{'Base':>8}{'Eval16':>8}{'Eval':>8}{'NoPump':>8}{'NumPy':>8}"
          f"{'numexpr':>9}{'Eval16/Base':>12}{'Eval/NumPy':>11}{'Eval/ne':>9}")
    for n in SIZES:
        for case, expr in CASES + FUNCTIONS:
            suffix = f"{case}/{expr}/{n}/real_time"
            base, ev = ns(sig, "Base/" + suffix), ns(sig, "Eval/" + suffix)
            ev16 = ns(sig, "Eval16/" + suffix)
            nopump = ns(sig, "EvalNoPump/" + suffix)
            numpy = py.get(f"NumPy/{case}/{expr}/{n}", {}).get("ns_per_sample")
            nexpr = py.get(f"numexpr/{case}/{expr}/{n}", {}).get("ns_per_sample")
            print(f"  {expr:<24}{size_text(n):>6}{fmt(base):>8}{fmt(ev16):>8}{fmt(ev):>8}{fmt(nopump):>8}"
                  f"{fmt(numpy):>8}{fmt(nexpr):>9}{fmt(ratio(ev16, base)):>12}"
                  f"{fmt(ratio(ev, numpy)):>11}{fmt(ratio(ev, nexpr)):>9}")
    routines = {k: v for k, v in sig.items() if k.startswith("BlockRoutine/")}
    if routines:
        print("  block routines alone, ns per value: " +
              ", ".join(f"{k[len('BlockRoutine/'):]} {fmt(v.get('ns/sample'))}" for k, v in routines.items()))
    for name, b in sorted(sig.items()):
        if name.startswith("PumpHeadless"):
            print(f"  {name:<40} {fmt(b.get('ns/call'), 1)} ns per call")

    for case, expr in CASES:
        for n in SIZES:
            suffix = f"{case}/{expr}/{n}/real_time"
            ev = ns(sig, "Eval/" + suffix)
            numpy = py.get(f"NumPy/{case}/{expr}/{n}", {}).get("ns_per_sample")
            goals.add("evaluation / NumPy float64", f"{expr} {size_text(n)}", ratio(ev, numpy), "<= 1.0",
                      lambda v: v <= 1.0)
    for case, expr in CASES:
        if case == "Integral":
            continue  # numexpr has no running sum
        for n in SIZES:
            suffix = f"{case}/{expr}/{n}/real_time"
            ev = ns(sig, "Eval/" + suffix)
            nexpr = py.get(f"numexpr/{case}/{expr}/{n}", {}).get("ns_per_sample")
            goals.add("evaluation / numexpr, one thread", f"{expr} {size_text(n)}", ratio(ev, nexpr),
                      "<= 1.0", lambda v: v <= 1.0)
    for case, expr in CASES:
        for n in SIZES:
            suffix = f"{case}/{expr}/{n}/real_time"
            ev16 = ns(sig, "Eval16/" + suffix) or ns(sig, "Eval/" + suffix)
            goals.add("16 functions only: evaluation / fair loop", f"{expr} {size_text(n)}",
                      ratio(ev16, ns(sig, "Base/" + suffix)), "<= 1.10", lambda v: v <= 1.10)
    for case, expr in CASES:
        if case not in ("Magnitude", "AbsSin", "Integral"):
            continue  # the functions pump; the arithmetic does not
        for n in SIZES:
            suffix = f"{case}/{expr}/{n}/real_time"
            ev, nopump = ns(sig, "Eval/" + suffix), ns(sig, "EvalNoPump/" + suffix)
            share = None if ev is None or nopump is None else max(0.0, (ev - nopump) / ev * 100)
            goals.add("pump's share of a pass, headless (%)", f"{expr} {size_text(n)}", share, "< 2",
                      lambda v: v < 2, 1)


def windows_tables(sig, win, goals):
    """The Windows build under Wine beside the Linux x86-64 one, same expressions and sizes."""
    if not win:
        return
    print("\nWindows DLL (i686, under Wine) against the Linux x86-64 module, ns per sample (medians)")
    print("  Eval: with the block read; Eval16: a host with only the 16 functions")
    print(f"  {'expression':<24}{'n':>6}{'Linux':>8}{'Windows':>9}{'W/L':>7}{'Linux16':>9}{'Win16':>8}{'W/L':>7}"
          f"{'WinBase16':>10}")
    for n in SIZES:
        for case, expr in CASES + FUNCTIONS:
            suffix = f"{case}/{expr}/{n}/real_time"
            lin, wev = ns(sig, "Eval/" + suffix), ns(win, "Eval/" + suffix)
            lin16, w16 = ns(sig, "Eval16/" + suffix), ns(win, "Eval16/" + suffix)
            print(f"  {expr:<24}{size_text(n):>6}{fmt(lin):>8}{fmt(wev):>9}{fmt(ratio(wev, lin)):>7}"
                  f"{fmt(lin16):>9}{fmt(w16):>8}{fmt(ratio(w16, lin16)):>7}{fmt(ns(win, 'Base/' + suffix)):>10}")
    routines = {k: v for k, v in win.items() if k.startswith("BlockRoutine/")}
    if routines:
        print("  Windows block routines alone, ns per value: " +
              ", ".join(f"{k[len('BlockRoutine/'):]} {fmt(v.get('ns/sample'))}" for k, v in routines.items()))
    for prefix, what in (("Eval/", "with the block read"), ("Eval16/", "16 functions only")):
        for case, expr in CASES + FUNCTIONS:
            for n in SIZES:
                suffix = f"{case}/{expr}/{n}/real_time"
                goals.add(f"Windows (Wine) / Linux x86-64, {what}", f"{expr} {size_text(n)}",
                          ratio(ns(win, prefix + suffix), ns(sig, prefix + suffix)), "<= 1.25",
                          lambda v: v <= 1.25)


def dialog_tables(dlg, goals):
    if not dlg:
        return
    print("\nDialog through the module (medians)")
    for name, b in dlg.items():
        extra = ", ".join(f"{k}={v:.6g}" for k, v in b.items()
                          if k in ("ns/sample", "held MB", "copies", "channels", "signals", "peak MB",
                                   "peak items"))
        print(f"  {name:<68} {b['real_time']:>10.3f} {b['time_unit']}  {extra}")
    for expr in ("U1*I1", "SQRT(SQR(U1)+SQR(U2))"):
        for n in SIZES:
            it = 5 if n >= 10000000 else 20 if n >= 1000000 else 100
            a = dlg.get(f"Accept/{expr}/{n}/iterations:{it}/real_time")
            e = dlg.get(f"EvalAlone/{expr}/{n}/iterations:{it}/real_time")
            goals.add("whole accept / evaluation alone", f"{expr} {size_text(n)}",
                      ratio(ms(a), ms(e)), "<= 1.3", lambda v: v <= 1.3)
    for name, b in dlg.items():
        if name.startswith("AcceptPeak/"):
            goals.add("accept's peak, in items of the signal's length", name.split("/")[1][:24] + " " +
                      size_text(int(name.split("/")[2])), b.get("peak items"), "<= 4", lambda v: v <= 4, 2)
    mem = [b for k, b in dlg.items() if k.startswith("Memory/") and "/1/" in k]
    copies = max((b.get("copies", 0) for b in mem), default=None)
    goals.add("copies kept after 100 accepts, with the reclaim pass", "at 1e6 and 1e7 samples", copies, "< 2",
              lambda v: v < 2, 2)


def recording_tables(rec, goals):
    if not rec:
        return
    print("\nRecordings (MB/s of file bytes, medians)")
    rates = {}
    for name, b in rec.items():
        rate = b.get("bytes_per_second", 0) / 1e6
        key = name.replace("/real_time", "")
        rates[key] = rate
        extra = ", ".join(f"{k}={v:.4g}" for k, v in b.items() if k in ("bytes/sample", "MB"))
        print(f"  {key:<36} {rate:>10.1f} MB/s  {extra}")
    for memory in ("fresh", "touched"):
        for fmt_name, limit in (("BINARY", 1000), ("ASCII", 200)):
            r = rates.get(f"Read/{fmt_name}/{memory}")
            goals.add(f"COMTRADE {fmt_name} read, MB/s", f"{memory} memory", r, f">= {limit}",
                      lambda v, limit=limit: v >= limit, 0)
    for name, b in rec.items():
        if name.startswith("StoreMemory/"):
            width = b.get("reading bytes")
            goals.add("host's store, fresh bytes per sample", name.split("/")[1],
                      b.get("bytes/sample"), f"<= {width:g} + 4" if width else "-",
                      lambda v, w=width: w is not None and v <= w + 4, 2)


def end_to_end(e2e, goals):
    if not e2e:
        return
    print("\nEnd to end: evalon-host calc IN --expr U1*I1 -o OUT.cff against the NumPy script (medians)")
    for name, row in e2e.items():
        print(f"  {name:<32} {row['wall_s']:>8.3f} s  peak {row['peak_bytes'] / 2**20:>8.1f} MiB"
              f"  {row['bytes_per_sample']:>6.1f} B/sample  minor faults {row['minor_faults']:>9.0f}"
              f"  same bytes: {row['same_bytes']}")
    sizes = sorted({r["samples"] for r in e2e.values()})
    for n in sizes:
        ev, npy = e2e.get(f"EndToEnd/evalon/{n}"), e2e.get(f"EndToEnd/numpy/{n}")
        if ev and npy:
            goals.add("end to end: outputs the same, byte for byte", size_text(n), 1.0 if ev["same_bytes"] else 0.0,
                      "1", lambda v: v == 1.0, 0)
            goals.add("end to end: wall time / NumPy script's", size_text(n), ratio(ev["wall_s"], npy["wall_s"]),
                      "<= 1.0", lambda v: v <= 1.0)
            goals.add("end to end: peak memory, bytes per sample", size_text(n), ev["bytes_per_sample"],
                      "<= 30", lambda v: v <= 30, 1)
    small, large = e2e.get("EndToEnd/evalon/10000000"), e2e.get("EndToEnd/evalon/100000000")
    if small and large:
        goals.add("end to end: 1e8 wall time / 1e7 wall time", "", ratio(large["wall_s"], small["wall_s"]),
                  "<= 11", lambda v: v <= 11, 2)


def plot_table(plot, goals):
    if not plot:
        return
    print("\nPlot (GUI host, medians)")
    for name, b in plot.items():
        print(f"  {name:<44} {b['real_time']:>10.3f} {b['time_unit']}")
    goals.add("plot redraw of 1e8 samples, ms", "", ms(plot.get("Plot/Redraw/100000000")), "< 16",
              lambda v: v < 16, 1)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__)
        return 2
    out = args[0]
    markdown = "--markdown" in sys.argv
    goals = Goals()
    signals = load(os.path.join(out, "signals.json"))
    signal_tables(signals, load_lines(os.path.join(out, "python.jsonl")), goals)
    windows_tables(signals, load(os.path.join(out, "signals-win32.json")), goals)
    dialog_tables(load(os.path.join(out, "dialog.json")), goals)
    recording_tables(load(os.path.join(out, "recordings.json")), goals)
    end_to_end(load_lines(os.path.join(out, "e2e.jsonl")), goals)
    plot_table(load(os.path.join(out, "plot.json")), goals)
    print("\nGoals (ratios within this run, medians of at least 5 runs each)")
    goals.print(markdown)
    return 0


if __name__ == "__main__":
    sys.exit(main())
