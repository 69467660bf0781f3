// Loading a plug-in module as the host does: dlopen by path (LoadLibraryA on
// Windows), then the eight exports resolved by name with dlsym
// (GetProcAddress) (plugin/Exports.h).
//
// A LoadedModule owns the library handle and closes it when destroyed (call
// the module's WPluginShutdown first). Load throws ModuleLoadError with a
// clear message — the path and the loader's text of the failure, or the list
// of the exports that are missing — and leaves nothing loaded.
#pragma once

#include <stdexcept>
#include <string>

#include "plugin/Exports.h"

namespace host {

class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ModuleExports {
  exports::InitializeFn WPluginInitialize = nullptr;
  exports::StartEventFn WProcessStartEvent = nullptr;
  exports::StopEventFn WProcessStopEvent = nullptr;
  exports::ChangeEventFn WProcessChangeEvent = nullptr;
  exports::ShutdownFn WPluginShutdown = nullptr;
  exports::ProcessParamsFn WPluginLoadProcessParams = nullptr;
  exports::ProcessParamsFn WPluginSaveProcessParams = nullptr;
  exports::PrintProcessFn WPluginPrintProcess = nullptr;
};

class LoadedModule {
 public:
  // dlopen(path, RTLD_NOW | RTLD_LOCAL) (LoadLibraryA) and all eight
  // exports, or throws.
  static LoadedModule Load(const std::string& path);
  // A module linked into the program itself (a test's): its exports as
  // given, nothing to load or unload; name stands for the path.
  static LoadedModule InProcess(const ModuleExports& exports, const std::string& name);

  LoadedModule(LoadedModule&& other) noexcept;
  LoadedModule& operator=(LoadedModule&& other) noexcept;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule();

  const ModuleExports& Exports() const { return exports_; }
  const ModuleExports* operator->() const { return &exports_; }
  const std::string& Path() const { return path_; }
  // Closes the library now (as the destructor does).
  void Close();

 private:
  LoadedModule(void* handle, std::string path, const ModuleExports& exports);

  void* handle_ = nullptr;
  std::string path_;
  ModuleExports exports_;
};

}  // namespace host
