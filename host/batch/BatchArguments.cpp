// The command line of `evalon-host calc`, with CLI11.
#include "host/batch/BatchArguments.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "host/recordings/RecordingFiles.h"
#include "host/session/HostOptions.h"
#include "support/LineBreaks.h"
#include "support/Strings.h"
#include "support/Text1251.h"

namespace hostbatch {
namespace {

// Validators return an empty text when the value is good, else the reason.
std::string In1251(const std::string& value) {
  bool ok = true;
  static_cast<void>(support::FromUtf8(value, &ok));
  return ok ? std::string()
            : "\"" + value + "\" has characters outside the Windows-1251 code page, "
                             "which the dialog cannot hold";
}

std::string ColourCheck(const std::string& value) {
  return ParseColour(value) ? std::string()
                            : "\"" + value + "\" is no colour: give #RRGGBB or the stored "
                                             "decimal value 0 to 16777215 (red in the lowest byte)";
}

std::optional<std::int64_t> ReadInteger(const std::string& value) {
  std::int64_t n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (ec != std::errc() || ptr != end || value.empty()) return std::nullopt;
  return n;
}

CLI::Validator IntegerFrom(std::int64_t minimum, const std::string& what) {
  return CLI::Validator(
      [minimum, what](std::string& value) -> std::string {
        const auto n = ReadInteger(value);
        if (!n || *n < minimum || *n > 2147483647)
          return "\"" + value + "\" is no " + what;
        return {};
      },
      "");
}

// A validator that adds nothing to the option's type name in the help.
CLI::Validator Quiet(CLI::Validator validator) { return validator.description(""); }

std::string OutputCheck(const std::string& value) {
  return recordings::FormatOfPath(value)
             ? std::string()
             : "\"" + value + "\" names no recording format: use .cfg or .cff (COMTRADE), "
                              ".json or .csv";
}

const std::map<std::string, int, std::less<>> kErrorChoices = {
    {"report", 0}, {"zero", 1}, {"none", -1}};

std::string To1251(const std::string& utf8) { return support::FromUtf8(utf8); }

}  // namespace

std::optional<std::uint32_t> ParseColour(const std::string& text) {
  if (!text.empty() && text.front() == '#') {
    if (text.size() != 7) return std::nullopt;
    std::uint32_t rgb = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + 1, end, rgb, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    // #RRGGBB reads red first; the stored value has red in the lowest byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  }
  const auto n = ReadInteger(text);
  if (!n || *n < 0 || *n > 0xFFFFFF) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

std::string ExpressionLines(const std::string& text) {
  // A break typed as the two characters \n never meets a real one: the
  // breaks go first, then each \n, from left to right.
  std::string lines = support::ReplaceLineBreaks(text, "\n");
  support::ReplaceAll(lines, "\\n", "\n");
  return lines;
}

void ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
  // CLI11 takes "--name=" as the option without a value, which then takes
  // the next argument: split it into the option and an empty argument.
  std::vector<std::string> args;
  for (int i = argc - 1; i >= 1; --i) {  // CLI11 wants them last first
    const std::string_view arg = argv[i];
    if (arg.starts_with("--") && arg.size() > 3 && arg.find('=') == arg.size() - 1) {
      args.emplace_back();
      args.emplace_back(arg.substr(0, arg.size() - 1));
    } else {
      args.emplace_back(arg);
    }
  }
  app.parse(args);
}

BatchCommandLine::BatchCommandLine(CLI::App& app) {
  calc_ = app.add_subcommand(
      "calc",
      "Runs the module on RECORDING without windows and plays the user's part in the "
      "formula dialog from the ACTIONs, in the order given.");
  calc_->add_option("recording", recording_, "The recording (.cfg/.dat/.cff, .json, .csv)")
      ->required()
      ->type_name("RECORDING");
  calc_->add_option("--home", home_,
                    "Where the host is installed: the settings and help files (default: "
                    "the program's directory)")
      ->check(Quiet(CLI::ExistingDirectory))
      ->type_name("DIR");
  calc_->add_option("--scale", scale_, "The value scale shown (default: the recording's)")
      ->check(Quiet(CLI::IsMember(
          std::vector<std::string>(hostsession::kValueScaleNames.begin(), hostsession::kValueScaleNames.end()))))
      ->type_name("quanta|primary|secondary");
  calc_->add_option("-o,--output", output_, "Writes the recording with the created signals "
                                            "(format by extension)")
      ->check(CLI::Validator(OutputCheck, ""))
      ->type_name("OUTPUT");
  calc_->add_flag("--json", json_, "One JSON object per line instead of text lines");
  calc_->add_flag("--values", values_, "Prints the samples of each created signal");
  calc_->add_option("--module", module_, "The module to load (default: Evalon.so beside "
                                         "the program)")
      ->check(Quiet(CLI::ExistingFile))
      ->type_name("PATH");

  const CLI::Validator text1251(In1251, "");
  auto valued = [&](const char* name, ActionKind kind, const char* typeName,
                    const char* help) -> CLI::Option* {
    CLI::Option* option = calc_->add_option(name)->description(help);
    option->type_name(typeName)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    actionOptions_.emplace_back(option, kind);
    return option;
  };
  auto flag = [&](const char* name, ActionKind kind, const char* help) {
    CLI::Option* option = calc_->add_flag(name)->description(help);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    actionOptions_.emplace_back(option, kind);
  };

  valued("--expr", ActionKind::Expr, "TEXT",
         "Replaces the expression; a line feed or the two characters \\n break the line")
      ->check(text1251);
  valued("--name", ActionKind::Name, "TEXT", "Types the long name")->check(text1251);
  valued("--unit", ActionKind::Unit, "TEXT", "Types the unit")->check(text1251);
  valued("--color", ActionKind::Color, "COLOUR",
         "Picks the colour in the colour dialog: #RRGGBB or the stored decimal value")
      ->check(CLI::Validator(ColourCheck, ""));
  valued("--pos", ActionKind::Pos, "N", "Types N into the position box, as text")
      ->check(text1251);
  valued("--on-error", ActionKind::OnError, "report|zero|none",
         "The error choice: report, use 0, or none selected")
      ->check(Quiet(CLI::IsMember({"report", "zero", "none"})));
  flag("--recall", ActionKind::Recall, "Clicks the recall button (the last expressions)");
  valued("--put-signal", ActionKind::PutSignal, "ROW",
         "Selects row ROW of the signal grid (1 is the first signal) and double-clicks it")
      ->check(IntegerFrom(1, "row of the signal grid (row 1 is the first signal, row 0 is the header)"));
  valued("--put-function", ActionKind::PutFunction, "NAME",
         "Selects the function NAME in the function list and double-clicks it")
      ->check(text1251);
  valued("--caret", ActionKind::Caret, "N",
         "Puts the caret after the first N characters of the expression")
      ->check(IntegerFrom(0, "caret position (0 or more)"));
  valued("--save", ActionKind::Save, "FILE", "Saves the expression to FILE (File > Save)")
      ->check(text1251);
  valued("--load", ActionKind::Load, "FILE", "Loads the expression from FILE (File > Load)")
      ->check(text1251);
  flag("--dump", ActionKind::Dump, "Prints the dialog's state");
  flag("--ok", ActionKind::Ok, "Clicks the accept button (the dialog closes)");
  flag("--f9", ActionKind::F9, "Accepts from the menu, F9 (the dialog stays open)");
  flag("--cancel", ActionKind::Cancel, "Clicks the cancel button");
  calc_->footer(
      "An action after the dialog has closed runs the module's command again; a dialog "
      "still open after the last action is cancelled; --ok is implied at the end when none "
      "of --ok, --f9 and --cancel is given.\n"
      "Exit status: 0; 1 when an error box was shown; 2 for bad arguments, an unreadable "
      "recording or a run that could not be carried out.");
}

bool BatchCommandLine::Chosen() const { return calc_->parsed(); }

std::optional<ActionKind> BatchCommandLine::ActionOf(const CLI::Option* option) const {
  for (const auto& [known, kind] : actionOptions_)
    if (known == option) return kind;
  return std::nullopt;
}

BatchOptions BatchCommandLine::Options() const {
  BatchOptions options;
  options.recording = recording_;
  if (!home_.empty()) options.home = std::filesystem::absolute(home_).lexically_normal().string();
  if (!scale_.empty()) options.scale = hostsession::ValueScaleNamed(scale_);
  options.output = output_;
  options.module = module_;
  options.json = json_;
  options.values = values_;

  // CLI11 lists an option once per value it took, in argv order; the n-th
  // listing of an option is its n-th result.
  std::map<const CLI::Option*, std::size_t> taken;
  bool closing = false;
  for (const CLI::Option* option : calc_->parse_order()) {
    const std::optional<ActionKind> kind = ActionOf(option);
    if (!kind) continue;
    const std::size_t index = taken[option]++;
    const std::string value =
        index < option->results().size() ? option->results()[index] : std::string();
    Action action;
    action.kind = *kind;
    action.option = option->get_name();
    switch (*kind) {
      case ActionKind::Expr: action.text = To1251(ExpressionLines(value)); break;
      case ActionKind::Name:
      case ActionKind::Unit:
      case ActionKind::Pos:
      case ActionKind::PutFunction:
      case ActionKind::Save:
      case ActionKind::Load: action.text = To1251(value); break;
      case ActionKind::Color: action.number = *ParseColour(value); break;
      case ActionKind::OnError: action.number = kErrorChoices.find(value)->second; break;
      case ActionKind::PutSignal:
      case ActionKind::Caret: action.number = *ReadInteger(value); break;
      case ActionKind::Ok:
      case ActionKind::F9:
      case ActionKind::Cancel: closing = true; break;
      case ActionKind::Recall:
      case ActionKind::Dump: break;
    }
    options.actions.push_back(std::move(action));
  }
  if (!closing) options.actions.push_back(Action{ActionKind::Ok, "--ok", {}, 0});
  return options;
}

}  // namespace hostbatch
