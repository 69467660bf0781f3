// The version text and the About box over the platform's version functions.
#include "app/VersionInfo.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/VersionResource.h"
#include "support/Strings.h"
#include "support/Text1251.h"

namespace app {

namespace {

// Builds a readable text from a file's version resource and shows it in a message box.
// VersionInfoText sizes and fills a VersionBlock, then appends the elements picked by the mask in
// a fixed order. The block must be read before it is queried, and ChooseTable must run before
// String for the file's own translation to apply. LastErrorText gives the reason when the resource
// size comes back as zero; TimeStampText turns the creation stamp into a date and throws when it
// is out of range.
constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxErrorText = 256;
constexpr std::int64_t kMsecsPerDay = 86400000;

// Through the platform's own calls: a path in 1251 reaches the Windows
// API as it is, where std::filesystem would read its bytes otherwise.
bool FileExists(const std::string& path) { return platform::StampOf(platform::NativePath(path)).exists; }

// Fills from the right, so leading zeros stay and bits above the low 16 are dropped: 0x419 gives
// "0419".
std::string Hex4(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
  return out;
}

std::string Pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The version information of one file, read into a buffer of its own.
class VersionBlock {
 public:
  explicit VersionBlock(std::uint32_t size) : buffer_(size) {}

  bool Read(const std::string& file) {
    return platform::GetFileVersionInfo(file, static_cast<std::uint32_t>(buffer_.size()),
                                        buffer_.data());
  }

  std::optional<platform::FixedFileInfo> Fixed() {
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (!platform::VerQueryValue(buffer_.data(), "\\", &value, &length)) return std::nullopt;
    return platform::ReadFixedFileInfo(value);
  }

  // The string table named by the first translation entry, else 040904E4.
  void ChooseTable() {
    const void* value = nullptr;
    std::uint32_t length = 0;
    // One entry is two little-endian words, so four bytes are needed: 19 04 E3 04 gives
    // "041904E3". Otherwise the default table stays.
    if (platform::VerQueryValue(buffer_.data(), "\\VarFileInfo\\Translation", &value, &length) &&
        length >= 4) {
      const auto* p = static_cast<const std::uint8_t*>(value);
      table_ = Hex4(static_cast<std::uint32_t>(p[0] | (p[1] << 8))) +
               Hex4(static_cast<std::uint32_t>(p[2] | (p[3] << 8)));
    }
  }

  // Looks only in the chosen table. The value ends at its first NUL and is copied out of the
  // buffer.
  std::optional<std::string> String(const char* key) {
    const void* value = nullptr;
    std::uint32_t length = 0;
    const std::string path = "\\StringFileInfo\\" + table_ + "\\" + key;
    if (!platform::VerQueryValue(buffer_.data(), path, &value, &length)) return std::nullopt;
    return std::string(static_cast<const char*>(value));
  }

 private:
  std::vector<std::uint8_t> buffer_;
  std::string table_ = "040904E4";
};

// A value of blanks alone is treated like a missing one; trimming serves only this test, and the
// value is written as stored.
bool Counts(const std::optional<std::string>& value) {
  return value.has_value() && !support::Trim(*value).empty();
}

// CR LF, label and value, when the value counts.
void AddLine(std::string& text, const std::optional<std::string>& value, const std::string& label) {
  if (Counts(value)) text += kCrLf + label + *value;
}

std::string KindLabel(std::uint16_t mask, std::uint32_t fileType) {
  if ((mask & kVersionKindLabel) == 0) return " файла: "_w;
  switch (fileType) {
    case 1: return "приложения: "_w;
    case 2: return "DLL: ";
    case 3:
    case 5: return "драйвера: "_w;
    case 4: return "шрифта: "_w;
    case 7: return "библиотеки: "_w;
    default: return ": ";
  }
}

std::string BuildFlagWords(std::uint32_t flags) {
  std::string words;
  if (flags & platform::VS_FF_DEBUG) words += " отладочная"_w;
  if (flags & platform::VS_FF_PATCHED) words += " изменённая"_w;
  if (flags & platform::VS_FF_PRERELEASE) words += " предварительная"_w;
  if (flags & platform::VS_FF_PRIVATEBUILD) words += " приватная"_w;
  if (flags & platform::VS_FF_SPECIALBUILD) words += " специальная"_w;
  return words;
}

}  // namespace

std::string ModuleFileName() {
  // The path of whatever shared object holds this function: the module.
  return platform::ModuleFilePath(reinterpret_cast<const void*>(&ModuleFileName));
}

std::string LastErrorText() {
  const std::uint32_t code = platform::LastErrorCode();
  if (code == 0) return {};
  std::string text = platform::SystemErrorText(code).substr(0, kMaxErrorText);
  // Where char is signed, Cyrillic letters of 1251 would compare as negative without the cast and
  // be stripped like control characters.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

std::string TimeStampText(std::int32_t day, std::int32_t msecs) {
  if (msecs < 0 || day <= 0)
    throw EConvertError("Неверная отметка даты и времени: день "_w + std::to_string(day) +
                        ", миллисекунды "_w + std::to_string(msecs));
  // Milliseconds can carry at most 24 days, and the 64-bit sum cannot overflow.
  std::int64_t days = day + msecs / kMsecsPerDay;
  const std::int64_t ms = msecs % kMsecsPerDay;
  // Civil date from the day count (1 January of year 1 is day 1), in the
  // proleptic Gregorian calendar, by 400-year eras starting on 1 March.
  const std::int64_t z = days - 1 + 306;  // days since 1 March of year 0
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. Day 1 has z = 306, which gives era 0, yoe 0,
  // doy 306 and mp 10: 1 January, with the year moved from 0 to 1 below.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each five-month run from March has 153 days; 10 and 11 are
  // January and February of the next civil year.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // Tested after the carry: day 3652059 is 31.12.9999, and 86400000 ms more makes it throw.
  if (year > 9999)
    throw EConvertError("Дата за пределами 9999 года: день "_w + std::to_string(day));
  std::string yearText = std::to_string(year);
  yearText.insert(0, 4 - std::min<std::size_t>(4, yearText.size()), '0');
  std::string text = Pad2(dayOfMonth) + "." + Pad2(month) + "." + yearText;
  // A remainder under one second still prints a time: 500 ms gives " 0:00:00", 3723004 ms gives "
  // 1:02:03".
  if (ms != 0) {
    const std::int64_t seconds = ms / 1000;
    text += " " + std::to_string(seconds / 3600) + ":" + Pad2(static_cast<int>(seconds / 60 % 60)) +
            ":" + Pad2(static_cast<int>(seconds % 60));
  }
  return text;
}

std::string VersionInfoText(const std::string& file, std::uint16_t mask) {
  std::string text;
  if (!FileExists(file)) return text;
  const std::uint32_t size = platform::GetFileVersionInfoSize(file);
  if (size == 0) {
    // Fetched at once, before another system call can replace the last-error code.
    const std::string reason = LastErrorText();
    if (support::Trim(reason).empty()) return "Нет данных"_w;
    return "ОШИБКА!"_w + std::string(kCrLf) + reason;
  }
  VersionBlock block(size);
  if (!block.Read(file)) return {};
  const auto fixed = block.Fixed();
  if (!fixed) return {};
  block.ChooseTable();
  // Only flags the mask marks as valid count: flags 3 with mask 1 leave 1.
  const std::uint32_t flags = fixed->fileFlags & fixed->fileFlagsMask;

  if (mask & kVersionProductName) {
    const auto name = block.String("ProductName");
    if (Counts(name)) text += *name;  // no line break and no label
  }
  if (mask & kVersionProductVersion)
    AddLine(text, block.String("ProductVersion"), "Версия программного продукта: "_w);
  if (mask & kVersionFileVersion) {
    // Unlike AddLine, this keeps the label for a blank value; only an absent one drops the line.
    const auto version = block.String("FileVersion");
    if (version) {
      text += kCrLf + std::string("Версия "_w) + KindLabel(mask, fixed->fileType);
      if (Counts(version)) text += *version;
    }
  }
  // The words extend the current line, so this step must come right after the file version:
  // "Версия DLL: 1.2 отладочная".
  if (mask & kVersionBuildFlags) text += BuildFlagWords(flags);
  // The high half is the day, the low half the milliseconds; a half above 2147483647 turns
  // negative in the cast and makes TimeStampText throw.
  if ((mask & kVersionCreationDate) && fixed->fileDateMS != 0 && fixed->fileDateLS != 0)
    text += kCrLf + std::string(" создана "_w) +
            TimeStampText(static_cast<std::int32_t>(fixed->fileDateMS),
                          static_cast<std::int32_t>(fixed->fileDateLS));
  if (mask & kVersionCompany) AddLine(text, block.String("CompanyName"), "Производитель: "_w);
  if (mask & kVersionInternalName) AddLine(text, block.String("InternalName"), "Внутреннее имя: "_w);
  if (mask & kVersionLegalNotice) AddLine(text, block.String("LegalCopyright"), "Права: "_w);
  if (mask & kVersionTrademark) AddLine(text, block.String("LegalTrademarks"), "Товарный знак: "_w);
  if (mask & kVersionDescription) AddLine(text, block.String("FileDescription"), "Описание: "_w);
  if (mask & kVersionComments) {
    AddLine(text, block.String("Comments"), "Примечания: "_w);
    // With an empty label, the value stands alone on its line.
    if (flags & platform::VS_FF_SPECIALBUILD) AddLine(text, block.String("SpecialBuild"), "");
    if (flags & platform::VS_FF_PRIVATEBUILD) AddLine(text, block.String("PrivateBuild"), "");
  }
  return text;
}

void AboutBox(const std::string& file, std::uint16_t mask) {
  platform::CurrentBackend().MessageBox(VersionInfoText(file, mask),
                                        "Информация о программном продукте"_w,
                                        platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace app
