// Giving back the samples of computed items that nothing can name any more.
//
// Items are never removed while the dialog lives (an index stays valid), but
// a computed item whose index no live Variant holds can never be read again:
// the evaluator reaches items only through Variants, and the Variants that
// outlive one evaluation are the values of the evaluator's named variables
// (its tNameList) and whatever the caller still holds. The pass below frees
// the Samples of every other computed item, so that a hundred accepts over a
// long recording do not keep a hundred copies of it.
//
// A freed item keeps its Index, Kind and Length and has no samples; nothing
// may name it afterwards (by construction nothing can). Host items have no
// samples and are left alone. The pass throws nothing: when its mark list
// cannot be allocated it frees nothing.
//
// Run it when no evaluation is running: after an accept has handed its
// result to the host (the result's Variant is then dead), or after an
// evaluation that failed.
#pragma once

#include <cstddef>
#include <span>

#include "dialog/EvalContext.h"
#include "support/Variant.h"

namespace dialog {

// Frees the samples of every computed item that neither a variable of the
// context's evaluator nor one of stillHeld refers to. Returns the number of
// bytes given back.
std::size_t ReleaseUnreachableSamples(tEvalContext& context,
                                      std::span<const support::Variant> stillHeld = {});

// The bytes of samples the context's computed items hold now.
std::size_t HeldSampleBytes(const tEvalContext& context);

}  // namespace dialog
