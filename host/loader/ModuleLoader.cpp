// dlopen and dlsym for the module's eight exports.
#include "host/loader/ModuleLoader.h"

#include <dlfcn.h>

#include <utility>

namespace host {
namespace {

// dlerror clears the pending error as it returns it and may reuse its buffer, so the text is
// copied at once and a second call would find nothing.
std::string LastDlError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

// Resolves one export into fn; appends its name to missing when absent.
template <class Fn>
void Resolve(void* handle, const char* name, Fn& fn, std::string& missing) {
  dlerror();
  void* address = dlsym(handle, name);
  // A null address counts as absent. fn then keeps its null, and the search goes on so that the
  // other names are tried too.
  if (!address) {
    missing += missing.empty() ? name : std::string(", ") + name;
    return;
  }
  fn = reinterpret_cast<Fn>(address);
}

}  // namespace

LoadedModule LoadedModule::Load(const std::string& path) {
  // RTLD_NOW makes unresolved function references fail here rather than at a later call;
  // RTLD_LOCAL keeps the module's symbols from serving libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw ModuleLoadError("cannot load module " + path + ": " + LastDlError());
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
  // Tested after all the lookups, so one message names everything absent. No LoadedModule owns the
  // handle yet, so it has to be closed here.
  if (!missing.empty()) {
    dlclose(handle);
    throw ModuleLoadError("module " + path + " lacks the export(s) " + missing);
  }
  return LoadedModule(handle, path, e);
}

LoadedModule::LoadedModule(void* handle, std::string path, const ModuleExports& exports)
    : handle_(handle), path_(std::move(path)), exports_(exports) {}

// The source is left with a null handle, so its destructor does not close the library that now
// belongs to this object.
LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      exports_(std::exchange(other.exports_, {})) {}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
  // Without this test, a self-assignment would close the library it is meant to keep.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    exports_ = std::exchange(other.exports_, {});
  }
  return *this;
}

LoadedModule::~LoadedModule() { Close(); }

// May be called repeatedly, since a null handle is skipped. The exports are cleared because their
// addresses point into the library being closed.
void LoadedModule::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  exports_ = {};
}

}  // namespace host
