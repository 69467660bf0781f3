#!/usr/bin/python3
"""NumPy's side of the end-to-end benchmark: what `evalon-host calc IN.cfg
--expr U1*I1 -o OUT.cff` does, written as a NumPy user would write it for
the recordings bench/end_to_end.py makes (BINARY, 16-bit channels U1 and I1
with b = 0, primary units): read the .cfg and .dat, compute U1*I1 in double
from the readings times their factors (U1's kV in V), store it as 32-bit
floats, scale it to a power of 1000 as the accept does (kW), and write the
single-file COMTRADE the host writes, byte for byte.

    bench/e2e_numpy.py IN.cfg OUT.cff
"""
import sys

import numpy as np


def number_text(v):
    """The host's number text: small whole numbers as integers, otherwise
    the shortest form that reads back (as a float for a float32, as a double
    otherwise), fixed or scientific, fixed on a tie."""
    if -1e5 < v < 1e5 and v == int(v) and not (v == 0 and np.signbit(v)):
        return str(int(v))
    sci = np.format_float_scientific(v, unique=True, exp_digits=2).replace(".e", "e")
    fixed = np.format_float_positional(v, unique=True, trim="-")
    return fixed if len(fixed) <= len(sci) else sci


def scale_to_prefix(values, unit):
    """The accept's scaling, in place: by powers of 1000 until the largest
    magnitude lies within 1..1000, with the prefix letter before the unit."""
    m = max(abs(float(values.max())), abs(float(values.min())))
    factor, e = 1.0, 0
    if m != 0 and np.isfinite(m):
        while m > 1000:
            m, factor, e = m / 1000, factor / 1000, e + 3
        while m < 1:
            m, factor, e = m * 1000, factor * 1000, e - 3
    if e == 0:
        return unit
    values[:] = (values.astype(np.float64) * factor).astype(np.float32)
    letter = {-3: "m", 3: "k", 6: "M", 9: "G", 12: "T"}.get(e)
    return letter + unit if letter else f"1e{e}*{unit}"


def main():
    cfg_path, out_path = sys.argv[1], sys.argv[2]
    lines = open(cfg_path, encoding="utf-8", newline="").read().split("\r\n")
    station = lines[0].split(",")[:2]
    channels = [lines[2 + k].split(",") for k in range(2)]
    rate, n = lines[6].split(",")
    n = int(n)
    raw = np.fromfile(cfg_path[:-4] + ".dat", dtype=[("n", "<u4"), ("t", "<u4"), ("x", "<i2", 2)])
    x = raw["x"]
    a = [float(c[5]) for c in channels]
    # U1 is in kV: its values enter the product in V, which is then in W.
    kilo = 1000.0 if channels[0][4] in ("kV", "кВ") else 1.0
    product = ((x[:, 0] * (a[0] * kilo)) * (x[:, 1] * a[1])).astype(np.float32)
    unit = scale_to_prefix(product, "W")

    out = np.empty(n, dtype=[("n", "<u4"), ("t", "<u4"), ("x", "<f4", 3)])
    out["n"] = raw["n"]
    out["t"] = raw["t"]
    out["x"][:, 0] = x[:, 0]
    out["x"][:, 1] = x[:, 1]
    out["x"][:, 2] = product

    def analogue(k, name, circuit, unit, a_text, values):
        lo, hi = values.min(), values.max()  # floats stay floats
        return f"{k},{name},,{circuit},{unit},{a_text},0,0,{number_text(lo)},{number_text(hi)},1,1,P"

    cfg = [",".join(station) + ",2013", "3,3A,0D"]
    for k, c in enumerate(channels):
        cfg.append(analogue(k + 1, c[1], "", c[4], number_text(a[k]), x[:, k].astype(np.float64)))
    # The created signal: its short name, its long name where the circuit goes.
    cfg.append(analogue(3, "ВС-1", "U1*I1", unit, "1", product))
    cfg += [lines[4], "1", f"{rate},{n}", lines[7], lines[8], "FLOAT32", "1", "0,0", "0,0"]
    head = ["--- file type: CFG ---"] + cfg + ["--- file type: INF ---", "", "--- file type: HDR ---", "",
                                            f"--- file type: DAT FLOAT32: {out.nbytes} ---", ""]
    with open(out_path, "wb") as f:
        f.write("\r\n".join(head).encode("utf-8"))
        out.tofile(f)


if __name__ == "__main__":
    main()
