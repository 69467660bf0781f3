// Double-double arithmetic: a value held as the unevaluated sum hi + lo of
// two doubles (|lo| at most half an ulp of hi), about 106 bits.
//
// Built from IEEE double operations alone, each rounded to nearest, so the
// results are the same bits on every target whose double arithmetic is
// SSE2's (not x87's extended registers). The exact products split their
// factors (Dekker) instead of relying on a fused multiply-add; every file
// that includes this header is compiled with -ffp-contract=off, so that the
// compiler does not fuse a product and a sum into one rounding either.
// Nothing here fails; overflow and NaN propagate as in double.
#pragma once

namespace expr::dd {

struct Double2 {
  double hi;
  double lo;
};

// a + b exactly, for any a and b.
inline Double2 TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// a + b exactly, when |a| >= |b| (or a is zero).
inline Double2 FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (barring overflow and underflow), by splitting each factor
// into halves of 26 bits whose products are exact.
inline Double2 TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplitter * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  const double p = a * b;
  const double err = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, err};
}

inline Double2 Add(Double2 a, Double2 b) {
  Double2 s = TwoSum(a.hi, b.hi);
  const Double2 t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = FastTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return FastTwoSum(s.hi, s.lo);
}

inline Double2 Add(Double2 a, double b) {
  Double2 s = TwoSum(a.hi, b);
  s.lo += a.lo;
  return FastTwoSum(s.hi, s.lo);
}

inline Double2 Negate(Double2 a) { return {-a.hi, -a.lo}; }

inline Double2 Multiply(Double2 a, Double2 b) {
  Double2 p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

inline Double2 Multiply(Double2 a, double b) {
  Double2 p = TwoProduct(a.hi, b);
  p.lo += a.lo * b;
  return FastTwoSum(p.hi, p.lo);
}

// a / b: a first quotient, corrected twice by the exact remainder.
inline Double2 Divide(Double2 a, Double2 b) {
  const double q1 = a.hi / b.hi;
  Double2 r = Add(a, Negate(Multiply(b, q1)));
  const double q2 = r.hi / b.hi;
  r = Add(r, Negate(Multiply(b, q2)));
  const double q3 = r.hi / b.hi;
  return Add(FastTwoSum(q1, q2), q3);
}

// The square root of a >= 0 (zero for zero): one Newton step from the
// double root, with the exact square of that root.
inline Double2 SquareRoot(Double2 a) {
  if (a.hi <= 0.0) return {0.0, 0.0};
  const double s = __builtin_sqrt(a.hi);
  const Double2 square = TwoProduct(s, s);
  const Double2 rest = Add(a, Negate(square));
  return FastTwoSum(s, rest.hi / (2.0 * s));
}

}  // namespace expr::dd
