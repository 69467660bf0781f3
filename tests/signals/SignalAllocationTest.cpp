// A computed item whose samples cannot be allocated ends the evaluation with
// a clear error instead of taking the host down.
//
// This binary replaces the global operator new so that, while the limit is
// on, any request above 64 MB fails as an exhausted heap would; it is kept
// out of the sanitizer runs (label nosan), whose allocator must stay theirs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "expr/Errors.h"
#include "support/Text1251.h"

namespace {
bool limitOn = false;
constexpr std::size_t kLimit = std::size_t{64} << 20;
}  // namespace

void* operator new(std::size_t size) {
  if (limitOn && size > kLimit) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct LimitScope {
  LimitScope() { limitOn = true; }
  ~LimitScope() { limitOn = false; }
};

TEST(SignalAllocation, SamplesThatCannotBeAllocatedEndTheEvaluationWithEOverflow) {
  signals::tEvalContext context;
  context.RecCount = 100'000'000;  // 400 MB of samples
  context.Evaluator = std::make_unique<signals::tSignalParserC>(context);
  const std::int16_t a = context.NewSignalItem(context.RecCount, signals::kHostOperand);
  context.Evaluator->Names->Add("A")->Value = signals::SignalOperand(a);

  const LimitScope limit;
  try {
    support::Variant result;
    context.Evaluator->Parse("A+1", result);
    FAIL() << "no error";
  } catch (const expr::EOverflow& e) {
    EXPECT_EQ(std::string(e.what()),
              "Недостаточно памяти для вычисляемого сигнала из 100000000 отсчётов"_w);
  }
  EXPECT_EQ(context.SignalItems.size(), 1u);  // nothing was appended
  // The evaluator stays usable.
  support::Variant result;
  context.Evaluator->Parse("2*3", result);
  EXPECT_EQ(result, support::Variant::Integer(6));
}

}  // namespace
