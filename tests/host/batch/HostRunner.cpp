// What running evalon-host gives, the scratch folder's files and the sample.
#include "tests/host/batch/HostRunner.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace hosttest {
namespace {

// Turns the captured output of a run into lines, JSON values and events, each step built on the
// one before, and handles the tests' files as plain bytes.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> HostRun::Lines() const { return SplitLines(out); }

std::vector<nlohmann::json> HostRun::JsonLines() const {
  std::vector<nlohmann::json> lines;
  for (const std::string& line : Lines()) {
    // With exceptions off, a bad line yields a discarded value, so the check below can report its
    // text.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << line;
    lines.push_back(std::move(j));
  }
  return lines;
}

std::vector<nlohmann::json> HostRun::Events(const std::string& event) const {
  std::vector<nlohmann::json> found;
  // The temporary vector lives until the loop ends, so its elements can be moved out.
  for (nlohmann::json& j : JsonLines())
    if (j.value("event", "") == event) found.push_back(std::move(j));
  return found;
}

HostRun RunHost(const std::vector<std::string>& args) { return WaitHost(StartHost(args)); }

Scratch::~Scratch() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string Scratch::Write(const std::string& name, const std::string& bytes) const {
  const std::string file = *this / name;
  // Binary mode keeps line ends as given. The temporary stream closes with this statement, so the
  // host finds the whole file.
  std::ofstream(OnDisk(file), std::ios::binary) << bytes;
  return file;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(OnDisk(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string SampleRecording() { return std::string(EVALON_SOURCE_DIR) + "/samples/feeder.cfg"; }

}  // namespace hosttest
