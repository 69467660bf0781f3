// Expression files: an atomic replace on save, a whole read on load.
#include "dialog/ExpressionFiles.h"

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"
#include "platform/Paths.h"
#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

// An error number for which the system gives no text still yields a readable reason, so the
// message never ends at the colon.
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
  const platform::AtomicWriteResult written =
      platform::WriteFileAtomically(platform::NativePath(path), text);
  // The message takes the path as the caller passed it, not the NativePath form, so it joins the
  // other 1251 text unconverted.
  if (!written.Ok()) SaveFailed(path, written.error);
}

std::string LoadExpressionFile(const std::string& path) {
  std::string raw;
  // Any nonzero result is an error; LoadFailed throws, so raw is used only after a successful
  // read.
  if (const int error = platform::ReadRegularFile(platform::NativePath(path), raw))
    LoadFailed(path, error);
  return NormalizeLineBreaks(raw);
}

std::string NormalizeLineBreaks(std::string_view raw) {
  // Without a zero byte, find gives npos and substr keeps the whole text. The cut comes first: the
  // bytes a, LF, b, 0, c become a, CR, LF, b.
  return support::ReplaceLineBreaks(raw.substr(0, raw.find('\0')), "\r\n");
}

}  // namespace dialog
