// Real hosts at the same time on one home and one output, and hosts killed
// while they write their output: every accepted expression is kept, every
// output is one writer's whole recording, a killed write leaves the old
// recording or the new one, and nothing is left beside it after the next
// write. Each test prints its figures on a "[ figures  ]" line.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "dialog/History.h"
#include "host/recordings/JsonRecording.h"
#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/ProfileFile.h"
#include "tests/faults/FileFaultsSupport.h"
#include "tests/host/batch/HostRunner.h"

namespace {

using filefaults::NamesIn;
using hosttest::HostProcess;
using hosttest::HostRun;
using hosttest::SampleRecording;
using hosttest::Scratch;
using hosttest::StartHost;
using hosttest::WaitHost;

std::vector<std::string> HistoryExpressions(const std::string& iniPath) {
  platform::ProfileFile ini(iniPath);
  dialog::tExpressionHistory history(ini);
  std::vector<std::string> expressions;
  for (std::int32_t n = 0; n < history.HistoryDepth(); ++n) expressions.push_back(history.Entry(n).Expr);
  return expressions;
}

std::vector<std::string> Calc(const std::string& home, const std::string& expr, const std::string& out) {
  return {"calc", SampleRecording(), "--home", home, "--expr", expr, "-o", out};
}

// Runs a host alone to the end.
void RunAlone(const std::vector<std::string>& args) {
  const HostRun run = hosttest::RunHost(args);
  ASSERT_EQ(run.status, 0) << run.err;
}

// The recording as the reader gives it, or the reader's refusal.
std::string AsRead(const std::string& path) {
  try {
    return recordings::FormatJsonRecording(recordings::ReadRecording(path));
  } catch (const recordings::RecordingError& e) {
    return std::string("refused: ") + e.what();
  }
}

TEST(ConcurrentHosts, KeepEveryExpressionTheyAccept) {
  constexpr int kHosts = 8;  // no more than the history's ten entries
  constexpr int kRounds = 10;
  Scratch home;
  int kept = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> accepted;
    std::vector<HostProcess> hosts;
    for (int h = 0; h < kHosts; ++h) {
      accepted.push_back("U1*" + std::to_string(1000 + round * kHosts + h));
      hosts.push_back(StartHost({"calc", SampleRecording(), "--home", home.Str(), "--expr", accepted.back()}));
    }
    for (const HostProcess& host : hosts) {
      const HostRun run = WaitHost(host);
      EXPECT_EQ(run.status, 0) << run.err;
    }
    const std::vector<std::string> history = HistoryExpressions(home / "Evalon.ini");
    for (const std::string& e : accepted) kept += std::count(history.begin(), history.end(), e) == 1;
  }
  std::cout << "[ figures  ] " << kHosts << " hosts at once on one home, " << kRounds << " rounds: "
            << kept << " of " << kHosts * kRounds << " accepted expressions kept\n";
  EXPECT_EQ(kept, kHosts * kRounds);
  EXPECT_EQ(NamesIn(home.Path()), std::vector<std::string>{"Evalon.ini"});
}

// Writers of one output one after the other: the last whole one wins, and
// with COMTRADE its .cfg and its .dat come from the same writer.
TEST(ConcurrentHosts, WritingOneOutputLeaveOneWritersWholeRecording) {
  constexpr int kWriters = 3;
  constexpr int kRounds = 8;
  Scratch home, alone, work;
  const std::vector<std::string> extensions = {".json", ".cfg"};
  auto expr = [](int k) { return "U1*" + std::to_string(k + 2); };
  for (int k = 0; k < kWriters; ++k)
    for (const std::string& ext : extensions)
      RunAlone(Calc(home.Str(), expr(k), alone / (std::to_string(k) + ext)));

  int whole = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string& ext = extensions[round % 2];
    std::vector<HostProcess> writers;
    for (int k = 0; k < kWriters; ++k) writers.push_back(StartHost(Calc(home.Str(), expr(k), work / ("out" + ext))));
    for (const HostProcess& w : writers) {
      const HostRun run = WaitHost(w);
      EXPECT_EQ(run.status, 0) << run.err;
    }
    bool matched = false;
    for (int k = 0; k < kWriters && !matched; ++k) {
      const std::string ref = alone / std::to_string(k);
      matched = ext == ".json"
                    ? hosttest::ReadFile(work / "out.json") == hosttest::ReadFile(ref + ".json")
                    : hosttest::ReadFile(work / "out.cfg") == hosttest::ReadFile(ref + ".cfg") &&
                          hosttest::ReadFile(work / "out.dat") == hosttest::ReadFile(ref + ".dat");
    }
    EXPECT_TRUE(matched) << "round " << round << ": out" << ext << " is no writer's whole recording";
    whole += matched;
  }
  std::cout << "[ figures  ] " << kWriters << " writers at once on one output, " << kRounds
            << " rounds: " << whole << " whole recordings of one writer\n";
  EXPECT_EQ(whole, kRounds);
  EXPECT_EQ(NamesIn(work.Path()), (std::vector<std::string>{"out.cfg", "out.dat", "out.json"}));
}

// Waits until the folder watched by `watch` has seen `changes` changes, or
// the process has ended (it is not reaped here).
void WaitForChanges(int watch, int changes, pid_t pid) {
  alignas(inotify_event) char buffer[4096];
  int seen = 0;
  while (seen < changes) {
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      const ssize_t n = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n; ++seen)
        at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len);
      continue;
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return;
  }
}

// A writer of a COMTRADE pair killed at the first, second, ... change it
// makes in the folder: every phase of the write is hit in turn. The pair
// then reads as the old recording or the new one; what a kill left beside
// it is gone after the next write.
TEST(ConcurrentHosts, KilledWhileWritingLeaveTheOldPairOrTheNewOne) {
  constexpr int kRounds = 24;
  Scratch home, alone, work;
  const std::string exprs[] = {"U1*2", "U1*3"};
  std::string expected[2];
  for (int k = 0; k < 2; ++k) {
    const std::string ref = alone / (std::to_string(k) + ".cfg");
    RunAlone(Calc(home.Str(), exprs[k], ref));
    expected[k] = AsRead(ref);
  }
  const std::string out = work / "out.cfg";
  RunAlone(Calc(home.Str(), exprs[0], out));
  int current = 0, killed = 0, neither = 0, leftBehind = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int next = 1 - current;
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, work.Path().c_str(),
                                IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE),
              0);
    const HostProcess writer = StartHost(Calc(home.Str(), exprs[next], out));
    WaitForChanges(watch, round % 8 + 1, writer.pid);
    kill(writer.pid, SIGKILL);
    const HostRun run = WaitHost(writer);
    close(watch);
    killed += run.status == 128 + SIGKILL;

    const std::string read = AsRead(out);
    if (read == expected[next]) {
      current = next;
    } else if (read != expected[current]) {
      ++neither;
      ADD_FAILURE() << "round " << round << ": the pair reads as neither recording: " << read.substr(0, 300);
    }
    leftBehind += NamesIn(work.Path()).size() > 2;
  }
  RunAlone(Calc(home.Str(), exprs[0], out));
  std::cout << "[ figures  ] " << kRounds << " writers of one pair killed while writing (" << killed
            << " before they ended): " << kRounds - neither << " pairs read as the old or the new "
            << "recording; " << leftBehind << " kills left files beside it, none after the next write\n";
  EXPECT_EQ(neither, 0);
  EXPECT_GT(killed, 0);
  EXPECT_EQ(AsRead(out), expected[0]);
  EXPECT_EQ(NamesIn(work.Path()), (std::vector<std::string>{"out.cfg", "out.dat"}));
}

}  // namespace
