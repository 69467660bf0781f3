#!/usr/bin/python3
"""NumPy's and numexpr's side of the signal benchmarks: the five expressions
of bench/SignalBench.cpp computed from raw readings already in memory, with
double intermediates, the result stored as 32-bit floats.

NumPy runs each expression as NumPy code would be written for it, one array
operation after another; numexpr (one thread, as the module has) compiles
the expression and runs it blockwise, writing the floats straight into the
result (INT has no form in numexpr and is left out).

Prints one JSON object per line: {"name": ..., "samples": n,
"ns_per_sample": median, "runs": [...]}, the median of --repeat timed runs
after one untimed run. Needs Debian's python3-numpy and python3-numexpr (run
with /usr/bin/python3); without one of them, that side is skipped with a
{"skipped": "..."} line.

    bench/numpy_baseline.py [--sizes 100000,1000000,10000000] [--repeat 5]
"""
import argparse
import json
import statistics
import sys
import time

try:
    import numpy as np
except ImportError:
    print(json.dumps({"skipped": "numpy is not installed (Debian: python3-numpy)"}))
    sys.exit(0)
try:
    import numexpr as ne
    ne.set_num_threads(1)
except ImportError:
    ne = None

FACTOR = 0.01        # primary-unit factor of every benchmark signal
KV = FACTOR * 1000.0  # U1, U2, U3 are in kV: their values enter in V
FREQUENCY = 10000.0  # samples per second


def readings(n, seed):
    return np.random.default_rng(seed).integers(-2000, 2001, n).astype(np.float64)


def product(s):
    return ((s["U1"] * KV) * (s["I1"] * FACTOR)).astype(np.float32)


def magnitude(s):
    u1 = s["U1"] * KV
    u2 = s["U2"] * KV
    return np.sqrt(u1 * u1 + u2 * u2).astype(np.float32)


def linear(s):
    return ((s["U1"] * KV + s["U2"] * KV) * 2.0 - s["U3"] * KV / 4.0).astype(np.float32)


def abs_sin(s):
    return np.abs(np.sin(s["U1"] * KV)).astype(np.float32)


def integral(s):
    return (np.cumsum(s["U1"] * KV) / FREQUENCY).astype(np.float32)


# numexpr's forms of the same expressions (None: not expressible).
NUMEXPR = {
    "Product": "(U1 * K) * (I1 * F)",
    "Magnitude": "sqrt((U1 * K) * (U1 * K) + (U2 * K) * (U2 * K))",
    "Linear": "(U1 * K + U2 * K) * 2.0 - U3 * K / 4.0",
    "AbsSin": "abs(sin(U1 * K))",
    "Integral": None,
}

CASES = [
    ("Product", "U1*I1", product),
    ("Magnitude", "SQRT(SQR(U1)+SQR(U2))", magnitude),
    ("Linear", "(U1+U2)*2-U3/4", linear),
    ("AbsSin", "ABS(SIN(U1))", abs_sin),
    ("Integral", "INT(U1)", integral),
]


def median_ns(fn, n, repeat):
    fn()  # first touch of the arrays and of the code
    runs = []
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        runs.append((time.perf_counter() - start) * 1e9 / n)
    return statistics.median(runs), runs


def emit(name, n, median, runs):
    print(json.dumps({"name": name, "samples": n, "ns_per_sample": median,
                      "runs": [round(r, 4) for r in runs]}), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="100000,1000000,10000000")
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    if ne is None:
        print(json.dumps({"skipped": "numexpr is not installed (Debian: python3-numexpr)"}), flush=True)
    for n in (int(x) for x in args.sizes.split(",")):
        signals = {name: readings(n, seed) for seed, name in enumerate(["U1", "U2", "U3", "I1"], 1)}
        for name, expression, fn in CASES:
            median, runs = median_ns(lambda: fn(signals), n, args.repeat)
            emit(f"NumPy/{name}/{expression}/{n}", n, median, runs)
            form = NUMEXPR[name]
            if ne is None or form is None:
                continue
            out = np.empty(n, np.float32)
            env = dict(signals, F=FACTOR, K=KV)
            median, runs = median_ns(
                lambda: ne.evaluate(form, local_dict=env, out=out, casting="same_kind"), n, args.repeat)
            emit(f"numexpr/{name}/{expression}/{n}", n, median, runs)


if __name__ == "__main__":
    main()
