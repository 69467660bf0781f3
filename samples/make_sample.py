#!/usr/bin/env python3
"""Writes the bundled sample recording: a COMTRADE 1999 ASCII pair
(feeder.cfg, feeder.dat) of one voltage and one current of a 50 Hz feeder,
sampled at 1000 Hz for 0.2 s (ten periods). The current lags the voltage by
30 degrees, so the instantaneous power U1*I1 has a visible mean.

Run from anywhere: python3 samples/make_sample.py [OUTPUT_DIR]
"""
import math
import os
import sys

RATE = 1000
SAMPLES = 200
FREQUENCY = 50.0

# id, phase, circuit, unit, a (value = a*x), amplitude, phase shift (degrees),
# primary and secondary ratio values.
CHANNELS = [
    ("U1", "A", "Фидер 1", "В", 0.5, 10000.0, 0.0, 10000, 100),
    ("I1", "A", "Фидер 1", "А", 0.01, 300.0, -30.0, 300, 1),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    cfg = ["Подстанция Северная,Регистратор 1,1999",
           f"{len(CHANNELS)},{len(CHANNELS)}A,0D"]
    for n, (name, ph, ccbm, unit, a, _amp, _shift, primary, secondary) in enumerate(CHANNELS, 1):
        cfg.append(f"{n},{name},{ph},{ccbm},{unit},{a},0,0,-32767,32767,"
                   f"{primary},{secondary},P")
    cfg += [f"{FREQUENCY:g}", "1", f"{RATE},{SAMPLES}",
            "15/03/2024,10:20:30.000000", "15/03/2024,10:20:30.050000",
            "ASCII", "1"]
    rows = []
    for i in range(SAMPLES):
        t = i / RATE
        fields = [str(i + 1), str(round(t * 1e6))]
        for (_name, _ph, _ccbm, _unit, a, amp, shift, _p, _s) in CHANNELS:
            value = amp * math.sin(2 * math.pi * FREQUENCY * t + math.radians(shift))
            fields.append(str(round(value / a)))
        rows.append(",".join(fields))
    with open(os.path.join(out, "feeder.cfg"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(cfg) + "\n")
    with open(os.path.join(out, "feeder.dat"), "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
