// Where a failed accept leaves the user, through `evalon-host calc` (the
// headless dialog here, the real Win32 dialog under Wine): one table of
// expressions with the box each one gives, the line it fails on and the
// text the expression box then has selected, in the cleaned text it shows.
// The message event carries the line and the columns; the dump the caret
// and the selection.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Text1251.h"
#include "tests/host/batch/HostRunner.h"

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::Scratch;
using nlohmann::json;

// Z0 is zero at its third sample.
constexpr const char* kRecording = R"({"rate": 1000.0, "scale": 1, "signals": [
  {"short": "U1", "long": "U1", "unit": "кВ", "raw": [1, 2, 3, 4]},
  {"short": "I1", "long": "I1", "unit": "А", "raw": [10, 20, 30, 40]},
  {"short": "Z0", "long": "Z0", "unit": "В", "raw": [1, 2, 0, 4]}]})";

struct PlaceCase {
  const char* typed;     // as the user types it (\n breaks the line)
  const char* text;      // the box's text
  int line;              // 1-based
  int column;            // 1-based, where the selection starts
  const char* selected;  // empty: a caret
};

const PlaceCase kCases[] = {
    // the evaluator's own errors: the piece the grammar stopped at
    {"X9*2", "Переменная X9 не определена!", 1, 1, "X9"},
    {"2*Ток+1", "Переменная ТОК не определена!", 1, 3, "Ток"},
    {"U1*2.5.3", "Ошибка в записи числа", 1, 4, "2.5.3"},
    {"U1+", "Ошибка синтаксиса!", 1, 4, ""},
    {"U1*(I1+)", "Ошибка синтаксиса!", 1, 8, ")"},
    {"U1&I1", "Операция & пока не продусмотрена", 1, 3, "&"},
    // positions in the cleaned text: blanks gone, the comma a point
    {"Y = 1,5 * Q", "Переменная Q не определена!", 1, 7, "Q"},
    // a later line, after the earlier ones were evaluated
    {"A=U1*2\nB=A+1\n(A+B", "Должна быть \")\"!", 3, 5, ""},
    {"A=U1*2\nB=A+1\nA+C", "Переменная C не определена!", 3, 3, "C"},
    // a program error: the line that failed, whole
    {"A=U1+0\nA/Z0", "Деление на 0 на отсчёте 2", 2, 1, "A/Z0"},
    {"SQRT(-U1)\nU1*2", "Недопустимый аргумент в функции Sqrt", 1, 1, "SQRT(-U1)"},
    // the line that named an existing signal, whole
    {"X=1\n(U1)", "Такой сигнал уже существует. Это \"U1\"", 2, 1, "(U1)"},
};

TEST(BatchErrorPlace, AFailedAcceptSelectsWhereTheErrorIs) {
  Scratch dir;
  const std::string recording = dir.Write("place.json", kRecording);
  std::vector<std::string> args = {"calc", recording, "--home", dir.Str(), "--on-error", "report"};
  for (const PlaceCase& c : kCases) args.insert(args.end(), {"--expr", c.typed, "--f9", "--dump"});
  args.insert(args.end(), {"--cancel", "--json"});
  const HostRun run = RunHost(args);
  ASSERT_EQ(run.status, 1) << run.err;

  const std::vector<json> messages = run.Events("message");
  const std::vector<json> dumps = run.Events("dialog");
  ASSERT_EQ(messages.size(), std::size(kCases)) << run.out;
  ASSERT_EQ(dumps.size(), std::size(kCases)) << run.out;
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const PlaceCase& c = kCases[k];
    SCOPED_TRACE(c.typed);
    // Columns and the caret count characters of the module's (1251) text.
    const int length = static_cast<int>(support::FromUtf8(c.selected).size());
    EXPECT_EQ(messages[k]["text"], c.text);
    EXPECT_EQ(messages[k]["line"], c.line) << messages[k].dump();
    EXPECT_EQ(messages[k]["columns"], json::array({c.column, c.column + length})) << messages[k].dump();
    // The dump: the caret and the selection, in the box's text.
    EXPECT_EQ(dumps[k]["selected"], c.selected);
    EXPECT_EQ(dumps[k]["sel_length"], length);
    const std::string expr = support::FromUtf8(dumps[k]["expr"].get<std::string>());
    std::size_t lineStart = 0;
    for (int line = 1; line < c.line; ++line) lineStart = expr.find("\r\n", lineStart) + 2;
    EXPECT_EQ(dumps[k]["caret"].get<std::size_t>(), lineStart + static_cast<std::size_t>(c.column - 1));
    EXPECT_TRUE(dumps[k]["open"].get<bool>());
  }
}

}  // namespace
