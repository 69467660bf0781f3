#!/usr/bin/python3
"""Turns the JSON output of the benchmark programs into the goal table.

    bench/summary.py OUTDIR

OUTDIR holds signals.json, dialog.json, recordings.json, plot.json (Google Benchmark's
--benchmark_out files) and numpy.jsonl (bench/numpy_baseline.py); missing
files are left out. Prints one table per group and a line per goal with its
measured ratio and whether it is met. Standard library only.
"""
import json
import os
import sys


def load(path):
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        try:
            data = json.load(f)
        except json.JSONDecodeError:
            print(f"({path}: incomplete, left out)")
            return {}
    return {b["name"]: b for b in data.get("benchmarks", []) if not b.get("error_occurred")}


def load_numpy(path):
    out = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                row = json.loads(line)
                if "name" in row:
                    out[row["name"]] = row["ns_per_sample"]
    return out


def ns(bench, name):
    b = bench.get(name)
    return b.get("ns/sample") if b else None


def fmt(x, digits=2):
    return "-" if x is None else f"{x:.{digits}f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


CASES = [("Product", "U1*I1"), ("Magnitude", "SQRT(SQR(U1)+SQR(U2))"),
         ("Linear", "(U1+U2)*2-U3/4"), ("AbsSin", "ABS(SIN(U1))"), ("Integral", "INT(U1)")]
SIZES = [100000, 1000000, 10000000]


def goal(text, value, limit, met):
    state = "-" if value is None else ("met" if met else "NOT MET")
    print(f"  {text:<58} {fmt(value, 3):>8}  (goal {limit})  {state}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    sig = load(os.path.join(out, "signals.json"))
    dlg = load(os.path.join(out, "dialog.json"))
    rec = load(os.path.join(out, "recordings.json"))
    plot = load(os.path.join(out, "plot.json"))
    npy = load_numpy(os.path.join(out, "numpy.jsonl"))

    print("Signal evaluator, ns per sample (Eval: as the dialog runs it; Base: hand-written)")
    print(f"  {'expression':<24}{'n':>9}{'Base':>8}{'Eval':>8}{'NoYield':>8}{'NoPump':>8}"
          f"{'NumPy':>8}{'Eval/Base':>10}{'NoPump/Base':>12}{'Eval/NumPy':>11}{'pump %':>8}")
    worst_base = worst_nopump = worst_numpy = worst_pump = worst_noyield = None
    for case, expr in CASES:
        for n in SIZES:
            suffix = f"{case}/{expr}/{n}/real_time"
            base, ev = ns(sig, "Base/" + suffix), ns(sig, "Eval/" + suffix)
            noyield, nopump = ns(sig, "EvalNoYield/" + suffix), ns(sig, "EvalNoPump/" + suffix)
            numpy = npy.get(f"NumPy/{case}/{expr}/{n}")
            pump = None if ev is None or nopump is None else max(0.0, (ev - nopump) / ev * 100)
            pump_noyield = None if noyield is None or nopump is None else max(0.0, (noyield - nopump) / noyield * 100)
            print(f"  {expr:<24}{n:>9}{fmt(base):>8}{fmt(ev):>8}{fmt(noyield):>8}{fmt(nopump):>8}"
                  f"{fmt(numpy):>8}{fmt(ratio(ev, base)):>10}{fmt(ratio(nopump, base)):>12}"
                  f"{fmt(ratio(ev, numpy)):>11}{fmt(pump, 1):>8}")
            if n == 10000000:
                pick = lambda old, new: new if old is None or (new is not None and new > old) else old
                worst_base = pick(worst_base, ratio(ev, base))
                worst_nopump = pick(worst_nopump, ratio(nopump, base))
                worst_numpy = pick(worst_numpy, ratio(ev, numpy))
                if case in ("Magnitude", "AbsSin", "Integral"):
                    worst_pump = pick(worst_pump, pump)
                    worst_noyield = pick(worst_noyield, pump_noyield)
    pumps = {k: v for k, v in sig.items() if k.startswith("PumpHeadless")}
    for name, b in sorted(pumps.items()):
        print(f"  {name:<40} {fmt(b.get('ns/call'), 1)} ns per call")

    print("\nDialog through the module (ms per iteration)")
    for name, b in dlg.items():
        extra = ", ".join(f"{k}={v:.6g}" for k, v in b.items()
                          if k in ("ns/sample", "held MB", "copies", "channels", "signals"))
        print(f"  {name:<68} {b['real_time']:>10.3f} {b['time_unit']}  {extra}")
    worst_accept = None
    for n in SIZES:
        for expr in ("U1*I1", "SQRT(SQR(U1)+SQR(U2))"):
            it = 5 if n >= 10000000 else 20 if n >= 1000000 else 100
            a = dlg.get(f"Accept/{expr}/{n}/iterations:{it}/real_time")
            e = dlg.get(f"EvalAlone/{expr}/{n}/iterations:{it}/real_time")
            if a and e:
                r = a["real_time"] / e["real_time"]
                print(f"  accept / evaluation alone, {expr} at {n}: {r:.3f}")
                if n >= 1000000:
                    worst_accept = r if worst_accept is None else max(worst_accept, r)

    print("\nRecordings (MB/s of file bytes)")
    rates = {}
    for name, b in rec.items():
        rate = b.get("bytes_per_second", 0) / 1e6
        rates[name.replace("/real_time", "")] = rate
        print(f"  {name:<30} {rate:>10.1f} MB/s")

    if plot:
        print("\nPlot (GUI host)")
        for name, b in plot.items():
            print(f"  {name:<44} {b['real_time']:>10.3f} {b['time_unit']}")

    print("\nGoals (ratios measured in this run; worst case at 1e7 samples)")
    goal("every expression: Eval / Base", worst_base, "<= 1.10", worst_base is not None and worst_base <= 1.10)
    goal("every expression without the pump: NoPump / Base", worst_nopump, "<= 1.10",
         worst_nopump is not None and worst_nopump <= 1.10)
    goal("ahead of NumPy: Eval / NumPy", worst_numpy, "< 1", worst_numpy is not None and worst_numpy < 1)
    goal("headless pump share of a pass, host's Sleep(0) (%)", worst_pump, "< 2", worst_pump is not None and worst_pump < 2)
    goal("headless pump share of a pass, Sleep(0) counted (%)", worst_noyield, "< 2",
         worst_noyield is not None and worst_noyield < 2)
    goal("whole accept / evaluation alone (1e6, 1e7)", worst_accept, "<= 1.3",
         worst_accept is not None and worst_accept <= 1.3)
    for fmt_name, limit in (("BINARY", 1000), ("ASCII", 200)):
        r = rates.get(f"Read/{fmt_name}")
        goal(f"COMTRADE {fmt_name} read, MB/s", r, f">= {limit}", r is not None and r >= limit)
        p = rates.get(f"Parse/{fmt_name}")
        goal(f"COMTRADE {fmt_name} parse in memory, MB/s", p, f">= {limit}", p is not None and p >= limit)
    redraw = plot.get("Plot/Redraw/100000000")
    ms = None if redraw is None else redraw["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[redraw["time_unit"]]
    goal("plot redraw of 1e8 samples, ms", ms, "< 16", ms is not None and ms < 16)
    mem = [b for k, b in dlg.items() if k.startswith("Memory/") and "/1/" in k]
    copies = max((b.get("copies", 0) for b in mem), default=None)
    goal("copies kept after 100 accepts, with the reclaim pass", copies, "< 2", copies is not None and copies < 2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
