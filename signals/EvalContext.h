// The evaluation context: everything the signal evaluator reads while it runs.
//
// One tEvalContext lives as long as one showing of the formula dialog, which
// owns it. It owns the operands (SignalItems), the evaluator and the time
// signal made for the current process. MakeSignalOperands fills it when the
// dialog opens; ReleaseSignalOperands (also run by the destructor) frees the
// evaluator, then the items, then hands the time signal back to the host.
// The evaluator reaches the context through its Context pointer.
//
// Choices made here:
// - The 16-bit index limit stays (the operand encoding needs it): the item
//   past index 32767 is refused with EOverflow and a Russian message before
//   anything is appended, so the evaluation ends with an error the dialog
//   shows instead of a wrapped index.
// - A computed item whose samples cannot be allocated ends the evaluation
//   with EOverflow and a Russian message; nothing is appended.
// - A negative record count from the host is taken as 0 (an empty process):
//   results are then empty items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "signals/SignalItem.h"
#include "plugin/Quandle.h"

namespace platform {
class Application;
}

namespace signals {

class tSignalParserC;

// The error choice, as the dialog's radio group gives it.
inline constexpr int kErrorChoiceNone = -1;    // no item chosen
inline constexpr int kErrorChoiceReport = 0;   // "Сообщить": raise the error
inline constexpr int kErrorChoiceZero = 1;     // "Результат = 0 ": use 0.0

struct tEvalContext {
  tEvalContext();
  tEvalContext(const tEvalContext&) = delete;
  tEvalContext& operator=(const tEvalContext&) = delete;
  ~tEvalContext();

  // Appends a new item Create(length, kind) and returns its index, which is
  // also stored in the item. Throws EOverflow when the list is full or the
  // samples cannot be allocated; the list is then unchanged.
  std::int16_t NewSignalItem(std::int32_t length, std::int32_t kind);
  // As NewSignalItem(length, kComputedOperand), its samples left as the
  // memory has them: for an operation that writes every sample (and clears
  // whatever it does not reach).
  std::int16_t NewUnclearedItem(std::int32_t length);
  // Appends a computed item that owns samples (its Length their count) and
  // returns its index; EOverflow when the list is full.
  std::int16_t AdoptSignalItem(SampleVector&& samples);
  // The item a signal operand refers to. Throws std::out_of_range for an
  // index that names no item (a programming error).
  tSignalItem& Item(const support::Variant& operand) const;
  // The error choice now: ErrorChoice() when bound, kErrorChoiceZero if not.
  int CurrentErrorChoice() const;

  tSignalItemList SignalItems;
  std::int32_t ChannelCount = 0;  // NAllChanelsInShell of the process
  std::int32_t SignalCount = 0;   // items made at opening (channels kept, "T")
  std::int32_t RecCount = 0;      // the length of every signal and result
  std::unique_ptr<tSignalParserC> Evaluator;
  std::int32_t ValScaleIndx = 0;  // 0 quanta, 1 primary, 2 secondary units
  QSignal TimeSignal = 0;         // from CreateTimeSignal; 0 once released
  QProcess Process = 0;           // the current process (CurrentProcess)
  // The application object that long function applications pump; none
  // means no pumping.
  platform::Application* App = nullptr;
  // The host library's optional block read (plugin/HostFunctions.h), or
  // null: then the passes read one sample at a time through ReadSignalDotR,
  // as they must with a host that has only the 16 functions. The values are
  // the same either way.
  ReadSignalBlockRFunction BlockRead = nullptr;
  // Whether an expression runs in one pass where it can (signals/SignalPlan.h);
  // false: always one pass per operation, the reference that pass is tested
  // against.
  bool OnePass = true;
  // Read each time an error is met, never cached: -1 none, 0 report,
  // 1 result 0. The dialog binds it to its radio group.
  std::function<int()> ErrorChoice;
};

// Runs when the dialog opens, for the given process: the host's block read
// (where it has one), counts, the time signal,
// one host operand per usable channel (types 2, 3 and 6 are left out), the
// time operand "T", the evaluator, the variables under the upper-cased short
// names (in item order; "PI" and "E" are the dialog's to add after them) and
// the value scale. Host failures and EOverflow pass through; whatever was
// made stays in the context and is released with it.
void MakeSignalOperands(tEvalContext& context, QProcess process,
                        platform::Application* app);

// Frees the evaluator, then every item, then the time signal through the
// host (DestroyTimeSignal). Safe to call more than once.
void ReleaseSignalOperands(tEvalContext& context);

// The name under which a channel is written: the host's short name up to its
// first line feed, without any character of the lexer's Delimiters.
std::string CleanShortName(const std::string& hostShortName);

}  // namespace signals
