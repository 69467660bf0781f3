// The module's eight exports by name: dlopen and dlsym, or on Windows
// LoadLibraryA and GetProcAddress (the names undecorated, as Evalon.def
// exports them).
#include "host/loader/ModuleLoader.h"

#if defined(_WIN32)
#include "platform/win32/WindowsApi.h"
#else
#include <dlfcn.h>
#endif

#include <utility>

namespace host {
namespace {

#if defined(_WIN32)
// Four small wrappers, with the same signatures on both platforms, keep the system loader's calls
// away from the rest. Load opens the library, resolves the exports into a table of function
// pointers and hands handle and table to a LoadedModule, which closes the library from then on. A
// null handle means there is nothing to unload; moving and closing set it to null, so that one
// library is not closed twice.
void* OpenLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LastLoadError() {
  // Taken before FormatMessageA, which can set the thread's error code itself.
  const DWORD code = GetLastError();
  char buffer[256] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                           sizeof buffer, nullptr);
  while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) --n;
  if (n == 0) return "error " + std::to_string(code);
  return std::string(buffer, n);
}
#else
// RTLD_NOW makes a symbol the module needs but cannot find fail here, not at its first use;
// RTLD_LOCAL keeps the module's symbols out of the lookups of libraries loaded later.
void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* FindSymbol(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}
void CloseLibrary(void* handle) { dlclose(handle); }
std::string LastLoadError() {
  // dlerror forgets the text as it returns it, so the one result is kept and tested; a second call
  // would give null.
  const char* error = dlerror();
  return error ? error : "unknown error";
}
#endif

// Resolves one export into fn; appends its name to missing when absent.
template <class Fn>
void Resolve(void* handle, const char* name, Fn& fn, std::string& missing) {
  void* address = FindSymbol(handle, name);
  if (!address) {
    // Two absent names give "A, B": the first goes in bare, later ones after a comma.
    missing += missing.empty() ? name : std::string(", ") + name;
    return;
  }
  fn = reinterpret_cast<Fn>(address);
}

}  // namespace

LoadedModule LoadedModule::Load(const std::string& path) {
  void* handle = OpenLibrary(path);
  if (!handle) throw ModuleLoadError("cannot load module " + path + ": " + LastLoadError());
  ModuleExports e;
  std::string missing;
  Resolve(handle, exports::kInitialize, e.WPluginInitialize, missing);
  Resolve(handle, exports::kStartEvent, e.WProcessStartEvent, missing);
  Resolve(handle, exports::kStopEvent, e.WProcessStopEvent, missing);
  Resolve(handle, exports::kChangeEvent, e.WProcessChangeEvent, missing);
  Resolve(handle, exports::kShutdown, e.WPluginShutdown, missing);
  Resolve(handle, exports::kLoadParams, e.WPluginLoadProcessParams, missing);
  Resolve(handle, exports::kSaveParams, e.WPluginSaveProcessParams, missing);
  Resolve(handle, exports::kPrintProcess, e.WPluginPrintProcess, missing);
  // Tested only after all the lookups, so that one message names every absent export. No
  // LoadedModule owns the handle yet, so it must be closed here before the throw.
  if (!missing.empty()) {
    CloseLibrary(handle);
    throw ModuleLoadError("module " + path + " lacks the export(s) " + missing);
  }
  return LoadedModule(handle, path, e);
}

LoadedModule LoadedModule::InProcess(const ModuleExports& exports, const std::string& name) {
  return LoadedModule(nullptr, name, exports);
}

LoadedModule::LoadedModule(void* handle, std::string path, const ModuleExports& exports)
    : handle_(handle), path_(std::move(path)), exports_(exports) {}

LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      exports_(std::exchange(other.exports_, {})) {}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
  if (this != &other) {
    // The library held so far goes first, as the next line overwrites its handle. Without the
    // self-move test above, this would unload the very module being moved.
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    exports_ = std::exchange(other.exports_, {});
  }
  return *this;
}

LoadedModule::~LoadedModule() { Close(); }

void LoadedModule::Close() {
  if (handle_) CloseLibrary(handle_);
  handle_ = nullptr;
  // These pointers lead into code that may just have been unloaded.
  exports_ = {};
}

}  // namespace host
