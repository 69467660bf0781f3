#!/usr/bin/python3
"""NumPy's side of the signal benchmarks: the five expressions of
bench/SignalBench.cpp computed from raw readings already in memory, with
double intermediates, the result stored as 32-bit floats.

Prints one JSON object per line: {"name": ..., "samples": n, "ns_per_sample": t},
the best of several repeats. Needs Debian's python3-numpy (run with
/usr/bin/python3); without it, prints {"skipped": "..."} and exits 0.

    bench/numpy_baseline.py [--sizes 100000,1000000,10000000] [--repeat 5]
"""
import argparse
import json
import sys
import time

try:
    import numpy as np
except ImportError:
    print(json.dumps({"skipped": "numpy is not installed (Debian: python3-numpy)"}))
    sys.exit(0)

FACTOR = 0.01        # primary-unit factor of every benchmark signal
FREQUENCY = 10000.0  # samples per second


def readings(n, seed):
    return np.random.default_rng(seed).integers(-2000, 2001, n).astype(np.float64)


def product(s):
    return ((s["U1"] * FACTOR) * (s["I1"] * FACTOR)).astype(np.float32)


def magnitude(s):
    u1 = s["U1"] * FACTOR
    u2 = s["U2"] * FACTOR
    return np.sqrt(u1 * u1 + u2 * u2).astype(np.float32)


def linear(s):
    return ((s["U1"] * FACTOR + s["U2"] * FACTOR) * 2.0 - s["U3"] * FACTOR / 4.0).astype(np.float32)


def abs_sin(s):
    return np.abs(np.sin(s["U1"] * FACTOR)).astype(np.float32)


def integral(s):
    return (np.cumsum(s["U1"] * FACTOR) / FREQUENCY).astype(np.float32)


CASES = [
    ("Product", "U1*I1", product),
    ("Magnitude", "SQRT(SQR(U1)+SQR(U2))", magnitude),
    ("Linear", "(U1+U2)*2-U3/4", linear),
    ("AbsSin", "ABS(SIN(U1))", abs_sin),
    ("Integral", "INT(U1)", integral),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="100000,1000000,10000000")
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    for n in (int(x) for x in args.sizes.split(",")):
        signals = {name: readings(n, seed) for seed, name in enumerate(["U1", "U2", "U3", "I1"], 1)}
        for name, expression, fn in CASES:
            best = float("inf")
            for _ in range(args.repeat):
                start = time.perf_counter()
                fn(signals)
                best = min(best, time.perf_counter() - start)
            print(json.dumps({"name": f"NumPy/{name}/{expression}/{n}", "samples": n,
                              "ns_per_sample": best * 1e9 / n}), flush=True)


if __name__ == "__main__":
    main()
