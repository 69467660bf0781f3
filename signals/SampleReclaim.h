// Which computed items can still be read, and giving back the samples of
// those that cannot.
//
// Items are never removed while the dialog lives (an index stays valid), but
// the evaluator reaches items only through Variants, and the Variants that
// outlive one evaluation are the values of the evaluator's named variables
// (its tNameList) and whatever the caller still holds. A variable record can
// be read only while it is the first record of its name (Find returns that
// one; two channels may share a name). An assignment replaces its record's
// value: the old value is then held only by the operands of the Parse that
// replaced it (tNameList::Replaced) and by nothing once that Parse ends. A
// computed item that no readable record and no held Variant names can never
// be read again.
//
// NamedByVariable is what the operations ask before they write into an item
// in place (signals/SignalParser.h): a named item is a variable's value and is
// never written. ReleaseUnreachableSamples frees the Samples of every item
// nothing can read, so that a hundred accepts over a long recording do not
// keep a hundred copies of it. A freed item keeps its Index, Kind and Length
// and has no samples; nothing may name it afterwards (by construction nothing
// can). Host items have no samples and are left alone. Neither throws: when
// its mark list cannot be allocated, the pass frees nothing.
//
// Run the pass when no evaluation is running: after an accept has handed its
// result to the host (the result's Variant is then dead), or after an
// evaluation that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "signals/EvalContext.h"
#include "support/Variant.h"

namespace expr {
class tNameList;
}

namespace signals {

// Whether a record of names that can still be read, or a value an assignment
// of the running Parse replaced, holds the signal operand of item index.
bool NamedByVariable(const expr::tNameList& names, std::int16_t index);

// Frees the samples of every computed item that neither a readable variable
// of the context's evaluator nor one of stillHeld refers to. Returns the
// number of bytes given back.
std::size_t ReleaseUnreachableSamples(tEvalContext& context,
                                      std::span<const support::Variant> stillHeld = {});

// The bytes of samples the context's computed items hold now.
std::size_t HeldSampleBytes(const tEvalContext& context);

}  // namespace signals
