#!/usr/bin/python3
"""End to end: `evalon-host calc IN.cfg --expr U1*I1 -o OUT.cff` against
bench/e2e_numpy.py on the same BINARY COMTRADE recording (two 16-bit
channels, U1 in kV and I1 in A, at 10 kHz), each run as a program of its
own, alternately, after one untimed run of each (which also puts the input
in the page cache). The two outputs are compared byte for byte.

Each run is started by GNU time (/usr/bin/time), which reports its peak
resident memory: a program started straight from this script (by vfork and
exec) would carry this script's own peak, hundreds of megabytes after it
made the recording, into its maximum resident size.

Prints one JSON object per line and program: {"name": "EndToEnd/<side>/n",
"samples": n, "wall_s": median, "peak_bytes": median of the peak resident
memory, "bytes_per_sample", "minor_faults": median, "runs": [...],
"same_bytes": bool}. Medians of --repeat runs.

    bench/end_to_end.py --host build-bench/bin/evalon-host [--sizes 10000000,100000000]
        [--repeat 5] [--dir DIR] [--cpu N]
"""
import argparse
import filecmp
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
except ImportError:
    print(json.dumps({"skipped": "numpy is not installed (Debian: python3-numpy)"}))
    sys.exit(0)

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 10000


def make_recording(base, n):
    """BINARY COMTRADE 1999: U1 and I1, readings within +-2000, factor 0.01."""
    rng = np.random.default_rng(1)
    chunk = 10_000_000
    with open(base + ".dat", "wb") as f:
        for start in range(0, n, chunk):
            m = min(chunk, n - start)
            rec = np.empty(m, dtype=[("n", "<u4"), ("t", "<u4"), ("x", "<i2", 2)])
            i = np.arange(start, start + m, dtype=np.int64)
            rec["n"] = (i + 1).astype(np.uint32)
            # Microseconds; past 32 bits the field holds its largest value.
            rec["t"] = np.minimum(np.round(i * 1e6 / RATE), 0xFFFFFFFF).astype(np.uint32)
            rec["x"] = rng.integers(-2000, 2001, (m, 2)).astype(np.int16)
            rec.tofile(f)
    cfg = ["Station,Recorder,1999", "2,2A,0D",
           "1,U1,,,kV,0.01,0,0,-2000,2000,1,1,P", "2,I1,,,A,0.01,0,0,-2000,2000,1,1,P",
           "50", "1", f"{RATE},{n}", "01/01/2020,00:00:00.000000", "01/01/2020,00:00:00.000000",
           "BINARY", "1", ""]
    with open(base + ".cfg", "w", newline="", encoding="utf-8") as f:
        f.write("\r\n".join(cfg))


GNU_TIME = "/usr/bin/time"


def run(command, cpu):
    """Wall seconds, peak resident bytes and minor page faults of one run."""
    with tempfile.NamedTemporaryFile(mode="r", prefix="evalon-e2e-time-") as report:
        timed = [GNU_TIME, "-f", "%M %R", "-o", report.name] + command
        if cpu is not None and shutil.which("taskset"):
            timed = ["taskset", "-c", str(cpu)] + timed
        start = time.perf_counter()
        status = subprocess.call(timed, stdout=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        if status != 0:
            raise SystemExit(f"{' '.join(command)} failed ({status})")
        kib, faults = (int(v) for v in report.read().split()[-2:])
    return wall, kib * 1024, faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True, help="the evalon-host program")
    parser.add_argument("--sizes", default="10000000,100000000")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--dir", help="where the recordings go (default: a temporary folder)")
    parser.add_argument("--cpu", type=int, help="pin every run to this processor")
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        raise SystemExit(f"{GNU_TIME} is needed (Debian: time)")
    work = args.dir or tempfile.mkdtemp(prefix="evalon-e2e-")
    os.makedirs(work, exist_ok=True)
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    try:
        for n in (int(s) for s in args.sizes.split(",")):
            base = os.path.join(work, f"rec{n}")
            make_recording(base, n)
            out_e, out_p = base + "-evalon.cff", base + "-numpy.cff"
            sides = {
                "evalon": [args.host, "calc", base + ".cfg", "--home", home, "--expr", "U1*I1", "-o", out_e],
                "numpy": ["/usr/bin/python3", os.path.join(HERE, "e2e_numpy.py"), base + ".cfg", out_p],
            }
            for command in sides.values():
                run(command, args.cpu)
            same = filecmp.cmp(out_e, out_p, shallow=False)
            runs = {side: [] for side in sides}
            for _ in range(args.repeat):
                for side, command in sides.items():
                    runs[side].append(run(command, args.cpu))
            for side, rows in runs.items():
                wall = statistics.median(r[0] for r in rows)
                peak = statistics.median(r[1] for r in rows)
                print(json.dumps({"name": f"EndToEnd/{side}/{n}", "samples": n, "wall_s": wall,
                                  "peak_bytes": peak, "bytes_per_sample": peak / n,
                                  "minor_faults": statistics.median(r[2] for r in rows),
                                  "runs": [round(r[0], 3) for r in rows], "same_bytes": same}),
                      flush=True)
            for path in (out_e, out_p, base + ".dat", base + ".cfg"):
                os.remove(path)
    finally:
        if not args.dir:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
