// Fuzz target: the expression engine through Parse, over plain numbers.
//
// The input is one line of expression text, as the accept step hands it to
// the evaluator. Whatever the text, Parse ends with a number or with one of
// the engine's own errors; anything else escaping (another exception, a
// crash, a sanitizer report, a stack overflow) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expr/Errors.h"
#include "support/Variant.h"
#include "tests/expr/TestEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  expr_test::TestEvaluator e;
  e.Define("X", support::Variant::Integer(5));
  e.Define("Y", support::Variant::Double(-2.5));
  e.Define("PI", support::Variant::Double(3.14159265358979));
  e.Define("E", support::Variant::Double(2.71828182845905));
  support::Variant result;
  try {
    e.Parse(text, result);
    // A number evaluator never yields a signal operand.
    if (result.Type() == support::VarType::Smallint) std::abort();
  } catch (const expr::EEngineError&) {
  }
  // The object stays usable after whatever the text did.
  e.Parse("1+2", result);
  if (!(result == support::Variant::Integer(3))) std::abort();
  return 0;
}
