// Running evalon-host.exe in a child process on Windows (CreateProcessW),
// with its arguments in UTF-8 as everywhere and its output in files.
#include "tests/host/batch/HostRunner.h"

#include <atomic>
#include <stdexcept>

#include "platform/win32/WindowsApi.h"

namespace hosttest {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// One argument as the program's command line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::filesystem::path& file) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(OnDisk(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::filesystem::path ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path();
}

}  // namespace

// A path made of a UTF-8 text holds its bytes, one character each (MinGW
// reads a narrow path's bytes as Latin-1): they are read back as the UTF-8
// they are. A path with wider characters is a wide one already.
std::filesystem::path OnDisk(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  std::u8string bytes;
  for (const wchar_t c : wide) {
    if (c > 0xFF) return path;
    bytes += static_cast<char8_t>(c);
  }
  return std::filesystem::path(bytes);
}

HostProcess StartHost(const std::vector<std::string>& args, const std::function<bool()>& childSetup) {
  if (childSetup) throw std::logic_error("no set-up of a child process on Windows");
  HostProcess process;
  process.capture = std::make_shared<Scratch>();
  const std::filesystem::path program = ProgramFolder() / "evalon-host.exe";
  std::wstring line = Quoted(program.wstring());
  for (const std::string& arg : args) line += L" " + Quoted(Wide(arg));

  HANDLE out = Inheritable(process.capture->Path() / "stdout");
  HANDLE err = Inheritable(process.capture->Path() / "stderr");
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) throw std::runtime_error("no output files");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &child);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("evalon-host.exe did not start");
  CloseHandle(child.hThread);
  process.pid = static_cast<int>(child.dwProcessId);
  process.handle = std::shared_ptr<void>(child.hProcess, [](void* h) { CloseHandle(h); });
  return process;
}

HostRun WaitHost(const HostProcess& process, std::chrono::milliseconds limit) {
  HostRun run;
  HANDLE child = process.handle.get();
  if (WaitForSingleObject(child, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    TerminateProcess(child, 128 + 9);
    WaitForSingleObject(child, INFINITE);
    run.timedOut = true;
  }
  DWORD status = 0;
  GetExitCodeProcess(child, &status);
  run.status = static_cast<int>(status);
  run.out = ReadFile(process.capture->Path() / "stdout");
  run.err = ReadFile(process.capture->Path() / "stderr");
  return run;
}

Scratch::Scratch() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("evalon-host-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

}  // namespace hosttest
