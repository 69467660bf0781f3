// Expression files: an atomic replace on save, a whole read on load.
#include "dialog/ExpressionFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

std::string Reason(int error) {
  const std::string reason = platform::SystemErrorText(static_cast<std::uint32_t>(error));
  return reason.empty() ? std::string("неизвестная ошибка"_w) : reason;
}

[[noreturn]] void SaveFailed(const std::string& path, int error) {
  throw ExpressionFileError("Не удалось сохранить выражение в файл \""_w + path + "\": " +
                            Reason(error));
}

[[noreturn]] void LoadFailed(const std::string& path, int error) {
  throw ExpressionFileError("Не удалось прочитать файл выражения \""_w + path + "\": " +
                            Reason(error));
}

}  // namespace

void SaveExpressionFile(const std::string& path, const std::string& text) {
  // A replaced file keeps its permissions; a new one gets the usual ones; a
  // symbolic link is replaced by the file.
  const platform::AtomicWriteResult written =
      platform::WriteFileAtomically(platform::NativePath(path), text);
  if (!written.Ok()) SaveFailed(path, written.error);
}

std::string LoadExpressionFile(const std::string& path) {
  const std::string native = platform::NativePath(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) LoadFailed(path, errno);
  if (S_ISDIR(info.st_mode)) LoadFailed(path, EISDIR);
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) LoadFailed(path, errno != 0 ? errno : EIO);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) LoadFailed(path, EIO);
  return NormalizeLineBreaks(raw);
}

std::string NormalizeLineBreaks(std::string_view raw) {
  return support::ReplaceLineBreaks(raw.substr(0, raw.find('\0')), "\r\n");
}

}  // namespace dialog
