/*
 * Reads and writes recordings as JSON text. Parsing takes two steps: RecordingSax builds a
 * document from the parser's events while it sets the sample arrays aside in vectors, then
 * JsonReader walks the document, fetches those vectors by signal index and key, and checks the
 * finished Recording. Writing builds the text directly: small members pass through a JSON object,
 * while samples are appended to the string one at a time. Texts are converted between 1251 and
 * UTF-8 on the way, and null stands for a sample that is not a finite number.
 */
#include "host/recordings/JsonRecording.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "host/recordings/Encoding.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

using nlohmann::json;

std::size_t LineOfByte(std::string_view text, std::size_t byte) {
  // Counts the line breaks before the byte, so lines start at 1; an offset past the end gives the
  // last line.
  std::size_t line = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// A double as a sample of type T; beyond the range of a float it is infinite.
template <typename T>
T Narrow(double d) {
  // Converting a double outside the range of float is undefined in C++, so 1e39 is turned into
  // infinity before the cast. NaN fails both comparisons and stays NaN.
  if constexpr (std::is_same_v<T, float>) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
  }
  return static_cast<T>(d);
}

// The samples of one "raw" or "values" array of a signal, taken as the
// parser meets them; `bad` is the first element that is no number.
struct SampleArray {
  std::vector<double> samples;
  std::optional<std::size_t> bad;
};
// By signal (its place in "signals") and key.
using SampleArrays = std::map<std::pair<std::size_t, std::string>, SampleArray>;
// The place of the recording's own arrays ("times").
constexpr std::size_t kRecordingArrays = static_cast<std::size_t>(-1);

// Builds the document from the parser's events as json::parse does, except
// for the sample arrays of the signals: those, the bulk of a recording, go
// straight into vectors of doubles (an empty array stands in the document),
// instead of a JSON value of 16 bytes and more for every sample.
class RecordingSax {
 public:
  json root;
  SampleArrays arrays;

  bool null() {
    // AppendSamples writes NaN and the infinities as null, so an infinity comes back as NaN.
    if (inSamples_) return Sample(std::numeric_limits<double>::quiet_NaN());
    return Value(json(nullptr));
  }
  bool boolean(bool v) { return inSamples_ ? NotASample() : Value(json(v)); }
  bool number_integer(json::number_integer_t v) {
    return inSamples_ ? Sample(static_cast<double>(v)) : Value(json(v));
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return inSamples_ ? Sample(static_cast<double>(v)) : Value(json(v));
  }
  bool number_float(json::number_float_t v, const std::string&) {
    return inSamples_ ? Sample(v) : Value(json(v));
  }
  bool string(std::string& v) { return inSamples_ ? NotASample() : Value(json(std::move(v))); }
  bool binary(json::binary_t& v) { return inSamples_ ? NotASample() : Value(json(std::move(v))); }
  bool key(std::string& k) {
    // Keys met inside a sample array belong to an object nested in it. They are dropped so that
    // key_ still says "raw", "values" or "times" when end_array files the samples under it.
    if (!inSamples_) key_ = std::move(k);
    return true;
  }
  bool start_object(std::size_t) {
    if (inSamples_) return Open();
    // The size before the new object is added is its index: with two signals read, the third gets
    // signal_ 2.
    if (!stack_.empty() && stack_.back() == signals_) signal_ = signals_->size();
    return Push(json::object());
  }
  bool end_object() { return inSamples_ ? Close() : Pop(); }
  bool start_array(std::size_t) {
    if (inSamples_) return Open();
    const bool times = stack_.size() == 1 && root.is_object() && key_ == "times";
    if (times) signal_ = kRecordingArrays;
    // A stack of 3 is the root, "signals" and one signal, so a "raw" deeper down stays an ordinary
    // array. The empty array put in the document lets Samples see that the key exists. It is not
    // pushed on stack_, hence end_array must not pop for it.
    if (times ||
        (stack_.size() == 3 && stack_[1] == signals_ && (key_ == "raw" || key_ == "values"))) {
      Put(json::array());
      inSamples_ = true;
      current_ = SampleArray();
      return true;
    }
    // Worked out before Push, which makes the stack one deeper.
    const bool signals = stack_.size() == 1 && root.is_object() && key_ == "signals";
    Push(json::array());
    if (signals) signals_ = stack_.back();
    return true;
  }
  bool end_array() {
    if (!inSamples_) return Pop();
    if (nested_ > 0) return Close();
    // A repeated key overwrites the earlier samples, just as Put replaces the earlier value in the
    // document.
    arrays[{signal_, key_}] = std::move(current_);
    inSamples_ = false;
    return true;
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Thrown with its own type, so that ParseJsonRecording can catch json::parse_error and use its
    // byte position.
    throw e;
  }

 private:
  // Stores a value as the root, as the next element of the open array, or under key_ in the open
  // object, and returns where it now lives. Growing an array may move its elements, but only the
  // innermost container grows, and pointers to its closed children have already left stack_. The
  // pointers lead into root, so this object must not be moved during a parse.
  json* Put(json&& v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }
  bool Value(json&& v) {
    Put(std::move(v));
    return true;
  }
  bool Push(json&& v) {
    stack_.push_back(Put(std::move(v)));
    return true;
  }
  bool Pop() {
    stack_.pop_back();
    return true;
  }

  // Inside a sample array: numbers and nulls at its top level are samples;
  // anything else is recorded as the first bad element and skipped whole.
  bool Sample(double v) {
    if (nested_ == 0) {
      if (!current_.bad) current_.samples.push_back(v);
    }
    return true;
  }
  bool NotASample() {
    if (nested_ == 0) {
      if (!current_.bad) current_.bad = current_.samples.size();
    }
    return true;
  }
  bool Open() {
    // The number of samples so far is the index of the bad element. In [1,[2,3],4] the inner array
    // sets bad to 1, the 2 and 3 are passed over at depth 1, and the 4 is not stored because bad
    // is set. Samples then reports element 1.
    if (nested_ == 0 && !current_.bad) current_.bad = current_.samples.size();
    ++nested_;
    return true;
  }
  bool Close() {
    --nested_;
    return true;
  }

  std::vector<json*> stack_;
  std::string key_;
  json* signals_ = nullptr;  // the root's "signals" array
  std::size_t signal_ = 0;   // the place of the signal being read
  bool inSamples_ = false;
  std::size_t nested_ = 0;
  SampleArray current_;
};

// Reads members with messages that say where the fault is.
class JsonReader {
 public:
  // Keeps references, so the name and the arrays must outlive the reader. The arrays are not const
  // because Samples moves vectors out of them.
  JsonReader(const std::string& name, SampleArrays& arrays) : name_(name), arrays_(arrays) {}

  Recording Read(const json& root) {
    if (!root.is_object()) Fail("", "the file holds no JSON object");
    Recording r;
    r.rate = Number(root, "rate", "", 0);
    r.scale = static_cast<int>(Integer(root, "scale", "", kPrimary));
    r.station = Text(root, "station", "", "");
    r.device = Text(root, "device", "", "");
    if (root.contains("start")) r.start = Start(root["start"]);
    const auto it = root.find("signals");
    if (it == root.end()) Fail("", "no \"signals\" array");
    if (!it->is_array()) Fail("", "\"signals\" is not an array");
    if (it->size() > kMaxSignals)
      Fail("", "\"signals\" holds " + std::to_string(it->size()) + " signals, more than the " +
                   std::to_string(kMaxSignals) + " a recording can have");
    for (std::size_t k = 0; k < it->size(); ++k) r.signals.push_back(ReadSignal((*it)[k], k));
    r.times = Samples<double>(root, "times", kRecordingArrays, "");
    // A signal written with "values" alone has an empty raw up to here. CheckRecording comes last
    // so that it judges the recording in its final state.
    FillCreatedRaw(r);
    CheckRecording(r, name_);
    return r;
  }

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw RecordingError::InFile(name_, where.empty() ? what : where + ": " + what);
  }

  double Number(const json& o, const char* key, const std::string& where, double fallback) const {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("\"") + key + "\" is not a number");
    return it->get<double>();
  }

  std::int64_t Integer(const json& o, const char* key, const std::string& where,
                       std::int64_t fallback) const {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    // The parser stores 2.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!it->is_number_integer()) Fail(where, std::string("\"") + key + "\" is not an integer");
    return it->get<std::int64_t>();
  }

  std::string Text(const json& o, const char* key, const std::string& where,
                   const std::string& fallback, char replacement = '?') const {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_string()) Fail(where, std::string("\"") + key + "\" is not a text");
    return Utf8To1251(it->get_ref<const std::string&>(), replacement);
  }

  template <typename T>
  std::vector<T> Samples(const json& o, const char* key, std::size_t k, const std::string& where) const {
    std::vector<T> out;
    const auto it = o.find(key);
    if (it == o.end()) return out;
    if (!it->is_array()) Fail(where, std::string("\"") + key + "\" is not an array");
    const auto found = arrays_.find({k, key});
    if (found == arrays_.end()) return out;
    SampleArray& a = found->second;
    if (a.bad) Fail(where, std::string(key) + "[" + std::to_string(*a.bad) + "] is not a number");
    // Doubles are moved out instead of copied, which leaves the stored vector without its samples;
    // an array can therefore be fetched once. Floats need a new vector, as the values are
    // narrowed.
    if constexpr (std::is_same_v<T, double>) {
      out = std::move(a.samples);
    } else {
      out.reserve(a.samples.size());
      for (double v : a.samples) out.push_back(Narrow<T>(v));
    }
    return out;
  }

  // "2011-01-12T05:55:30.075011" (a blank may stand for the T).
  std::optional<DateTime> Start(const json& v) const {
    const char* bad = "\"start\" is not a time like 2011-01-12T05:55:30.075011";
    if (!v.is_string()) Fail("", bad);
    const std::string& s = v.get_ref<const std::string&>();
    // The length is tested first, as the positions up to 16 are read straight after it.
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') ||
        s[13] != ':' || s[16] != ':')
      Fail("", bad);
    const std::string_view view(s);
    const auto part = [&](std::size_t at, std::size_t length, int& out) {
      std::int64_t n = 0;
      if (!ParseInteger(view.substr(at, length), n)) Fail("", bad);
      out = static_cast<int>(n);
    };
    DateTime t;
    part(0, 4, t.year);
    part(5, 2, t.month);
    part(8, 2, t.day);
    part(11, 2, t.hour);
    part(14, 2, t.minute);
    part(17, 2, t.second);
    std::string_view fraction = view.substr(19);
    if (!fraction.empty()) {
      // Ten characters are the point and nine digits, the finest a nanosecond count can hold.
      if (fraction.front() != '.' || fraction.size() > 10) Fail("", bad);
      fraction.remove_prefix(1);
    }
    for (char c : fraction) {
      if (c < '0' || c > '9') Fail("", bad);
      t.nanosecond = t.nanosecond * 10 + (c - '0');
    }
    // Scales the digits read up to nanoseconds: ".075011" gives 75011, and three more factors of
    // 10 make 75011000. With up to 6 digits fractionDigits is 6, with 7 to 9 it is 9, which
    // StartText uses to choose the width it writes.
    for (std::size_t k = fraction.size(); k < 9; ++k) t.nanosecond *= 10;
    t.fractionDigits = fraction.size() > 6 ? 9 : 6;
    return t;
  }

  Signal ReadSignal(const json& o, std::size_t k) const {
    std::string where = "signal " + std::to_string(k + 1);
    if (!o.is_object()) Fail(where, "is not an object");
    Signal s;
    // Read first, so that later messages can name the signal as well as its number. Messages count
    // signals from 1, while k, the key into the sample arrays, counts from 0.
    s.shortName = Text(o, "short", where, "", '_');
    where += " (" + Excerpt(Utf8From1251(s.shortName)) + ")";
    s.longName = Text(o, "long", where, s.shortName);
    s.unit = Text(o, "unit", where, "");
    const std::int64_t type = Integer(o, "type", where, kAnalogue);
    // Tested before the cast to 8 bits, which would turn 256 into 0.
    if (type < 0 || type > 255) Fail(where, "\"type\" is not a type code of 0 to 255");
    s.type = static_cast<std::uint8_t>(type);
    s.draw = static_cast<int>(Integer(o, "draw", where, 0));
    if (const auto f = o.find("factors"); f != o.end()) {
      if (!f->is_array() || f->size() != 3) Fail(where, "\"factors\" is not an array of 3 numbers");
      for (std::size_t i = 0; i < 3; ++i) {
        if (!(*f)[i].is_number()) Fail(where, "\"factors\" is not an array of 3 numbers");
        s.factors[i] = (*f)[i].get<double>();
      }
    }
    s.raw = Samples<double>(o, "raw", k, where);
    // One of these four members is enough to make the signal a created one; the numbers that are
    // absent become 0 and the values stay empty. Without them created stays unset, and SignalHead
    // writes none of them back.
    if (o.contains("units") || o.contains("color") || o.contains("position") ||
        o.contains("values")) {
      CreatedSignal c;
      if (const auto u = o.find("units"); u != o.end()) {
        if (!u->is_array() || u->size() != 2 || !(*u)[0].is_string() || !(*u)[1].is_string())
          Fail(where, "\"units\" is not an array of 2 texts");
        c.units[0] = Utf8To1251((*u)[0].get_ref<const std::string&>());
        c.units[1] = Utf8To1251((*u)[1].get_ref<const std::string&>());
      }
      c.color = static_cast<std::int32_t>(Integer(o, "color", where, 0));
      c.position = static_cast<std::int32_t>(Integer(o, "position", where, 0));
      c.values = Samples<float>(o, "values", k, where);
      s.created = std::move(c);
    }
    return s;
  }

  const std::string& name_;
  SampleArrays& arrays_;
};

std::string StartText(const DateTime& t) {
  char buffer[64];
  const bool nano = t.fractionDigits == 9;
  // The star takes the width from the arguments, keeping leading zeros: 75011000 ns with 6 digits
  // is divided by 1000 and written as "075011". Digits below a microsecond are cut off, not
  // rounded.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%0*lld", t.year, t.month,
                t.day, t.hour, t.minute, t.second, nano ? 9 : 6,
                static_cast<long long>(nano ? t.nanosecond : t.nanosecond / 1000));
  return buffer;
}

// The signal's members but its samples.
json SignalHead(const Signal& s) {
  json o = json::object();
  o["short"] = Utf8From1251(s.shortName);
  o["long"] = Utf8From1251(s.longName);
  o["unit"] = Utf8From1251(s.unit);
  o["type"] = s.type;
  o["draw"] = s.draw;
  o["factors"] = {s.factors[0], s.factors[1], s.factors[2]};
  if (s.created) {
    o["units"] = {Utf8From1251(s.created->units[0]), Utf8From1251(s.created->units[1])};
    o["color"] = s.created->color;
    o["position"] = s.created->position;
  }
  return o;
}

// ,"key":[...] with the shortest texts that read back as the same doubles
// (floats: the same floats); NaN and the infinities, which JSON cannot hold,
// as null.
template <typename T>
void AppendSamples(std::string& out, const char* key, const T& samples) {
  // Starts with a comma, so the object being extended must already hold a member and have lost its
  // closing brace.
  out += ",\"";
  out += key;
  out += "\":[";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i) out += ',';
    // The constant copy has type const float for float samples, which selects AppendFloat. Written
    // as a double, the float nearest 0.1 would need 0.10000000149011612 to read back the same.
    const auto v = samples[i];
    if (!std::isfinite(v)) out += "null";
    else if constexpr (std::is_same_v<decltype(v), const float>) AppendFloat(out, v);
    else AppendNumber(out, v);
  }
  out += ']';
}

// Whether the raw readings are the created values (as the host keeps them):
// then "values" alone says both.
bool RawIsValues(const Signal& s) {
  // Factors other than 1 rule the short form out even when the numbers agree. The comparison is
  // made in double: a raw 0.1 differs from the float 0.1, so both arrays are written. Two NaNs
  // count as equal here, although == says otherwise.
  if (!s.created || s.raw.size() != s.created->values.size() ||
      s.factors != std::array<double, 3>{1.0, 1.0, 1.0})
    return false;
  for (std::size_t i = 0; i < s.raw.size(); ++i) {
    const double v = s.created->values[i];
    if (!(s.raw[i] == v || (std::isnan(s.raw[i]) && std::isnan(v)))) return false;
  }
  return true;
}

void AppendSignal(std::string& out, const Signal& s) {
  // The replace handler puts a substitute character for malformed UTF-8, where the default would
  // throw.
  out += SignalHead(s).dump(-1, ' ', false, json::error_handler_t::replace);
  out.pop_back();  // the closing brace
  // RawIsValues is true only for a created signal, so created can be read after it. With no values
  // at all an empty "raw" is still written.
  if (!RawIsValues(s) || s.created->values.empty()) AppendSamples(out, "raw", s.raw);
  if (s.created) AppendSamples(out, "values", s.created->values);
  out += '}';
}

}  // namespace

// The parser's message with the text it quotes ("last read: '...'") cut to
// an excerpt.
std::string ShortParseMessage(std::string what) {
  // Drops the library's prefix with its own position, since the caller states the line. Text after
  // the quoted part, such as what the parser expected, is kept; without a closing quote the
  // excerpt covers all the rest.
  if (const std::size_t at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
  const std::string lead = "last read: '";
  const std::size_t from = what.find(lead);
  if (from == std::string::npos) return what;
  const std::size_t start = from + lead.size();
  const std::size_t end = what.find("';", start);
  const std::size_t stop = end == std::string::npos ? what.size() : end;
  return what.substr(0, start) + Excerpt(std::string_view(what).substr(start, stop - start)) +
         what.substr(stop);
}

Recording ParseJsonRecording(std::string_view text, const std::string& name) {
  // JSON text holds no NUL byte (a string escapes it); the parser would take
  // one for the end of the input and ignore what follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw RecordingError::AtLine(name, LineOfByte(text, nul),
                                 "a NUL byte (byte " + std::to_string(nul) +
                                     ") where JSON text or its end should be");
  RecordingSax sax;
  try {
    // The result can be ignored: the handlers return true, and a syntax error leaves by exception.
    // parse_error derives from json::exception, so it has to be caught first.
    json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1 and LineOfByte from 0, hence the subtraction; 0 is kept from
    // wrapping round.
    throw RecordingError::AtLine(name, LineOfByte(text, e.byte == 0 ? 0 : e.byte - 1),
                                 ShortParseMessage(e.what()));
  } catch (const json::exception& e) {
    // The parser's other refusals, a number too large for a double ("1e400")
    // among them.
    std::string what = e.what();
    if (const std::size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    throw RecordingError::InFile(name, what);
  }
  return JsonReader(name, sax.arrays).Read(sax.root);
}

Recording ReadJsonRecording(const std::filesystem::path& path) {
  const FileBytes bytes(path);
  // bytes outlives the parse, whose view points into it; the guard then replaces a result or a
  // RecordingError with the change, if there was one.
  return ParseGuarded({&bytes}, [&] { return ParseJsonRecording(bytes.View(), DisplayName(path)); });
}

std::string FormatJsonRecording(const Recording& recording) {
  CheckRecording(recording, "recording");
  json head = json::object();
  head["rate"] = recording.rate;
  head["scale"] = recording.scale;
  if (!recording.station.empty()) head["station"] = Utf8From1251(recording.station);
  if (!recording.device.empty()) head["device"] = Utf8From1251(recording.device);
  if (recording.start) head["start"] = StartText(*recording.start);
  // One signal to a line: readable, and diff-friendly for fixtures.
  std::string out = head.dump();
  out.pop_back();  // the closing brace
  // Evenly sampled recordings leave "times" out, and reading them gives an empty vector.
  if (recording.UnevenSampling()) {
    AppendSamples(out, "times", recording.times);
  }
  out += out.size() > 1 ? ",\n \"signals\": [" : "\n \"signals\": [";
  // Room for 16-bit readings ("-1234,") and headers, so that the text is
  // not copied as it grows.
  std::size_t samples = 0;
  for (const Signal& s : recording.signals) samples += s.raw.size() + (s.created ? s.created->values.size() : 0);
  // An estimate, not a limit: 4 signals with 10000 samples in all reserve 60000 + 1024 bytes, and
  // longer numbers just make the string grow.
  out.reserve(out.size() + samples * 6 + recording.signals.size() * 256);
  for (std::size_t k = 0; k < recording.signals.size(); ++k) {
    out += k ? ",\n  " : "\n  ";
    AppendSignal(out, recording.signals[k]);
  }
  // Closes the "signals" array and then the root object, whose brace was removed above.
  out += "\n ]}\n";
  return out;
}

void WriteJsonRecording(const Recording& recording, const std::filesystem::path& path) {
  try {
    // The whole text is formed before the file is touched, so a recording that CheckRecording
    // refuses leaves the old file alone. That error speaks of "recording" and gets the path put
    // before it; one from WriteWholeFile already begins with the path and passes unchanged.
    WriteWholeFile(path, FormatJsonRecording(recording));
  } catch (const RecordingError& e) {
    if (std::string_view(e.what()).starts_with(DisplayName(path))) throw;
    throw RecordingError::InFile(DisplayName(path), e.what());
  }
}

}  // namespace recordings
