// Program information: the text of a file's version resource by a set of
// elements, and the About box that shows the module's own.
//
// VersionInfoText reads through the platform's version functions
// (platform/VersionResource.h) and keeps nothing: the buffer it reads into is
// its own and released on every way out. A missing file gives the empty
// text; a file without version information gives "Нет данных" or "ОШИБКА!"
// with the system's reason; unreadable information gives the empty text. A
// creation date that is no valid date-time stamp throws EConvertError, which
// reaches the caller (the dialog's handler, whose modal loop reports it).
// Texts are Windows-1251, lines separated by CR LF.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace app {

// The platform's conversion error: a value that does not convert (here a
// date-time stamp that is no valid date).
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// The elements of the version text, in the order they are written.
enum VersionElement : std::uint16_t {
  kVersionProductName = 64,
  kVersionProductVersion = 1,
  kVersionFileVersion = 2,
  kVersionKindLabel = 4,
  kVersionBuildFlags = 8,
  kVersionCreationDate = 16,
  kVersionCompany = 32,
  kVersionInternalName = 128,
  kVersionLegalNotice = 256,
  kVersionTrademark = 512,
  kVersionDescription = 1024,
  kVersionComments = 2048,
};
// What the About command shows: every element but the internal name.
inline constexpr std::uint16_t kAboutElements = 3967;

// The full path of the module's own file (the shared object this code is
// linked into), 1251; empty when the loader does not know it.
std::string ModuleFileName();
// The system's message for the thread's last-error code, without trailing
// control characters, blanks and full stops (at most 256 characters); empty
// when the code is 0.
std::string LastErrorText();
// The version text of file for the elements in mask (VersionElement bits).
std::string VersionInfoText(const std::string& file, std::uint16_t mask);
// "dd.MM.yyyy H:mm:ss" of a date-time stamp: day 1 is 1 January of year 1,
// msecs count from midnight (a whole day or more moves the date on); the
// time is left out at exactly midnight. EConvertError for a day that is not
// positive, negative milliseconds, or a year past 9999.
std::string TimeStampText(std::int32_t day, std::int32_t msecs);
// VersionInfoText in an information box "Информация о программном продукте"
// with one OK button and no sound.
void AboutBox(const std::string& file, std::uint16_t mask);

}  // namespace app
