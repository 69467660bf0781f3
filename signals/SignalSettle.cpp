// The rule for a sample that reads the error choice.
#include "signals/SignalSettle.h"

#include "signals/EvalContext.h"
#include "signals/SignalSamples.h"

namespace signals {

float SettledSample(const tEvalContext& context, SampleFault fault, std::int32_t i, float held) {
  switch (context.CurrentErrorChoice()) {
    case kErrorChoiceReport:
      if (fault.zeroDivisor) ThrowZeroDivisor(i);
      ThrowInvalidArgument(fault.code);
    case kErrorChoiceZero:
      return 0.0f;
    default:  // no choice: a quotient's sample is not written
      return fault.zeroDivisor ? held : 0.0f;
  }
}

}  // namespace signals
