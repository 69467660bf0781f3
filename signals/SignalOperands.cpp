// The signal operands: items, the context that owns them, and their making
// when the dialog opens.
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "expr/Errors.h"
#include "platform/FreshMemory.h"
#include "plugin/HostFunctions.h"
#include "plugin/TesmarShell.h"
#include "support/Text1251.h"
#include "support/WordScan.h"

namespace signals {

namespace {

// A null pointer from the host becomes an empty string, because constructing std::string from null
// is undefined.
std::string HostText(const char* text) { return text ? std::string(text) : std::string(); }

// Host types that are offered to no expression.
bool IsUsableHostType(std::uint8_t type) {
  // Three types are listed as refused, so a type value not named here counts as usable and becomes
  // an operand.
  return type != quandle::kDigital && type != quandle::kEventMarks && type != quandle::kAnnotations;
}

// The mapping gives 0, 1 or 2 and turns other host modes into 1, so the narrowing cast loses
// nothing.
std::uint8_t DrawModeOfSignal(QSignal signal) {
  return static_cast<std::uint8_t>(plugin::HostDrawModeOf(pWSignal2pWAnalogSignal(signal)));
}

}  // namespace

// A negative length counts as 0 and gives an empty vector.
SampleVector UninitialisedSamples(std::int32_t length) {
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  // A long result is mostly memory never touched: fault it in at once.
  SampleVector samples;
  // Reserving first gives data() its final block before any element exists. The resize below fits
  // that capacity, so it neither moves the block nor, with this allocator, writes the floats.
  samples.reserve(n);
  platform::PrepareFreshMemory(samples.data(), n * sizeof(float));
  samples.resize(n);
  return samples;
}

SampleVector FreshSamples(std::int32_t length) {
  SampleVector samples = UninitialisedSamples(length);
  // The fill is needed because the vector's allocator leaves new floats indeterminate.
  std::fill(samples.begin(), samples.end(), 0.0f);
  return samples;
}

// A host item records its Length but keeps Samples empty, since its values are read through
// Signal.
tSignalItem::tSignalItem(std::int32_t length, std::int32_t kind) : Kind(kind), Length(length) {
  if (kind == kComputedOperand) Samples = FreshSamples(length);
}

tEvalContext::tEvalContext() = default;

// Defined here, where tSignalParserC is a complete type, which deleting it through unique_ptr
// requires.
tEvalContext::~tEvalContext() { ReleaseSignalOperands(*this); }

namespace {

// Appends the item make() gives, of that length; EOverflow as NewSignalItem.
template <class Make>
std::int16_t AppendItem(tSignalItemList& items, std::int32_t length, Make make) {
  // With 32767 items the next gets index 32767, the last that fits. With 32768 the cast below
  // would wrap to -32768, so the check comes first.
  if (items.size() >= kMaxSignalItems)
    throw expr::EOverflow("Слишком много сигналов в вычислении: не более 32768"_w);
  try {
    // The item is built before the list is touched, and a push_back that fails to grow leaves the
    // list as it was, so a failure appends nothing.
    std::unique_ptr<tSignalItem> item = make();
    const auto index = static_cast<std::int16_t>(items.size());
    item->Index = index;
    items.push_back(std::move(item));
    return index;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Reached only after one of the two memory failures above; other exceptions pass through
  // unchanged.
  throw expr::EOverflow("Недостаточно памяти для вычисляемого сигнала из "_w +
                        std::to_string(length) + " отсчётов"_w);
}

}  // namespace

std::int16_t tEvalContext::NewSignalItem(std::int32_t length, std::int32_t kind) {
  return AppendItem(SignalItems, length,
                    [&] { return std::make_unique<tSignalItem>(length, kind); });
}

std::int16_t tEvalContext::NewUnclearedItem(std::int32_t length) {
  return AppendItem(SignalItems, length, [&] {
    // Created with length 0 so that the constructor has nothing to clear; the real length and
    // samples follow.
    auto item = std::make_unique<tSignalItem>(0, kComputedOperand);
    item->Length = length;
    item->Samples = UninitialisedSamples(length);
    return item;
  });
}

std::int16_t tEvalContext::AdoptSignalItem(SampleVector&& samples) {
  // The empty item is appended first: if that throws, the caller's samples have not been moved
  // from.
  const std::int16_t index = NewSignalItem(0, kComputedOperand);
  tSignalItem& item = *SignalItems[static_cast<std::size_t>(index)];
  item.Length = static_cast<std::int32_t>(samples.size());
  item.Samples = std::move(samples);
  return index;
}

tSignalItem& tEvalContext::Item(const support::Variant& operand) const {
  // A negative index converts to a huge size_t, so at() rejects it like one past the end.
  return *SignalItems.at(static_cast<std::size_t>(operand.AsSmallint()));
}

int tEvalContext::CurrentErrorChoice() const {
  return ErrorChoice ? ErrorChoice() : kErrorChoiceZero;
}

std::string CleanShortName(const std::string& hostShortName) {
  // Without a line feed, find returns npos and substr keeps the whole name; "Ia\nIb" is cut to
  // "Ia".
  std::string name = hostShortName.substr(0, hostShortName.find('\n'));
  std::erase_if(name, [](char c) { return support::Delimiters.Contains(c); });
  return name;
}

void MakeSignalOperands(tEvalContext& context, QProcess process, platform::Application* app) {
  context.Process = process;
  context.App = app;
  context.ChannelCount = NAllChanelsInShell(process);
  context.SignalCount = 0;
  context.RecCount = std::max(NumRec(process), 0);
  context.SignalItems.clear();
  // Stored in the context at once, so that if a later step throws, the context's release still
  // hands the signal back.
  context.TimeSignal = CreateTimeSignal(process);

  // k is the host's channel number, not the item index. If channel 1 of three is left out,
  // channels 0 and 2 become items 0 and 1, the time operand becomes item 2, and SignalCount ends
  // at 3.
  for (std::int32_t k = 0; k < context.ChannelCount; ++k) {
    const QSignal signal = GetSignalByNumber(process, k);
    const std::uint8_t type = SignalType(signal);
    if (!IsUsableHostType(type)) continue;
    tSignalItem& item = *context.SignalItems[static_cast<std::size_t>(
        context.NewSignalItem(context.RecCount, kHostOperand))];
    item.Signal = signal;
    item.HostType = type;
    item.LongName = HostText(SgnLongName(signal));
    item.ShortName = CleanShortName(HostText(SgnShortName(signal)));
    item.EdIzm = HostText(SgnEdIzm(signal));
    item.DrawMode = DrawModeOfSignal(signal);
    ++context.SignalCount;
  }

  tSignalItem& time = *context.SignalItems[static_cast<std::size_t>(
      context.NewSignalItem(context.RecCount, kHostOperand))];
  time.Signal = context.TimeSignal;
  time.HostType = quandle::kTime;
  time.LongName.assign(1, 'T');  // (not from a literal: GCC 12 -O3 warns falsely)
  time.ShortName.assign(1, 'T');
  time.EdIzm = HostText(SgnEdIzm(context.TimeSignal));
  time.DrawMode = DrawModeOfSignal(context.TimeSignal);
  ++context.SignalCount;

  context.Evaluator = std::make_unique<tSignalParserC>(context);
  for (std::int32_t i = 0; i < context.SignalCount; ++i) {
    const tSignalItem& item = *context.SignalItems[static_cast<std::size_t>(i)];
    // Only the variable's key is upper-cased; the item keeps its ShortName as written. The value
    // is just the index, so no samples are copied.
    context.Evaluator->Names->Add(support::UpperCase(item.ShortName))->Value = SignalOperand(item.Index);
  }
  context.ValScaleIndx = GetValScaleIndx(process);
  context.BlockRead = plugin::HostBlockRead();
}

void ReleaseSignalOperands(tEvalContext& context) {
  context.Evaluator.reset();
  context.SignalItems.clear();
  if (context.TimeSignal != 0) {
    // The handle is zeroed before the host call, so a repeated release cannot destroy the same
    // signal twice. The items go first because the time item refers to this signal.
    const QSignal time = context.TimeSignal;
    context.TimeSignal = 0;
    DestroyTimeSignal(time);
  }
}

}  // namespace signals
