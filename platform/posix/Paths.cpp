// Paths from the kernel and the dynamic loader; error texts from the C library.
#include "platform/Paths.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <locale.h>

#include <cerrno>
#include <mutex>

#include "support/Text1251.h"

namespace platform {

namespace {

std::mutex hostPathMutex;
std::string hostPathOverride;  // 1251; empty: the process's own file

thread_local std::uint32_t lastError = 0;

std::string ReadSelfExe() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

// strerror_r comes in two flavours; each overload takes the one in use.
[[maybe_unused]] std::string ErrorTextOf(const char* result, const char*) { return result; }
[[maybe_unused]] std::string ErrorTextOf(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}

// Our own Russian texts of the errors users meet with files, worded as the
// platform words them, for systems that have no Russian messages.
const char* RussianErrorText(int code) {
  switch (code) {
    case ENOENT: return "Не удается найти указанный файл.";
    case EACCES:
    case EPERM: return "Отказано в доступе.";
    case ENOSPC: return "Недостаточно места на диске.";
    case EDQUOT: return "Превышена квота на диске.";
    case EISDIR: return "Указанный путь является каталогом, а не файлом.";
    case ENOTDIR: return "Не удается найти указанный путь.";
    case EEXIST: return "Файл уже существует.";
    case EROFS: return "Носитель защищен от записи.";
    case EMFILE:
    case ENFILE: return "Системе не удается открыть файл: открыто слишком много файлов.";
    case ENAMETOOLONG: return "Имя файла или расширение слишком длинное.";
    case EBUSY: return "Процесс не может получить доступ к файлу, так как этот файл занят другим процессом.";
    case EIO: return "Ошибка ввода/вывода на устройстве.";
    case ENOMEM: return "Недостаточно памяти для обработки команды.";
    case EFBIG: return "Размер файла превышает допустимый предел.";
    case EINVAL: return "Параметр задан неверно.";
    case static_cast<int>(kErrorNotRegularFile):
      return "Указанный путь не является обычным файлом (это устройство, канал или сокет).";
    default: return nullptr;
  }
}

// The C library's text in Russian, where the system has Russian messages
// (a Russian locale and its translations); empty otherwise.
std::string SystemRussianText(int code) {
  static const locale_t russian = newlocale(LC_MESSAGES_MASK, "ru_RU.UTF-8", static_cast<locale_t>(nullptr));
  static const locale_t plain = newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(nullptr));
  if (russian == static_cast<locale_t>(nullptr) || plain == static_cast<locale_t>(nullptr)) return {};
  const std::string translated = strerror_l(code, russian);
  // Untranslated messages come back as the C locale has them.
  return translated != strerror_l(code, plain) ? translated : std::string();
}

}  // namespace

std::string HostExecutablePath() {
  {
    std::lock_guard lock(hostPathMutex);
    if (!hostPathOverride.empty()) return hostPathOverride;
  }
  return FromNativePath(ReadSelfExe());
}

void SetHostExecutablePath(const std::string& path) {
  std::lock_guard lock(hostPathMutex);
  hostPathOverride = path;
}

std::string ModuleFilePath(const void* addressInModule) {
  Dl_info info{};
  if (addressInModule == nullptr || dladdr(addressInModule, &info) == 0 ||
      info.dli_fname == nullptr || info.dli_fname[0] == '\0')
    return {};
  // The loader gives the name the object was opened by, which may be relative.
  if (char* full = realpath(info.dli_fname, nullptr)) {
    std::string path(full);
    free(full);
    return FromNativePath(path);
  }
  return FromNativePath(info.dli_fname);
}

std::uint32_t LastErrorCode() { return lastError; }
void SetLastErrorCode(std::uint32_t code) { lastError = code; }

std::string SystemErrorText(std::uint32_t code) {
  if (code == 0) return {};
  const int saved = errno;
  std::string utf8 = SystemRussianText(static_cast<int>(code));
  if (utf8.empty())
    if (const char* ours = RussianErrorText(static_cast<int>(code))) utf8 = ours;
  if (utf8.empty()) {
    char buffer[256] = {};
    utf8 = ErrorTextOf(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
  }
  errno = saved;
  return support::FromUtf8(utf8);
}

std::string NativePath(std::string_view path1251) { return support::ToUtf8(path1251); }
std::string FromNativePath(std::string_view nativePath) { return support::FromUtf8(nativePath); }

}  // namespace platform
