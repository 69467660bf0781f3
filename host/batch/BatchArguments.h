// The command line of `evalon-host calc`: the recording, the host's options
// and the user's actions in the order they were given.
//
//   evalon-host calc RECORDING [--home DIR] [--scale quanta|primary|secondary]
//       [ACTION ...] [-o OUTPUT] [--json] [--values] [--module PATH]
//
// CLI11 validates every option (a colour that is no #RRGGBB or decimal value,
// a row below 1, a text with characters outside Windows-1251, an output
// whose extension names no recording format...) and throws its ParseError
// with a clear message; the actions are then read back in argv order from
// CLI11's parse order, so repeated options keep their places between the
// others. Texts of actions are converted to Windows-1251 here, paths stay as
// the file system spells them except the answers to the module's file
// dialogs, which the module takes in 1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace hostbatch {

enum class ActionKind {
  Expr, Name, Unit, Color, Pos, OnError, Recall, PutSignal, PutFunction,
  Caret, Save, Load, Dump, Ok, F9, Cancel,
};

struct Action {
  ActionKind kind = ActionKind::Ok;
  std::string option;       // as the user wrote it, for messages ("--expr")
  std::string text;         // 1251: expression (line feeds), name, unit, position text,
                            // function name, file path
  std::int64_t number = 0;  // colour, error choice (-1, 0, 1), row, caret
};

struct BatchOptions {
  std::string recording;                 // as given
  std::optional<std::string> home;       // absolute, as the file system spells it
  std::optional<int> scale;              // 0 quanta, 1 primary, 2 secondary
  std::vector<Action> actions;           // never empty: --ok is implied at the end
  std::string output;                    // empty: nothing is written
  std::string module;                    // empty: Evalon.so beside the program
  bool json = false;
  bool values = false;
};

// The `calc` subcommand on an application's command line.
class BatchCommandLine {
 public:
  explicit BatchCommandLine(CLI::App& app);

  // Whether the command line chose `calc`.
  bool Chosen() const;
  // The options after a successful parse.
  BatchOptions Options() const;

 private:
  std::optional<ActionKind> ActionOf(const CLI::Option* option) const;

  CLI::App* calc_ = nullptr;
  std::vector<std::pair<const CLI::Option*, ActionKind>> actionOptions_;
  std::string recording_, output_, module_, home_, scale_;
  bool json_ = false, values_ = false;
};

// Parses the program's arguments into `app` as CLI::App::parse does, except
// that an option given as "--name=" takes the empty value instead of the next
// argument. Throws CLI::ParseError.
void ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// "#RRGGBB" or a decimal stored value (red in the lowest byte) as the stored
// value; nullopt for anything else.
std::optional<std::uint32_t> ParseColour(const std::string& text);

// An expression as typed into the box: the two characters \n and every CR LF
// or lone CR become a line feed.
std::string ExpressionLines(const std::string& text);

}  // namespace hostbatch
