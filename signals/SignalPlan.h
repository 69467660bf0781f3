// One pass for a whole expression.
//
// The grammar evaluates an expression one operation at a time, each a pass
// over whole signals (signals/SignalParser.h). EvaluateInOnePass instead
// parses the text first without computing anything, into a tree of the
// operations over the operands it names, and then computes the tree a
// segment of samples at a time: every operation over the segment, from the
// leaves up, into small buffers that stay in the cache, and only the result
// into a new item. Each value is computed exactly as the operation's own
// pass computes it (host readings times the value factor in double, each
// operation's result rounded to float, the same routines), so the result
// has the same bits; the segments end where a function's pass pumps (after
// samples 0, 256, 512, ...), and the application pumps there once when the
// tree holds a function.
//
// It declines (returns false, having changed nothing but pumped), and the
// grammar then evaluates operation by operation, where the one pass could
// differ from that:
// - the text assigns a variable, uses an operator that is not provided, or
//   fails to parse or to compute a number (the grammar then raises the
//   error itself, after the operations before it);
// - INT at sampling frequency 0; a stored operand shorter than the process;
//   the item list full; no memory for the result;
// - a zero divisor or an invalid function value (the samples where the
//   error choice is read), unless the operation that meets it is the last
//   one, the only one that can meet such a sample, and writes a new item:
//   only then is the choice read at the same samples, between the same
//   pumps, and "report" leaves the same partial item as the operation's own
//   pass;
// - arithmetic that runs wider than its types (FLT_EVAL_METHOD != 0).
// One pass makes one item, where the operations make one per host or
// variable operand.
#pragma once

#include <string>

#include "expr/Parser.h"
#include "support/Variant.h"

namespace signals {

struct tEvalContext;

// Evaluates text over the context's operands into result in one pass, and
// leaves evaluator's fields (Expr, Pos, Token, Value, Ident) as the grammar
// would; false where it declines (see above). The variables are read from
// evaluator's Names and never changed. Throws only what an operation of
// the grammar throws at the same sample.
bool EvaluateInOnePass(tEvalContext& context, expr::tAbatractParserC& evaluator,
                       const std::string& text, support::Variant& result);

}  // namespace signals
