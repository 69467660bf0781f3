// Helpers of the file fault tests that run evalon-host as a user runs it
// (tests/host/batch/HostRunner.h): the user a host runs as where the test runs
// as root, a file-size limit, and the names in a folder.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/batch/HostRunner.h"

namespace filefaults {

namespace fs = std::filesystem;

// Who a host runs as for the cases that need a user without root's rights:
// "nobody" where the test runs as root, else the test's own user.
struct Unprivileged {
  uid_t uid = 0;
  gid_t gid = 0;
  bool dropsRoot = false;
  std::string why;  // empty when usable; else why the cases are skipped

  // Run in the child before the program: no supplementary groups, then the
  // group, then the user.
  std::function<bool()> Setup() const {
    if (!dropsRoot) return {};
    return [uid = uid, gid = gid] {
      return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    };
  }
  // Gives a file or folder the test made to that user.
  void Own(const fs::path& path) const {
    if (dropsRoot && chown(path.c_str(), uid, gid) != 0) ADD_FAILURE() << "chown " << path;
  }
};

// Finds the user and makes sure it can run the program on the sample.
inline const Unprivileged& UnprivilegedUser() {
  static const Unprivileged user = [] {
    Unprivileged u;
    u.uid = geteuid();
    u.gid = getegid();
    if (u.uid != 0) return u;
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
      u.why = "the test runs as root and there is no user \"nobody\" to run the host as";
      return u;
    }
    u.uid = nobody->pw_uid;
    u.gid = nobody->pw_gid;
    u.dropsRoot = true;
    hosttest::Scratch home;
    fs::permissions(home.Path(), fs::perms::all);
    const hosttest::HostRun probe = hosttest::WaitHost(hosttest::StartHost(
        {"calc", hosttest::SampleRecording(), "--home", home.Str(), "--cancel"}, u.Setup()));
    if (probe.status != 0)
      u.why = "the test runs as root and \"nobody\" cannot run " + std::string(EVALON_BIN_DIR) +
              "/evalon-host on the sample (status " + std::to_string(probe.status) + ": " +
              probe.err + ")";
    return u;
  }();
  return user;
}

// Run in the child before the program: files of at most `bytes` bytes.
inline std::function<bool()> FileSizeLimit(rlim_t bytes, const std::function<bool()>& then = {}) {
  return [bytes, then] {
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 && (!then || then());
  };
}

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace filefaults
