// End-to-end tests of `evalon-host calc`: the program run as a user runs it,
// its output lines, exit status and files checked.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Text1251.h"
#include "tests/host/batch/HostRunner.h"

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::Scratch;
using nlohmann::json;
using ::testing::HasSubstr;

// Four samples: U1*I1 is 10, 40, 90, 160 W (no decimal scaling).
constexpr const char* kSmallRecording = R"({"rate": 1000.0, "scale": 1, "signals": [
  {"short": "U1", "long": "Напряжение", "unit": "В", "raw": [1, 2, 3, 4]},
  {"short": "I1", "long": "Ток", "unit": "А", "raw": [10, 20, 30, 40]}]})";

// gtest builds a new fixture for each test, so dir_ starts empty every time. Within one test the
// runs share it as the host's home, so a later Calc sees the history in Evalon.ini that an earlier
// one left.
class BatchCalc : public ::testing::Test {
 protected:
  // Writes the same bytes on each call, so a test may call it for every run.
  std::string Recording() const { return dir_.Write("small.json", kSmallRecording); }
  // evalon-host calc RECORDING --home <scratch> ARGS...
  HostRun Calc(const std::string& recording, std::vector<std::string> args) const {
    // The caller's arguments come last, which lets a test give a second --home or further options
    // after the standard ones.
    std::vector<std::string> all = {"calc", recording, "--home", dir_.Str()};
    all.insert(all.end(), args.begin(), args.end());
    return RunHost(all);
  }
  // The bytes as stored: Windows-1251 text with CR LF line ends. Cyrillic text must go through
  // FromUtf8 before it is compared.
  std::string Ini() const { return hosttest::ReadFile(dir_.Path() / "Evalon.ini"); }

  Scratch dir_;
};

// The samples as the floats they are.
std::vector<float> Floats(const json& array) {
  std::vector<float> out;
  for (const json& v : array) out.push_back(v.get<float>());
  return out;
}

// get<double> throws on an element that is no number, which fails the test. Exact comparison is
// fine for results such as 3, 5, 7, 9, which a double holds exactly.
std::vector<double> Numbers(const json& array) {
  std::vector<double> out;
  for (const json& v : array) out.push_back(v.get<double>());
  return out;
}

TEST_F(BatchCalc, PowerFromTheComtradeSampleIsScaledToMegawattAndWritten) {
  const std::string output = dir_ / "power.json";
  const HostRun run = Calc(hosttest::SampleRecording(),
                           {"--expr", "P=U1*I1", "--name", "Мощность", "--json", "--values",
                            "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> signals = run.Events("signal");
  ASSERT_EQ(signals.size(), 1u) << run.out;
  const json& s = signals[0];
  EXPECT_EQ(s["short"], "ВС-1");
  EXPECT_EQ(s["long"], "Мощность");
  // The first unit belongs to primary values, the second to secondary ones; "-" marks the one that
  // does not apply. With --scale secondary the pair turns round.
  EXPECT_EQ(s["units"], json::array({"MW", "-"}));
  // 16777215 is 0xFFFFFF, white, the colour of a signal when no --color is given.
  EXPECT_EQ(s["color"], 16777215);
  EXPECT_EQ(s["position"], 0);
  EXPECT_EQ(s["count"], 200);
  EXPECT_TRUE(s["draw"].is_number_integer());

  // The written recording holds the two channels and the new signal, whose
  // values are U1*I1 in primary units, divided by 10^6.
  const json written = json::parse(hosttest::ReadFile(output));
  ASSERT_EQ(written["signals"].size(), 3u);
  // The recording's own channels come first and the new signal follows them, so the indexes 0, 1
  // and 2 are U1, I1 and the power.
  const json& u = written["signals"][0];
  const json& i = written["signals"][1];
  const json& p = written["signals"][2];
  EXPECT_EQ(p["long"], "Мощность");
  EXPECT_EQ(p["units"], json::array({"MW", "-"}));
  const std::vector<double> printed = Numbers(s["values"]);
  const std::vector<double> stored = Numbers(p["values"]);
  // Both sizes are asserted before the loop, which indexes the two vectors without a check.
  ASSERT_EQ(printed.size(), 200u);
  ASSERT_EQ(stored.size(), 200u);
  for (std::size_t k = 0; k < 200; ++k) {
    // raw times factors[1] is the primary value. For example, 100000 V times 500 A is 50000000 W,
    // and divided by 1e6 that is 50 MW.
    const double expected = u["raw"][k].get<double>() * u["factors"][1].get<double>() *
                            i["raw"][k].get<double>() * i["factors"][1].get<double>() / 1e6;
    EXPECT_NEAR(printed[k], expected, 1e-5) << "sample " << k;
    // The stored and the printed number may differ in their last decimal digits, so they are
    // compared as floats, within a few units in the last place.
    EXPECT_FLOAT_EQ(static_cast<float>(stored[k]), static_cast<float>(printed[k]));
  }
}

TEST_F(BatchCalc, ComtradeOutputCarriesTheNewChannel) {
  // The .cfg extension chooses COMTRADE output; the samples go to a .dat file of the same base
  // name.
  const std::string output = dir_ / "power.cfg";
  const HostRun run = Calc(hosttest::SampleRecording(),
                           {"--expr", "U1*I1", "--name", "Мощность", "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(hosttest::ReadFile(output), HasSubstr("Мощность"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "power.dat"));
  // Read back by the host itself: the new channel is there under its short
  // name (ВС1 once the module cleans it of the hyphen) with its long name,
  // and an expression can use it.
  EXPECT_THAT(hosttest::ReadFile(output), HasSubstr("3,ВС-1,,Мощность,MW,"));
  // The first accept names an existing signal in parentheses and gets a box; --f9 leaves the
  // dialog open, so the second expression still runs and gives the one signal.
  const HostRun again = Calc(output, {"--expr", "(ВС1)", "--f9", "--expr", "ВС1*0",
                                      "--ok", "--json"});
  // The box alone makes the status 1, although the later accept succeeds.
  EXPECT_EQ(again.status, 1) << again.err;
  ASSERT_EQ(again.Events("message").size(), 1u) << again.out;
  EXPECT_EQ(again.Events("message")[0]["text"],
            "Такой сигнал уже существует. Это \"Мощность\"");
  ASSERT_EQ(again.Events("signal").size(), 1u) << again.out;
  // The sample has 200 samples, so this count shows that the written .dat was read back in full.
  EXPECT_EQ(again.Events("signal")[0]["count"], 200);
}

TEST_F(BatchCalc, SignalFromJsonAsTextLine) {
  const HostRun run = Calc(Recording(), {"--expr", "U1*I1", "--values"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, which fixes the order of the fields, the quoting and the final
  // line feed. Without --name the long name is the expression, and with scale 1 the unit stays W.
  EXPECT_EQ(run.out,
            "signal short=\"ВС-1\" long=\"U1*I1\" units=\"W\",\"-\" color=16777215 position=0 "
            "draw=0 count=4 values=10,40,90,160\n");
}

// Uneven sampling: T holds the recorded times, DIF uses the frequency of the
// median interval, and the host says so once; the output keeps the times.
TEST_F(BatchCalc, AnUnevenlySampledRecordingOpensWithItsTimes) {
  // The intervals are 1, 1, 1.5 and 6.5 ms. With an even count the upper of the two middle ones is
  // taken, 1.5 ms, hence 1/0.0015 = 666.667 Hz in the message below; their mean, 1.25 ms, would
  // give 800 Hz.
  const std::string input = dir_.Write(
      "uneven.csv", "t [s],U1 [V]\r\n0,1\r\n0.001,2\r\n0.002,4\r\n0.0035,8\r\n0.01,16\r\n");
  const std::string output = dir_ / "out.cfg";
  const HostRun run =
      Calc(input, {"--expr", "T*1000", "--f9", "--expr", "DIF(U1)", "--ok", "--values", "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "evalon-host: " + input +
                ": неравномерная дискретизация: частота по медианному интервалу, 666.667 Гц\n");
  const std::vector<std::string> lines = run.Lines();
  // Two signals: --f9 accepts T*1000 and keeps the dialog open, --ok accepts DIF(U1) and closes
  // it.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_THAT(lines[0], HasSubstr("values=0,1,2,3.5,10"));
  EXPECT_THAT(hosttest::ReadFile(output), HasSubstr("\r\n0\r\n0,5\r\n"));  // nrates 0
  // Reading the output back shows that the uneven times survive the writing: 3.5 and 10 would be
  // lost if the samples were placed at a constant rate.
  const HostRun again = Calc(output, {"--expr", "T*1000", "--ok", "--values"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("values=0,1,2,3.5,10"));
}

TEST_F(BatchCalc, NumberResultIsAMessageAndNoSignal) {
  const HostRun run = Calc(Recording(), {"--expr", "2*PI", "--json"});
  // A number is a result and no error, so the box leaves the status at 0, unlike the boxes in
  // BatchCalcErrors.
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<json> lines = run.JsonLines();
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(lines[0]["event"], "message");
  // The number is shown with a decimal comma and 15 significant digits.
  EXPECT_EQ(lines[0]["text"], "Результат=6,28318530717959");
  EXPECT_NE(lines[0]["icon"], "stop");
}

struct ErrorCase {
  // Becomes part of the gtest name, so it may hold only ASCII letters, digits and underscores, and
  // must differ from case to case.
  std::string name;  // of the test case
  std::string expr;
  // The value for --on-error: "report" shows the box for a division by zero at a sample, "zero"
  // computes on with 0 there.
  std::string onError;
  std::string caption;
  std::string text;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ErrorCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.expr; }

// BatchCalc brings the scratch folder and Calc, WithParamInterface brings GetParam.
class BatchCalcErrors : public BatchCalc, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BatchCalcErrors, EachKindOfErrorBoxIsPrintedAndGivesStatusOne) {
  const ErrorCase& c = GetParam();
  SCOPED_TRACE(c.expr);
  const HostRun run = Calc(Recording(), {"--expr", c.expr, "--on-error", c.onError, "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(run.Events("signal").empty()) << run.out;
  const std::vector<json> boxes = run.Events("message");
  ASSERT_EQ(boxes.size(), 1u) << run.out;
  EXPECT_EQ(boxes[0]["caption"], c.caption);
  EXPECT_EQ(boxes[0]["text"], c.text);
  EXPECT_EQ(boxes[0]["icon"], "stop");
}

// The caption tells the kinds of error apart: kError heads the boxes about the expression itself,
// kProgramError those about a division that fails while computing.
const std::string kError = "Ошибка!";
const std::string kProgramError = "Ошибка программы \"evalon-host\"!";

// The two "zero" cases show what that choice does not cover: an existing signal and a division by
// the number 0 still give a box. In the last case U1 is 1 at its first sample, so U1-1 is 0 there
// and the text names sample 0.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BatchCalcErrors,
    ::testing::Values(
        ErrorCase{"Syntax", "U1*(", "report", kError, "Ошибка синтаксиса!"},
        ErrorCase{"MissingParenthesis", "(U1+1", "report", kError, "Должна быть \")\"!"},
        ErrorCase{"MalformedNumber", "1.2.3", "report", kError, "Ошибка в записи числа"},
        ErrorCase{"UnknownVariable", "ZZ+1", "report", kError, "Переменная ZZ не определена!"},
        ErrorCase{"OperatorNotProvided", "U1&I1", "report", kError, "Операция & пока не продусмотрена"},
        ErrorCase{"ExistingSignal", "(U1)", "zero", kError, "Такой сигнал уже существует. Это \"Напряжение\""},
        ErrorCase{"DivisionByNumberZero", "U1/0", "zero", kProgramError, "Деление на 0"},
        ErrorCase{"DivisionByZeroAtSample", "1/(U1-1)", "report", kProgramError, "Деление на 0 на отсчёте 0"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

TEST_F(BatchCalc, ErrorChoiceZeroComputesThroughADivisionByZero) {
  const HostRun run = Calc(Recording(), {"--expr", "1/(U1-1)", "--on-error", "zero",
                                         "--json", "--values"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> signals = run.Events("signal");
  ASSERT_EQ(signals.size(), 1u) << run.out;
  // U1-1 is 0, 1, 2, 3, so the quotients are 0 (the replaced sample), 1, 1/2 and 1/3. They are
  // compared as floats because 1/3 has no exact value and the host's result is a float.
  EXPECT_EQ(Floats(signals[0]["values"]), (std::vector<float>{0, 1, 0.5f, 1.0f / 3}));
}

TEST_F(BatchCalc, TwoLineExpressionByLineFeedOrBackslashN) {
  // The first string holds a real line feed, the second a backslash and the letter n; both must
  // give the same two lines.
  for (const std::string expr : {"X=U1*2\nX+1", "X=U1*2\\nX+1"}) {
    SCOPED_TRACE(expr);
    // A home of its own for each spelling, so that the Expr0 line checked below can only come from
    // this run. Calc would use dir_ for both, hence the direct call of RunHost.
    Scratch home;
    const HostRun run = RunHost({"calc", Recording(), "--home", home.Str(), "--expr", expr,
                                 "--dump", "--json", "--values"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> dumps = run.Events("dialog");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["expr"], "X=U1*2\r\nX+1");
    // The name made from the expression joins the lines with "; ", with a blank, while the history
    // entry checked below uses ";" alone.
    EXPECT_EQ(dumps[0]["name"], "X=U1*2; X+1");
    const std::vector<json> signals = run.Events("signal");
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0]["long"], "X=U1*2; X+1");
    // X is U1*2 = 2, 4, 6, 8, and the last line, X+1, gives the signal.
    EXPECT_EQ(Numbers(signals[0]["values"]), (std::vector<double>{3, 5, 7, 9}));
    // The history keeps both lines in one value, joined by ";".
    EXPECT_THAT(hosttest::ReadFile(home.Path() / "Evalon.ini"), HasSubstr("Expr0=X=U1*2;X+1\r\n"));
  }
}

TEST_F(BatchCalc, RecallAfterTwoAcceptsShowsNewestThenOlder) {
  // These are two processes, so the only way the later run can recall their values is through
  // Evalon.ini in the shared home.
  ASSERT_EQ(Calc(Recording(), {"--expr", "U1*2", "--name", "Двойное", "--pos", "3"}).status, 0);
  ASSERT_EQ(Calc(Recording(), {"--expr", "U1*3", "--unit", "кВ", "--color", "#FF0000"}).status, 0);
  // One entry for each of the two accepts.
  EXPECT_THAT(Ini(), HasSubstr("OldPrmStckDpt=2\r\n"));
  // The file is in Windows-1251, so the expected text is converted before the search.
  EXPECT_THAT(Ini(), HasSubstr(support::FromUtf8("Name0=Двойное\r\n")));

  // Each --recall steps one entry further back, and the dump after it shows what was filled in.
  // --cancel then keeps the run from accepting the recalled expression.
  const HostRun run =
      Calc(Recording(), {"--recall", "--dump", "--recall", "--dump", "--cancel", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = run.Events("dialog");
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  EXPECT_EQ(dumps[0]["expr"], "U1*3");
  EXPECT_EQ(dumps[0]["unit"], "кВ");
  // The red byte is the lowest one, so #FF0000 is 255 and not 16711680.
  EXPECT_EQ(dumps[0]["color"], 255);
  EXPECT_EQ(dumps[1]["expr"], "U1*2");
  EXPECT_EQ(dumps[1]["name"], "Двойное");
  EXPECT_EQ(dumps[1]["position"], 3);
  // The older accept gave no colour. White must come back here, so the red of the entry recalled
  // before it may not linger in the dialog.
  EXPECT_EQ(dumps[1]["color"], 16777215);
  EXPECT_TRUE(run.Events("signal").empty());
}

TEST_F(BatchCalc, SaveAndLoadAnExpressionFile) {
  const std::string file = dir_ / "выражение.ezx";
  // --cancel after --save ends the run without an accept: the file is written from the dialog's
  // text alone.
  const HostRun saved = Calc(Recording(), {"--expr", "X=U1\nX*2", "--save", file, "--cancel"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(hosttest::ReadFile(file), "X=U1\r\nX*2");

  // No --cancel here: the run ends with an accept of the loaded text, which gives the signal
  // checked below.
  const HostRun loaded = Calc(Recording(), {"--load", file, "--dump", "--json", "--values"});
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  const std::vector<json> dumps = loaded.Events("dialog");
  ASSERT_EQ(dumps.size(), 1u) << loaded.out;
  EXPECT_EQ(dumps[0]["expr"], "X=U1\r\nX*2");
  const std::vector<json> signals = loaded.Events("signal");
  ASSERT_EQ(signals.size(), 1u) << loaded.out;
  // X is U1 = 1, 2, 3, 4 and the second line doubles it.
  EXPECT_EQ(Numbers(signals[0]["values"]), (std::vector<double>{2, 4, 6, 8}));

  // A file with lone line feeds comes back with CR LF pairs.
  const std::string foreign = dir_.Write("foreign.ezx", "U1\nI1");
  const HostRun other = Calc(Recording(), {"--load", foreign, "--dump", "--cancel", "--json"});
  ASSERT_EQ(other.Events("dialog").size(), 1u) << other.out << other.err;
  EXPECT_EQ(other.Events("dialog")[0]["expr"], "U1\r\nI1");
}

TEST_F(BatchCalc, ActionsPlayInOrderAndReopenTheDialogAfterItCloses) {
  // Every option acts on the dialog as the ones before it left it, so the order of this list is
  // the test. The run has no accept of its own at the end, because the last --dump follows a
  // dialog opened after --cancel.
  const HostRun run = Calc(Recording(), {"--expr", "U1+", "--caret", "3", "--put-signal", "2",
                                         "--dump", "--f9", "--f9", "--ok", "--dump", "--cancel",
                                         "--put-function", "sin", "--dump", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = run.Events("dialog");
  ASSERT_EQ(dumps.size(), 3u) << run.out;
  EXPECT_EQ(dumps[0]["expr"], "U1+I1");
  // The caret counts from 0: it stood at 3, after "U1+", and the two characters of I1 move it to
  // 5.
  EXPECT_EQ(dumps[0]["caret"], 5);
  EXPECT_EQ(dumps[0]["open"], true);
  // --ok closed the dialog; the dump after it opened a new one.
  EXPECT_EQ(dumps[1]["expr"], "");
  // So did the function put after --cancel: the caret stands between "()".
  EXPECT_EQ(dumps[2]["expr"], "Sin()");
  // Position 4 is just after "Sin(".
  EXPECT_EQ(dumps[2]["caret"], 4);
  // F9 twice and the button: three signals, numbered on in the one process.
  std::vector<std::string> names;
  for (const json& s : run.Events("signal")) names.push_back(s["short"]);
  // The accept by --ok counts like the two by --f9, and closing the dialog does not start the
  // numbering again.
  EXPECT_EQ(names, (std::vector<std::string>{"ВС-1", "ВС-2", "ВС-3"}));
}

TEST_F(BatchCalc, PropertiesOfTheNewSignal) {
  struct Case {
    std::vector<std::string> args;
    std::string field;
    json expected;
  };
  // Colours are printed with red in the lowest byte, so #FF8000 becomes 0x0080FF, while a plain
  // decimal number is taken as it is. A position that is no number becomes 0 and does not fail the
  // run. The scale decides which of the two units is filled: secondary fills the second, quanta
  // neither.
  const std::vector<Case> cases = {
      {{"--color", "#FF8000"}, "color", 0x0080FF},
      {{"--color", "255"}, "color", 255},
      {{"--pos", "12"}, "position", 12},
      {{"--pos", "abc"}, "position", 0},
      {{"--unit", "кВт"}, "units", json::array({"кВт", "-"})},
      {{"--scale", "secondary"}, "units", json::array({"-", "W"})},
      {{"--scale", "quanta"}, "units", json::array({"-", "-"})},
  };
  for (const Case& c : cases) {
    // Joined only for the trace, so that a failure names the options of its case.
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = {"--expr", "U1*I1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--json");
    const HostRun run = Calc(Recording(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> signals = run.Events("signal");
    ASSERT_EQ(signals.size(), 1u) << run.out;
    EXPECT_EQ(signals[0][c.field], c.expected);
  }
}

TEST_F(BatchCalc, QuantaScaleDisablesTheUnitBox) {
  // --scale has to come before --unit: the actions play in order, and it is the quanta scale that
  // disables the box the next option wants to fill.
  const HostRun run = Calc(Recording(), {"--scale", "quanta", "--unit", "кВ", "--dump",
                                         "--cancel", "--json"});
  // A unit that cannot be entered is mentioned on standard error but does not change the status.
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("--unit"));
  const std::vector<json> dumps = run.Events("dialog");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["unit"], "Ед.");
  EXPECT_EQ(dumps[0]["unit_enabled"], false);
  EXPECT_EQ(dumps[0]["unit_caption"], "&Единицы измерения (кванты)");
}

TEST_F(BatchCalc, MessageLinesShowLineBreaksAsBackslashN) {
  // The existing-signal box quotes the long name, which may hold a line break.
  const std::string recording = dir_.Write(
      "names.json", R"({"signals": [{"short": "U1", "long": "Строка 1\nСтрока 2", "raw": [1]}]})");
  // Plain output keeps one line for each box, so the break inside the name is printed as a
  // backslash and n. The JSON run below carries the real line break once parsed.
  const HostRun text = Calc(recording, {"--expr", "(U1)"});
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out, "[Ошибка!] Такой сигнал уже существует. Это \"Строка 1\\nСтрока 2\"\n");
  const HostRun lines = Calc(recording, {"--expr", "(U1)", "--json"});
  ASSERT_EQ(lines.Events("message").size(), 1u) << lines.out;
  EXPECT_EQ(lines.Events("message")[0]["text"],
            "Такой сигнал уже существует. Это \"Строка 1\nСтрока 2\"");
}

TEST_F(BatchCalc, ExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // 0 covers a signal, a number and a cancelled dialog; 1 an error box; 2 an option that is
  // refused. In the fifth case the valid expression does not help: the unknown function still
  // gives 2.
  const std::vector<Case> cases = {
      {{"--expr", "U1*2"}, 0},
      {{"--expr", "2+2"}, 0},
      {{"--cancel"}, 0},
      {{"--expr", "U1*("}, 1},
      {{"--expr", "U1*2", "--put-function", "NoSuch"}, 2},
      {{"--put-signal", "9"}, 2},
      {{"--color", "#12345"}, 2},
      {{"--bogus"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Calc(Recording(), c.args).status, c.status);
  }
}

TEST_F(BatchCalc, BadArgumentsAreRefusedClearlyAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case is run with -o to this path added at the end, so a case that was not refused would
  // leave a file here.
  const std::string output = dir_ / "out.json";
  // The recording has two channels but the grid accepts rows 1 to 3, so 0 and 4 are the nearest
  // refused values on either side.
  const std::vector<Case> cases = {
      {{"--color", "red"}, "--color: \"red\" is no colour"},
      {{"--put-signal", "0"}, "row 0 is the header"},
      {{"--caret", "-1"}, "--caret"},
      {{"--on-error", "maybe"}, "--on-error"},
      {{"--scale", "kilo"}, "--scale"},
      {{"--expr", "中"}, "outside the Windows-1251 code page"},
      {{"--home", dir_ / "missing"}, "--home"},
      {{"--module", dir_ / "missing.so"}, "--module"},
      {{"-o", dir_ / "out.txt"}, "names no recording format"},
      {{"--unknown"}, "--unknown"},
      {{"--put-function", "Nope"}, "the function list has no item \"Nope\""},
      {{"--put-signal", "4"}, "row 4 is past the signal grid (rows 1 to 3)"},
  };
  for (const Case& c : cases) {
    // The trace shows the first argument, which is the option being refused in most rows and
    // "--expr" for the character outside the code page.
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> args = c.args;
    // For the row with out.txt this is a second -o; the first one must be refused all the same.
    args.insert(args.end(), {"-o", output});
    const HostRun run = Calc(Recording(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  // No recording at all.
  const HostRun none = RunHost({"calc"});
  EXPECT_EQ(none.status, 2);
  EXPECT_THAT(none.err, HasSubstr("recording"));
}

// "--name=" is the option with the empty value, never the option that takes
// the next argument.
TEST_F(BatchCalc, AnEmptyValueAfterTheEqualsSignIsTheValue) {
  const HostRun run =
      Calc(Recording(), {"--expr=U1", "--name=", "--dump", "--expr=", "--dump", "--cancel", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dialogs = run.Events("dialog");
  // If "--name=" took the next argument, it would swallow the first --dump and only one dialog
  // line would be left; "--expr=" would do the same to the second.
  ASSERT_EQ(dialogs.size(), 2u) << run.out;
  EXPECT_EQ(dialogs[0]["expr"], "U1");
  EXPECT_EQ(dialogs[0]["name"], "");
  EXPECT_EQ(dialogs[1]["expr"], "");
  // The equals sign does not make an unknown option acceptable.
  EXPECT_EQ(Calc(Recording(), {"--bogus="}).status, 2);
}

TEST_F(BatchCalc, AModuleThatDoesNotLoadEndsWithStatusTwo) {
  // The file exists but is no library, so the failure comes from loading it and not from a missing
  // path, which BadArgumentsAreRefusedClearlyAndNothingIsWritten covers.
  const std::string notAModule = dir_.Write("Fake.so", "not a shared object");
  const std::string output = dir_ / "out.json";
  const HostRun run = Calc(Recording(), {"--module", notAModule, "-o", output});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("Fake.so"));
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(BatchCalc, UnreadableRecordingsEndWithStatusTwoAndWriteNothing) {
  struct Case {
    std::string name;
    std::string bytes;  // empty: the file is not made
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing.json", "", "missing.json"},
      {"broken.json", "{\"signals\": [", "broken.json"},
      {"uneven.json",
       R"({"signals": [{"short": "A", "raw": [1, 2]}, {"short": "B", "raw": [1]}]})",
       "uneven.json"},
      {"notes.txt", "U1,I1\n1,2\n", "notes.txt"},
      {"lonely.cfg", "station,device,1999\n1,1A,0D\n1,U1,,,V,1,0,0,-1,1,1,1,P\n50\n1\n1000,2\n"
                     "01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\nASCII\n1\n",
       "lonely"},
      {"nanrate.cff", "--- file type: CFG ---\nstation,device,1999\n1,1A,0D\n"
                      "1,U1,,,V,1,0,0,-1,1,1,1,P\n50\n1\nnan,2\n01/01/2024,00:00:00.000000\n"
                      "01/01/2024,00:00:00.000000\nASCII\n1\n--- file type: DAT ASCII ---\n1,0,5\n",
       "nanrate.cff: line 7: the sampling rate \"nan\" is not a finite number"},
  };
  const std::string output = dir_ / "out.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty bytes field gives the path without writing, so the host meets a file that does not
    // exist.
    const std::string path = c.bytes.empty() ? dir_ / c.name : dir_.Write(c.name, c.bytes);
    const HostRun run = Calc(path, {"--expr", "U1*2", "-o", output});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("cannot read the recording"));
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  // Checked once after all the cases, which share this home: a recording that cannot be read stops
  // the run before settings are written.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "Evalon.ini"));
}

TEST_F(BatchCalc, SignalsAndBoxesArePrintedInTheOrderTheyHappen) {
  // The failing accept sits between two good ones, so the status must stay 1 although the last
  // accept succeeds.
  const HostRun run = Calc(Recording(), {"--expr", "U1*2", "--f9", "--expr", "ZZ", "--f9",
                                         "--expr", "I1*2", "--ok"});
  EXPECT_EQ(run.status, 1);
  // Lines keeps signals and boxes in one sequence; Events would pick them out by kind and lose the
  // order tested here.
  const std::vector<std::string> lines = run.Lines();
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_THAT(lines[0], HasSubstr("short=\"ВС-1\""));
  EXPECT_EQ(lines[1], "[Ошибка!] Переменная ZZ не определена!");
  // The failed accept used up no number: the next signal is ВС-2.
  EXPECT_THAT(lines[2], HasSubstr("short=\"ВС-2\""));
}

}  // namespace
