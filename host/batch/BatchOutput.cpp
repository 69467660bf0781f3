// Text and JSON lines of the batch mode.
#include "host/batch/BatchOutput.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace hostbatch {
namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(const std::string& s1251) { return support::ToUtf8(s1251); }

// Every CR LF, lone CR and lone LF as the two characters \n.
std::string OneLine(const std::string& utf8) { return support::ReplaceLineBreaks(utf8, "\\n"); }

// A text field of a text line: quoted, quotes and backslashes escaped.
std::string Quoted(const std::string& s1251) {
  std::string out = "\"";
  // Walking the UTF-8 bytes one by one is enough: the bytes of a multi-byte character are all
  // above 127, so none can be mistaken for a quote or a backslash.
  for (const char c : Utf8(s1251)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  // Line breaks are folded after the escaping, so their backslash stays single. A line feed comes
  // out as \n, while a backslash followed by n in the text comes out as \\n, and a reader can tell
  // the two apart.
  return OneLine(out) + "\"";
}

// Without a precision argument to_chars writes the shortest digits that read back as the same
// float, and 32 bytes hold any of them. The text has no terminating zero, so the string is built
// up to ptr.
std::string FloatText(float value) {
  std::array<char, 32> buffer{};
  const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string("nan");
}

// A float as the JSON number that reads back as the same float: its shortest
// text taken as a double (0.1f is 0.1, not 0.10000000149011612). NaN and
// infinities have no JSON number and become null.
Json FloatJson(float value) {
  const std::string shortest = FloatText(value);
  double number = 0;
  const auto [ptr, ec] = std::from_chars(shortest.data(), shortest.data() + shortest.size(), number);
  // The whole text must have been read as a number. The texts "nan" and "inf" pass this check, as
  // from_chars accepts them; the library then writes such a double as null when the object is
  // dumped.
  if (ec != std::errc() || ptr != shortest.data() + shortest.size()) return nullptr;
  return number;
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

BatchPrinter::BatchPrinter(std::ostream& out, bool json, bool values)
    : out_(out), json_(json), values_(values) {}

void BatchPrinter::Line(const std::string& line) { out_ << line << '\n' << std::flush; }

void BatchPrinter::Message(const platform::headless::MessageBoxRequest& box) {
  if (json_) {
    Json j;
    j["event"] = "message";
    j["caption"] = Utf8(box.caption);
    j["text"] = Utf8(box.text);
    j["icon"] = platform::IconName(box.icon);
    Line(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    return;
  }
  Line("[" + OneLine(Utf8(box.caption)) + "] " + OneLine(Utf8(box.text)));
}

void BatchPrinter::Signal(const quandle::Signal& signal) {
  if (json_) {
    Json j;
    j["event"] = "signal";
    j["short"] = Utf8(signal.shortName);
    j["long"] = Utf8(signal.longName);
    j["units"] = Json::array({Utf8(signal.units[0]), Utf8(signal.units[1])});
    j["color"] = signal.colour;
    j["position"] = signal.position;
    j["draw"] = signal.drawMode;
    j["count"] = signal.samples.size();
    // The count is given with or without the samples. With --values an empty signal still has the
    // field, as an empty array here and as a bare "values=" in the text form.
    if (values_) {
      Json values = Json::array();
      for (const float v : signal.samples) values.push_back(FloatJson(v));
      j["values"] = std::move(values);
    }
    Line(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    return;
  }
  std::string line = "signal short=" + Quoted(signal.shortName) + " long=" +
                     Quoted(signal.longName) + " units=" + Quoted(signal.units[0]) + "," +
                     Quoted(signal.units[1]) + " color=" + std::to_string(signal.colour) +
                     " position=" + std::to_string(signal.position) +
                     " draw=" + std::to_string(signal.drawMode) +
                     " count=" + std::to_string(signal.samples.size());
  if (values_) {
    line += " values=";
    for (std::size_t i = 0; i < signal.samples.size(); ++i) {
      if (i > 0) line += ',';
      line += FloatText(signal.samples[i]);
    }
  }
  Line(line);
}

void BatchPrinter::Dialog(const DialogState& state) {
  if (json_) {
    Json j;
    j["event"] = "dialog";
    j["expr"] = Utf8(state.expr);
    j["caret"] = state.caret;
    j["name"] = Utf8(state.name);
    j["unit"] = Utf8(state.unit);
    j["unit_caption"] = Utf8(state.unitCaption);
    j["unit_enabled"] = state.unitEnabled;
    j["color"] = state.color;
    j["position"] = state.position;
    j["on_error"] = state.onError;
    j["open"] = state.open;
    Line(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    return;
  }
  // Same fields in the same order as the JSON object, so a new field belongs in both. An on_error
  // of -1 means that no radio item is chosen.
  Line("dialog expr=" + Quoted(state.expr) + " caret=" + std::to_string(state.caret) +
       " name=" + Quoted(state.name) + " unit=" + Quoted(state.unit) +
       " unit_caption=" + Quoted(state.unitCaption) + " unit_enabled=" + Bool(state.unitEnabled) +
       " color=" + std::to_string(state.color) + " position=" + std::to_string(state.position) +
       " on_error=" + std::to_string(state.onError) + " open=" + Bool(state.open));
}

}  // namespace hostbatch
