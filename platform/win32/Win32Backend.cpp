// The Win32 back-end: the message queue, boxes, the cursor, redraws, help.
#include "platform/win32/Win32Backend.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Paths.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Forms.h"
#include "support/Text1251.h"

namespace platform::win32 {

using support::operator""_w;

namespace {

// The first bytes of a WinHelp file.
constexpr unsigned char kWinHelpMagic[4] = {0x3F, 0x5F, 0x03, 0x00};

bool IsWinHelpFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unsigned char head[4] = {};
  DWORD got = 0;
  const bool read = ReadFile(file, head, sizeof head, &got, nullptr) != FALSE;
  CloseHandle(file);
  return read && got == 4 && std::equal(head, head + 4, kWinHelpMagic);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The anchor of a help command's topic in our HTML help.
std::string TopicAnchor(std::uint32_t command, std::uintptr_t data) {
  if (command == HELP_CONTEXT) return "context-" + std::to_string(data);
  if (command == HELP_FINDER) return "index";
  return {};
}

// A file URL: the path's characters in UTF-8, those a URL may not hold
// percent-encoded, and forward slashes.
std::string FileUrl(const std::string& path1251, const std::string& anchor) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file:///";
  for (const char c : support::ToUtf8(path1251)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      url += '/';
    } else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':') {
      url += c;
    } else {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  if (!anchor.empty()) url += "#" + anchor;
  return url;
}

// A help file named otherwise than a web page is shown from a copy named
// as one (a browser goes by the name), in the user's temporary folder.
std::string AsWebPage(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const std::string extension = dot == std::string::npos ? "" : support::UpperCase(path.substr(dot));
  if (extension == ".HTM" || extension == ".HTML") return path;
  char temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n > MAX_PATH) return path;
  const std::string folder = std::string(temp, n) + "Evalon";
  CreateDirectoryA(folder.c_str(), nullptr);
  const auto slash = path.find_last_of("\\/:");
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string copy = folder + "\\" + name + ".html";
  return CopyFileA(path.c_str(), copy.c_str(), FALSE) ? copy : path;
}

// The program the system opens web pages with, given the URL (so that the
// anchor is kept); else the page itself through the shell.
bool OpenInBrowser(const std::string& file, const std::string& url) {
  char program[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH;
  if (SUCCEEDED(AssocQueryStringA(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, ".html", "open", program,
                                  &size))) {
    const std::string quoted = "\"" + url + "\"";
    if (reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, "open", program, quoted.c_str(), nullptr, SW_SHOWNORMAL)) > 32)
      return true;
  }
  return reinterpret_cast<INT_PTR>(
             ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

void HelpFailureBox(const std::string& text) {
  ::MessageBoxA(nullptr, text.c_str(), "Справка"_w, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace

Win32Backend::Win32Backend()
    : forms_(std::make_unique<Win32Forms>(*this)), htmlHelpOpener_(OpenInBrowser) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES |
                                    ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

Win32Backend::~Win32Backend() = default;

Win32Backend& Win32Backend::Install() {
  if (!HasBackend()) {
    try {
      InstallBackend(std::make_unique<Win32Backend>());
    } catch (const std::logic_error&) {
      // Installed by someone else in between: take what is there.
    }
  }
  auto* backend = dynamic_cast<Win32Backend*>(&CurrentBackend());
  if (backend == nullptr) throw std::logic_error("a platform back-end other than the Win32 one is installed");
  return *backend;
}

HINSTANCE Win32Backend::Instance() {
  static const char anchor = 0;
  static const HINSTANCE instance = [] {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &anchor, &module);
    return module;
  }();
  return instance;
}

void Win32Backend::Deliver(const MSG& msg) {
  try {
    if (Win32FormPeer* form = Win32FormPeer::OfWindow(msg.hwnd); form != nullptr && form->PreTranslate(msg))
      return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Неизвестная ошибка"_w);
  }
}

bool Win32Backend::DeliverPending() {
  bool quit = false;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode_ = msg.wParam;
      continue;
    }
    Deliver(msg);
  }
  return quit;
}

bool Win32Backend::ProcessMessages() {
  if (!pumpDue_) {
    if (++callsSinceCheck_ < kCallsPerClockCheck) return false;
    callsSinceCheck_ = 0;
    if (std::chrono::steady_clock::now() - lastPump_ < kPumpInterval) return false;
  }
  pumpDue_ = false;
  callsSinceCheck_ = 0;
  ++pumpRounds_;
  const bool quit = DeliverPending();
  lastPump_ = std::chrono::steady_clock::now();
  return quit;
}

void Win32Backend::PostQuit() {
  PostQuitMessage(static_cast<int>(quitCode_));
  pumpDue_ = true;
}

int Win32Backend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // No owner window: task-modal, so that the forms of the thread wait.
  UINT style = flags;
  if ((style & (MB_SYSTEMMODAL | MB_TASKMODAL)) == 0) style |= MB_TASKMODAL;
  return ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

void Win32Backend::MessageBeep(unsigned type) { ::MessageBeep(type); }

void Win32Backend::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  ::SetCursor(LoadCursor(nullptr, cursor == Cursor::Busy ? IDC_WAIT : IDC_ARROW));
}

bool Win32Backend::SetBusyCursorIfBusy() const {
  if (cursor_ != Cursor::Busy) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  return true;
}

void Win32Backend::Sleep(unsigned ms) {
  if (ms == 0)
    slice_.Yield();
  else
    ::Sleep(ms);
}

bool Win32Backend::RedrawWindow(std::uint32_t window) {
  if (RunRedrawHandler(window)) return true;
  // A host window's handle is the window's own.
  const auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
  if (window == 0 || !IsWindow(hwnd)) return false;
  return ::RedrawWindow(hwnd, nullptr, nullptr,
                        RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW) != FALSE;
}

bool Win32Backend::Help(const std::string& helpFile, std::uint32_t command, std::uintptr_t data) {
  if (helpFile.empty()) return false;
  if (!FileExists(helpFile)) {
    HelpFailureBox(std::string("Не удается найти файл справки"_w) + "\r\n" + helpFile);
    return false;
  }
  if (IsWinHelpFile(helpFile))
    return WinHelpA(GetActiveWindow(), helpFile.c_str(), command, data) != FALSE;
  return ShowHtmlHelp(helpFile, command, data);
}

bool Win32Backend::ShowHtmlHelp(const std::string& helpFile, std::uint32_t command,
                                std::uintptr_t data) {
  const std::string page = AsWebPage(helpFile);
  if (htmlHelpOpener_ && htmlHelpOpener_(page, FileUrl(page, TopicAnchor(command, data)))) return true;
  const std::string reason = SystemErrorText(GetLastError());
  HelpFailureBox(std::string("Не удается открыть справку"_w) + "\r\n" + helpFile +
                 (reason.empty() ? std::string() : "\r\n" + reason));
  return false;
}

void Win32Backend::SetHtmlHelpOpener(HtmlHelpOpener opener) {
  htmlHelpOpener_ = opener ? std::move(opener) : HtmlHelpOpener(OpenInBrowser);
}

FormBackend& Win32Backend::Forms() { return *forms_; }

}  // namespace platform::win32
