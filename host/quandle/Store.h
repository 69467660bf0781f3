// The host side of the signal library Quandle: the in-memory store of processes
// and signals behind the 16 C functions of plugin/Quandle.h.
//
// The host program (and a test) fills the store through this interface: it
// makes processes, adds their signals, picks the value scale, and observes
// what the module did — which signals it created, how often it read each
// signal (once counting is switched on), which time signals are still held.
// The module never sees this header; it reaches the same store through the C
// functions only, because libQuandle.so is loaded once per process and shared
// by host and module.
//
// Ownership and lifetimes:
// - the store owns every process and signal; a Signal* or Process* obtained
//   here stays valid until that signal or process is destroyed (DestroyProcess,
//   DestroyTimeSignal, Reset);
// - handles are never reused while the library is loaded, so a stale handle is
//   merely unknown: every C function answers an unknown handle with 0 or an
//   empty text, never a crash;
// - texts are Windows-1251 bytes in std::string.
//
// Failures: the functions of this header throw std::invalid_argument for an
// unknown process or an inconsistent signal (readings of the wrong length, a
// value scale outside 0..2). The C functions never throw.
//
// Threads: none. Like the host's user-interface thread, one caller at a time;
// nothing here locks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/Quandle.h"
#include "support/Readings.h"

// On Windows the 16 C functions are exported by name from plugin/Quandle.def
// and this interface by dllexport, beside them.
#if defined(QUANDLE_BUILDING) && defined(_WIN32)
#define QUANDLE_HOST_API __declspec(dllexport)
#elif defined(QUANDLE_BUILDING)
#define QUANDLE_HOST_API __attribute__((visibility("default")))
#else
#define QUANDLE_HOST_API
#endif

namespace quandle {

// What the host hands in for a recorded signal.
struct SignalSpec {
  std::string shortName{};
  std::string longName{};
  std::string unit{};             // the same text serves the primary and secondary scale
  std::uint8_t type = kAnalogue;
  std::int32_t drawMode = 0;      // host draw mode, returned by GetSignalDrawMode
  // Raw readings; empty means all 0. The store keeps the column as it is
  // (at the width it was read in, shared with whoever holds it too).
  support::Readings raw{};
  std::array<double, 3> factors{1.0, 1.0, 1.0};  // raw -> value per scale [quanta, primary, secondary]
};

// A signal as stored. For a signal the module created (created == true) the
// samples are kept once, exactly as handed over, raw is empty and every factor
// is 1: the C functions read the samples back as doubles.
struct Signal {
  QProcess process = 0;
  QSignal handle = 0;
  std::string shortName;
  std::string longName;
  std::array<std::string, 2> units;  // primary, secondary; SgnEdIzm gives the
                                     // secondary one in scale 2, else the primary
  std::uint8_t type = kAnalogue;
  std::int32_t drawMode = 0;
  std::array<double, 3> factors{1.0, 1.0, 1.0};
  support::Readings raw;             // empty for a created signal
  // Set only for the time signals CreateTimeSignal makes for an evenly
  // sampled process: their samples are not stored but computed when read
  // (sample i is i / timeFrequency seconds, or i when it is 0), so that such
  // a time signal costs no memory; raw is empty.
  bool computedTime = false;
  double timeFrequency = 0.0;
  // Set only for signals made by CreateSignalFromBuffers.
  bool created = false;
  support::FloatColumn samples;      // shared with whoever holds them too
  std::uint32_t colour = 0;          // RGB, red in the lowest byte
  std::int32_t position = 0;
  // Calls of ReadSignalDotR on this signal while read counting is on
  // (SetReadCounting; for tests).
  std::uint64_t reads = 0;
};

struct Process {
  QProcess handle = 0;
  double frequency = 0.0;            // samples per second
  std::int32_t recordCount = 0;      // samples of every signal
  std::int32_t valueScale = kPrimary;
  std::vector<QSignal> channels;     // in channel order (recorded, then created)
  // Uneven sampling: the time of every sample in seconds, which the time
  // signal holds; `frequency` is then that of the median interval. Empty:
  // sample i is at i / frequency.
  std::vector<double> sampleTimes;
};

// Something the module did to a process; the host redraws on it.
struct Event {
  enum class Kind { SignalCreated, TimeSignalCreated, TimeSignalDestroyed };
  Kind kind;
  QProcess process;
  QSignal signal;
};
using EventHook = std::function<void(const Event&)>;

// A new empty process. recordCount >= 0, valueScale 0..2.
QUANDLE_HOST_API QProcess CreateProcess(double frequency, std::int32_t recordCount,
                                        std::int32_t valueScale = kPrimary);
// Frees the process, its signals and the time signals still held for it.
// Returns false for an unknown handle.
QUANDLE_HOST_API bool DestroyProcess(QProcess p);
// Frees every process and signal (between tests).
QUANDLE_HOST_API void Reset();

// Appends a signal to the process's channels; raw must be empty or hold
// recordCount readings. Returns its handle.
QUANDLE_HOST_API QSignal AddSignal(QProcess p, const SignalSpec& desc);
// Takes a signal out of the process's channels and frees it (the user
// deleted it in the host's window). False for a signal the process does not
// have.
QUANDLE_HOST_API bool RemoveSignal(QProcess p, QSignal s);
QUANDLE_HOST_API void SetValueScale(QProcess p, std::int32_t valueScale);
// The times of an unevenly sampled process (recordCount of them, or none).
QUANDLE_HOST_API void SetSampleTimes(QProcess p, std::vector<double> times);
// The hook is called after each event of the process, on the caller's thread.
// An empty function removes it. Whatever the hook throws is swallowed.
QUANDLE_HOST_API void SetEventHook(QProcess p, EventHook hook);

// Observation. Null for an unknown handle.
QUANDLE_HOST_API const Process* FindProcess(QProcess p);
QUANDLE_HOST_API const Signal* FindSignal(QSignal s);
// The channels of the process in order (what NAllChanelsInShell counts).
QUANDLE_HOST_API std::vector<const Signal*> Signals(QProcess p);
// Only the signals the module created, in order of creation.
QUANDLE_HOST_API std::vector<const Signal*> CreatedSignals(QProcess p);
// Time signals made by CreateTimeSignal and not yet destroyed.
QUANDLE_HOST_API std::size_t LiveTimeSignals(QProcess p);
// Read counting: off by default, so that the per-sample read costs nothing
// for it; a test that checks Signal::reads switches it on. Reset leaves it as
// it is.
QUANDLE_HOST_API void SetReadCounting(bool on);
QUANDLE_HOST_API bool ReadCounting();
// Sets the read counter of every signal to 0.
QUANDLE_HOST_API void ResetReadCounts();

}  // namespace quandle
