#!/usr/bin/python3
"""The polynomial coefficients of the block routines' kernels
(expr/VectorKernels.h): Chebyshev fits at 40 digits (mpmath.chebyfit) of the
part of each function that its leading terms leave, over the kernel's
reduced range, rounded to double. Prints each fit's largest error over the
range (with the coefficients as doubles), weighted as it enters the result,
in ulp of double, and the C++ lines.

    bench/kernel_fits.py        (Debian's python3-mpmath)
"""
from mpmath import mp, mpf, sin, cos, exp, sqrt, atanh, chebyfit, polyval, pi, log

mp.dps = 40


def fit(name, f, a, b, n, weight):
    c, _ = chebyfit(f, [a, b], n, error=True)
    doubles = [float(x) for x in c]  # highest degree first
    worst = max(abs(polyval([mpf(v) for v in doubles], x) - f(x)) * weight(x)
                for x in (a + (b - a) * i / 4000 for i in range(4001)))
    print(f"// {name}: {n} coefficients, within {mp.nstr(worst / mpf(2) ** -52, 2)} ulp")
    print(f"constexpr double k{name}[] = {{" + ", ".join(v.hex() for v in reversed(doubles)) + "};")


# The ranges a little wider than the reductions give, for the rounding of k.
quarter = (pi / 4 * mpf("1.0001")) ** 2
half_ln2 = log(2) / 2 * mpf("1.0001")
s_squared = (3 - 2 * sqrt(2)) ** 2 * mpf("1.0001")  # |s| <= (sqrt 2 - 1) / (sqrt 2 + 1)

# sin r = r + r z S(z), z = r^2: an error e of S is z e of the result (relative).
fit("Sin", lambda z: (sin(sqrt(z)) - sqrt(z)) / (sqrt(z) * z) if z > 0 else -mpf(1) / 6,
    mpf(0), quarter, 6, lambda z: z)
# cos r = 1 - z/2 + z^2 C(z).
fit("Cos", lambda z: (cos(sqrt(z)) - 1 + z / 2) / z ** 2 if z > 0 else mpf(1) / 24,
    mpf(0), quarter, 6, lambda z: z ** 2 / cos(sqrt(z)))
# e^r = 1 + r + r^2 E(r).
fit("Exp", lambda r: (exp(r) - 1 - r) / r ** 2 if r != 0 else mpf(1) / 2,
    -half_ln2, half_ln2, 10, lambda r: r ** 2 / exp(r))
# ln((1 + s) / (1 - s)) = 2s + s z L(z), z = s^2; against ln m >= 2|s|.
fit("Ln", lambda z: (2 * atanh(sqrt(z)) - 2 * sqrt(z)) / (sqrt(z) * z) if z > 0 else mpf(2) / 3,
    mpf(0), s_squared, 7, lambda z: z / 2)
