// The writer as a Windows child: CreateProcess with a pipe for its output,
// TerminateProcess (under Wine the process is killed outright).
#include "tests/faults/WriterProcess.h"

#include <filesystem>
#include <stdexcept>

#include "platform/win32/WindowsApi.h"

namespace faulttest {

struct WriterProcess::Handles {
  HANDLE process = nullptr;
  HANDLE out = nullptr;  // the read end of its stdout
};

WriterProcess::WriterProcess(const std::string& file, std::int32_t first)
    : handles_(std::make_unique<Handles>()) {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring program = (std::filesystem::path(self).parent_path() / L"evalon-history-writer.exe").wstring();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe");
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = L"\"" + program + L"\" \"" + std::filesystem::path(file).wstring() + L"\" " +
                      std::to_wstring(first);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    throw std::runtime_error("evalon-history-writer.exe did not start");
  }
  CloseHandle(child.hThread);
  handles_->process = child.hProcess;
  handles_->out = read;
  // A process starts slowly under Wine: the kills count from when it writes.
  // Its lines end in CR LF there (a text-mode stream).
  std::string said;
  char c = 0;
  DWORD n = 0;
  while ((said.empty() || said.back() != '\n') && ReadFile(handles_->out, &c, 1, &n, nullptr) && n == 1) said += c;
}

WriterProcess::~WriterProcess() {
  if (handles_->process != nullptr) Kill();
}

std::string WriterProcess::Kill() {
  TerminateProcess(handles_->process, 1);
  WaitForSingleObject(handles_->process, INFINITE);
  CloseHandle(handles_->process);
  handles_->process = nullptr;
  std::string reported;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(handles_->out, buffer, sizeof buffer, &n, nullptr) && n > 0) reported.append(buffer, n);
  CloseHandle(handles_->out);
  return reported;
}

}  // namespace faulttest
