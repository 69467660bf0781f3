// Test fixture for the formula dialog as the host runs it: the headless
// back-end installed first, Evalon.so loaded by path and initialised, a
// process of the Quandle stand-in started, and the host "installed" in a
// temporary directory so that Evalon.ini lands there. A test opens the
// dialog with a script that plays the user through the automation interface
// (FormDriver) and checks the controls by name.
#pragma once

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/FileTestSupport.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/headless/Automation.h"
#include "platform/headless/FormDriver.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"
#include "tests/support_host/TestHost.h"

namespace evalon_test {

// Plays the user: the script acts on every modal form; file and colour
// dialogs are answered by the queued answers (none left: Cancel).
class ScriptedUser : public platform::headless::Automation {
 public:
  std::function<void(platform::Form&)> script;
  std::vector<std::string> filePaths;  // answers to file dialogs, in order
  std::vector<platform::FileDialogRequest> fileRequests;
  std::vector<std::uint32_t> colours;  // answers to colour dialogs, in order
  std::vector<std::uint32_t> colourStarts;

  void OnModalForm(platform::Form& form) override {
    if (script) script(form);
  }
  bool AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) override {
    fileRequests.push_back(request);
    if (filePaths.empty()) return false;
    path = filePaths.front();
    filePaths.erase(filePaths.begin());
    return true;
  }
  bool AnswerColorDialog(std::uint32_t& colour) override {
    colourStarts.push_back(colour);
    if (colours.empty()) return false;
    colour = colours.front();
    colours.erase(colours.begin());
    return true;
  }
};

class FormulaDialog : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kWindow = 7;

  void SetUp() override {
    backend_ = &testhost::Headless();
    backend_->SetRealSleep(false);
    quandle::Reset();
    home_ = std::filesystem::temp_directory_path() /
            ("evalon-dialog-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    platform::SetHostExecutablePath(home_.string() + "/evalon-host");
    // The per-user settings of the test's own, never the machine's user's.
    filetest::SetUserConfigFolder(home_ / "config");
    module_ = std::make_unique<testhost::ModuleHost>();
    ASSERT_TRUE(module_->Initialize());
    backend_->SetAutomation(&user_);
  }

  void TearDown() override {
    module_.reset();
    backend_->SetAutomation(nullptr);
    platform::SetHostExecutablePath("");
    filetest::SetUserConfigFolder({});
    std::filesystem::remove_all(home_);
    quandle::Reset();
  }

  // Starts a process in the module (window kWindow) and makes it current.
  QProcess Start(testhost::ProcessBuilder builder) {
    const QProcess p = builder.Build();
    module_->OpenWindow(kWindow, p);
    module_->ActivateWindow(kWindow, p);
    return p;
  }
  // The usual process: U1 in kV with 0..4, I1 in A, at 1000 Hz, primary units.
  QProcess StartDefault(std::int32_t scale = quandle::kPrimary) {
    return Start(testhost::ProcessBuilder(1000.0, 5, scale)
                     .Signal("U1", "кВ"_w, {0, 1, 2, 3, 4})
                     .Signal("I1", "A", {1, 1, 1, 1, 1}));
  }

  // Runs the command; script plays the user while the dialog is open.
  void Open(std::function<void(platform::Form&, platform::headless::FormDriver&)> script) {
    user_.script = [script](platform::Form& form) {
      platform::headless::FormDriver driver(form);
      script(form, driver);
    };
    ASSERT_EQ(module_->RunCommand(), host::InvokeResult::Invoked);
    user_.script = nullptr;
  }

  std::string Ini() const { return home_.string() + "/Evalon.ini"; }
  std::string HomeFile(const std::string& name) const { return home_.string() + "/" + name; }

  const std::vector<platform::headless::MessageBoxRecord>& Boxes() const {
    return backend_->MessageBoxes();
  }

  static std::string Text(platform::Form& f, const char* name) {
    return f.Get<platform::TextControl>(name).Text();
  }

  platform::headless::HeadlessBackend* backend_ = nullptr;
  std::filesystem::path home_;
  std::unique_ptr<testhost::ModuleHost> module_;
  ScriptedUser user_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace evalon_test
