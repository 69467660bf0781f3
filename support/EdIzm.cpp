#include "support/EdIzm.h"

#include <algorithm>
#include <map>
#include <vector>

#include "support/Strings.h"
#include "support/Text1251.h"
#include "support/UnitSymbols.h"

namespace support {

namespace {

// A list of symbols; an empty entry is a cancelled one (a factor is never
// empty, so the two cannot be confused).
using Entries = std::vector<std::string>;

struct Fraction {
  Entries numerator;
  Entries denominator;
};

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return support::CompareText(a, b) < 0;
}

// Appends in text order, or (sorted) keeps the list ordered ignoring case,
// a new entry going after the ones equal to it.
void AddEntry(Entries& list, const std::string& symbol, bool sorted) {
  if (!sorted) {
    list.push_back(symbol);
    return;
  }
  list.insert(std::upper_bound(list.begin(), list.end(), symbol, LessIgnoringCase), symbol);
}

// The entries of one factor: into `same` the list its operator names, into
// `other` the opposite list (for the ratios Ohm and Sym). What a factor is
// comes from the table of known symbols; any other factor is plain.
void AddFactor(const std::string& factor, Entries& same, Entries& other, bool sorted) {
  const UnitSymbol* known = FindUnitSymbol(factor);
  switch (known != nullptr ? known->meaning : UnitMeaning::Plain) {
    case UnitMeaning::Volt:
      AddEntry(same, "V", sorted);
      break;
    case UnitMeaning::Ampere:
      AddEntry(same, "A", sorted);
      break;
    case UnitMeaning::Watt:
      AddEntry(same, "V", sorted);
      AddEntry(same, "A", sorted);
      break;
    case UnitMeaning::Ohm:
      AddEntry(same, "V", sorted);
      AddEntry(other, "A", sorted);
      break;
    case UnitMeaning::Siemens:
      AddEntry(same, "A", sorted);
      AddEntry(other, "V", sorted);
      break;
    case UnitMeaning::Plain:
      AddEntry(same, factor, sorted);
      break;
  }
}

// t starts with an operator and each operator applies to the run of
// characters up to the next one; empty runs are skipped.
Fraction Split(const std::string& t, bool sorted) {
  Fraction f;
  char op = t.front();
  std::string factor;
  auto flush = [&] {
    if (factor.empty()) return;
    if (op == '*') AddFactor(factor, f.numerator, f.denominator, sorted);
    else AddFactor(factor, f.denominator, f.numerator, sorted);
    factor.clear();
  };
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '*' || t[i] == '/') {
      flush();
      op = t[i];
    } else {
      factor += t[i];
    }
  }
  flush();
  return f;
}

// The first non-cancelled entry equal to symbol, ignoring case.
std::string* FindFirst(Entries& list, std::string_view symbol) {
  for (auto& e : list)
    if (!e.empty() && support::SameText(e, symbol)) return &e;
  return nullptr;
}

void Cancel(Fraction& f) {
  for (auto& n : f.numerator) {
    if (n.empty()) continue;
    if (std::string* d = FindFirst(f.denominator, n)) {
      n.clear();
      d->clear();
    }
  }
}

// Keeps half of every group of equal entries; false when a group is odd.
bool HalveGroups(Entries& list) {
  std::map<std::string, int> seen;  // upper-cased symbol -> entries met
  for (const auto& e : list)
    if (!e.empty()) ++seen[support::UpperCase(e)];
  for (const auto& [symbol, count] : seen)
    if (count % 2 != 0) return false;
  for (auto& [symbol, count] : seen) count = 0;
  for (auto& e : list) {
    if (e.empty()) continue;
    if (seen[support::UpperCase(e)]++ % 2 != 0) e.clear();
  }
  return true;
}

// Each `from` entry in order meets the first `partner` entry of `partners`;
// the entry becomes `result` and the partner is cancelled.
void Combine(Entries& list, const std::string& from, Entries& partners, const std::string& partner,
             const std::string& result) {
  for (auto& e : list) {
    if (e != from) continue;
    if (std::string* p = FindFirst(partners, partner)) {
      e = result;
      p->clear();
    }
  }
}

void Reduce(Fraction& f) {
  Combine(f.numerator, "V", f.numerator, "A", "W");
  Combine(f.denominator, "V", f.denominator, "A", "W");
  Combine(f.numerator, "V", f.denominator, "A", "Ohm");
  Combine(f.numerator, "A", f.denominator, "V", "Sym");
}

std::string Join(const Fraction& f) {
  std::string t;
  for (const auto& e : f.numerator)
    if (!e.empty()) t += "*" + e;
  for (const auto& e : f.denominator)
    if (!e.empty()) t += "/" + e;
  return t;
}

// Exchanges "*" and "/" after dropping one trailing "*".
std::string Reciprocal(std::string t) {
  if (!t.empty() && t.back() == '*') t.pop_back();
  for (char& c : t) {
    if (c == '*') c = '/';
    else if (c == '/') c = '*';
  }
  return t;
}

// A clean text: no leading "*", "1" before a leading "/", no trailing "*".
std::string Clean(std::string t) {
  if (t.empty()) return t;
  if (t.front() == '*') t.erase(0, 1);
  else if (t.front() == '/') t.insert(0, "1");
  if (!t.empty() && t.back() == '*') t.pop_back();
  return t;
}

// The signed factors of a reduced text ('*V', '/A'), sorted ignoring case.
std::vector<std::string> SignedFactors(std::string_view reduced) {
  const std::string t = NormalizeEdIzm(reduced) + "*";
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '*' || t[i] == '/') {
      pieces.push_back(t.substr(start, i - start));
      start = i;
    }
  }
  pieces.push_back(t.substr(start));
  std::sort(pieces.begin(), pieces.end(), LessIgnoringCase);
  return pieces;
}

}  // namespace

std::string DeleteBlanks(std::string_view text) {
  std::string out(text);
  std::erase_if(out, [](char c) { return c == ' ' || c == '\t'; });
  return out;
}

std::string NormalizeEdIzm(std::string_view edIzm) {
  std::string t = Trim(edIzm);
  if (!t.empty() && t.front() != '*' && t.front() != '/') t.insert(0, "*");
  return t;
}

std::string EdIzmAlgebra(std::string_view edIzm, int mode) {
  std::string t = DeleteBlanks(edIzm) + "*";
  ReplaceAll(t, "**", "*");
  ReplaceAll(t, "//", "/");
  t = NormalizeEdIzm(t);
  if (t.size() > 2) {
    if (mode == 2) return Reciprocal(t);
    const bool root = mode == 1;
    Fraction f = Split(t, root);
    Cancel(f);
    if (root && !(HalveGroups(f.numerator) && HalveGroups(f.denominator))) return {};
    Reduce(f);
    t = Join(f);
  }
  return mode == 1 || mode == 2 ? t : Clean(t);
}

bool EdIzmEquivalent(std::string_view a, std::string_view b) {
  const std::string ra = Trim(EdIzmAlgebra(a, 0));
  const std::string rb = Trim(EdIzmAlgebra(b, 0));
  if (support::SameText(ra, rb)) return true;
  if (ra.empty() || rb.empty()) return false;
  const auto pa = SignedFactors(ra);
  const auto pb = SignedFactors(rb);
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end(),
                    [](const std::string& x, const std::string& y) { return support::SameText(x, y); });
}

}  // namespace support
