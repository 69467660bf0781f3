// Whole accepts and what they must give, with the values from the physics
// (1 V + 3 kV is 3001 V), not from the program: variables that keep their
// values, prefixes applied to the values, units that survive a number, long
// units that become unknown. One table, played through the formula dialog
// (AcceptCasesTest.cpp) and through `evalon-host calc` (tests/host/batch), the
// actions named as the batch mode names them.
//
// The recording: six samples at 1000 Hz, primary units, every factor 1.
#pragma once

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace resultcases {

struct Channel {
  const char* name;
  std::string unit;  // 1251
  std::vector<double> raw;
};

inline std::vector<Channel> Channels() {
  return {
      {"U1", "В"_w, {1, 2, 3, 4, 5, 6}},
      {"U2", "кВ"_w, {3, 1, 2, 4, 0.5, 1}},
      {"I1", "А"_w, {10, 20, 30, 40, 50, 60}},
      {"A2", "кА"_w, {1, 2, 1, 2, 1, 2}},
      {"W2", "В"_w, {1, 2, 4, 5, 8, 0}},  // zero at sample 5
      {"F", "Гц"_w, {50, 50, 50, 50, 50, 50}},
      {"ONE", "В"_w, {1, 1, 1, 1, 1, 1}},
      {"G", "Гкал"_w, {0.005, 0.004, 0.003, 0.002, 0.001, 0.005}},  // a unit no prefix stands before
      {"UB", "В"_w, {1000, 2000, 1000, 2000, 1000, 4000}},
      {"N", "", {5000, 4000, 3000, 2000, 1000, 5000}},  // no unit
  };
}

inline constexpr double kRate = 1000.0;

// One action of the user: "--expr", "--unit", "--on-error" with a value, or
// "--f9" alone. Texts are 1251; a line feed in an expression breaks the line.
// An accept with an empty unit box puts the derived unit there, which the
// next accept then takes as typed: a case empties the box where it means
// the derived unit again.
struct Action {
  std::string flag;
  std::string value;
};

// A created signal: its values and the unit the host is given.
struct Created {
  std::vector<double> values;
  std::string unit;
};

struct ResultCase {
  const char* title;
  std::vector<Action> actions;
  std::vector<Created> signals;       // in the order they are created
  std::vector<std::string> messages;  // the texts of the boxes shown, in order
};

inline Action Expr(const std::string& text) { return {"--expr", text}; }
inline Action Unit(const std::string& text) { return {"--unit", text}; }
inline Action OnError(const std::string& choice) { return {"--on-error", choice}; }
inline Action F9() { return {"--f9", ""}; }

inline std::string Repeated(const std::string& inner, const std::string& function, int depth) {
  std::string text = inner;
  for (int i = 0; i < depth; ++i) text = function + "(" + text + ")";
  return text;
}

inline std::string Product(const std::string& factor, int count) {
  std::string text = factor;
  for (int i = 1; i < count; ++i) text += "*" + factor;
  return text;
}

inline std::vector<ResultCase> Cases() {
  const std::vector<double> u1 = {1, 2, 3, 4, 5, 6};
  const std::vector<double> twiceU1 = {2, 4, 6, 8, 10, 12};
  return {
      // A variable's value never changes but by assigning it.
      {"a later operation does not change the variable",
       {Expr("X=U1+0\nX*2+X"), F9()},
       {{{3, 6, 9, 12, 15, 18}, "V"}},
       {}},
      {"the same expression accepted twice gives the same signal",
       {Expr("X=U1*1"), F9(), Expr("X*2"), Unit(""), F9(), Expr("X*2"), Unit(""), F9()},
       {{u1, "V"}, {twiceU1, "V"}, {twiceU1, "V"}},
       {}},
      {"a refused accept leaves the variable as it was",
       {Expr("X=U1*1"), F9(), OnError("report"), Expr("X/W2"), F9(), Expr("X+0"), F9()},
       {{u1, "V"}, {u1, "V"}},
       {"Деление на 0 на отсчёте 5"_w}},
      {"scaling a shown result leaves the variable as it was",
       {Expr("X=U1*1000"), F9(), Expr("X+1"), Unit(""), F9()},
       {{u1, "kV"}, {{1.001, 2.001, 3.001, 4.001, 5.001, 6.001}, "kV"}},
       {}},
      {"a refused accept assigns nothing",
       {OnError("report"), Expr("Y=U1*2\nY/W2"), F9(), Expr("Y"), F9()},
       {},
       {"Деление на 0 на отсчёте 5"_w, "Переменная Y не определена!"_w}},
      // A first letter is a prefix only before a unit symbol.
      {"a typed unit that begins like a prefix is taken whole",
       {Expr("F*1"), Unit("Гц"_w), F9(), Unit("Тл"_w), F9(), Expr("U1*1"), Unit("m"), F9()},
       {{{50, 50, 50, 50, 50, 50}, "Гц"_w}, {{50, 50, 50, 50, 50, 50}, "Тл"_w}, {u1, "m"}},
       {}},
      {"a typed micro divides by a millionth",
       {Expr("I1*1"), Unit("мкА"_w), F9()},
       {{{1e7, 2e7, 3e7, 4e7, 5e7, 6e7}, "мкА"_w}},
       {}},
      {"derived units keep a symbol's first letter",
       {Expr("ABS(F)"), F9(), Expr("SQR(F)"), Unit(""), F9(), F9()},
       // The second SQR(F) takes the scaled unit left in the box as typed.
       {{{50, 50, 50, 50, 50, 50}, "Гц"_w},
        {{2.5, 2.5, 2.5, 2.5, 2.5, 2.5}, "kГц*Гц"_w},
        {{2.5, 2.5, 2.5, 2.5, 2.5, 2.5}, "kГц*Гц"_w}},
       {}},
      // A prefix stripped from an operand's unit multiplies its values.
      {"volts plus kilovolts",
       {Expr("U1+U2"), F9()},
       {{{3.001, 1.002, 2.003, 4.004, 0.505, 1.006}, "kV"}},
       {}},
      {"kilovolts times amperes are kilowatts",
       {Expr("U2*I1"), F9()},
       {{{30, 20, 60, 160, 25, 60}, "kW"}},
       {}},
      {"kilovolts times kiloamperes are megawatts",
       {Expr("U2*A2"), F9()},
       {{{3, 2, 2, 8, 0.5, 2}, "MW"}},
       {}},
      // A number keeps the signal's unit.
      {"a number factor keeps the unit",
       {Expr("2*U1*I1"), F9(), Expr("U1*I1*2"), Unit(""), F9(), Expr("U1*2"), Unit(""), F9(),
        Expr("U2*2"), Unit(""), F9()},
       {{{20, 80, 180, 320, 500, 720}, "W"},
        {{20, 80, 180, 320, 500, 720}, "W"},
        {twiceU1, "V"},
        {{6, 2, 4, 8, 1, 2}, "kV"}},
       {}},
      // The scaled unit an accept leaves in the box, taken as typed by the
      // next accept, reads back as the scale it stands for.
      {"a unit no prefix stands before is scaled by a factor",
       {Expr("G*1"), F9(), F9()},
       {{{5, 4, 3, 2, 1, 5}, "1e-3*Гкал"_w}, {{5, 4, 3, 2, 1, 5}, "1e-3*Гкал"_w}},
       {}},
      {"a reciprocal unit is scaled by a factor",
       {Expr("2/UB"), F9(), F9()},
       {{{2, 1, 2, 1, 2, 0.5}, "1e-3*1/V"}, {{2, 1, 2, 1, 2, 0.5}, "1e-3*1/V"}},
       {}},
      {"a result without a unit keeps its factor",
       {Expr("N*1"), F9(), F9(), Expr("N*1e-6"), Unit(""), F9(), F9()},
       {{{5, 4, 3, 2, 1, 5}, "*1e3"},
        {{5, 4, 3, 2, 1, 5}, "*1e3"},
        {{5, 4, 3, 2, 1, 5}, "*1e-3"},
        {{5, 4, 3, 2, 1, 5}, "*1e-3"}},
       {}},
      {"a power without a prefix letter is a factor",
       {Expr("U1*1e16"), F9(), F9()},
       {{{10, 20, 30, 40, 50, 60}, "1e15*V"}, {{10, 20, 30, 40, 50, 60}, "1e15*V"}},
       {}},
      // A unit past the length limit is unknown; the values are computed.
      {"a runaway unit becomes unknown and a typed one stands",
       {Expr(Repeated("ONE", "SQR", 10)), F9(), Unit("В"_w), F9(), Unit(""), Expr(Product("ONE", 513)),
        F9()},
       {{{1, 1, 1, 1, 1, 1}, " "}, {{1, 1, 1, 1, 1, 1}, "В"_w}, {{1, 1, 1, 1, 1, 1}, " "}},
       {}},
  };
}

}  // namespace resultcases
