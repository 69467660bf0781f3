// NumberText: number fields of the text formats (internal to host/recordings).
//
// Parsing is locale-independent (std::from_chars), allocation-free and takes
// the forms recorders write: blanks around the number, a leading '+', zero
// padding ("-000170"), integers and reals with exponents ("2.836798e+000").
// Formatting gives the shortest text that reads back as the same double, or
// float for samples of 32 bits, or, for a channel's values, the same value at
// 15 significant digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recordings {

// Blanks (space, tab) and, at line ends, CR and the SUB padding byte 0x1A.
std::string_view TrimField(std::string_view s);

enum class NumberKind { kInvalid, kEmpty, kInteger, kReal };

// Parses a whole field (blanks allowed around it). kInteger means the text
// had no point and no exponent; `value` then holds it exactly up to 2^53.
NumberKind ParseNumber(std::string_view field, double& value);

// Parses a whole field as a signed integer (blanks, '+' allowed).
bool ParseInteger(std::string_view field, std::int64_t& value);

// Shortest round-trip form ("0.1", "1e+300"), whole numbers below 2^53 as
// integers ("100000") and -0 as "0"; NaN and infinities as "nan", "inf",
// "-inf" (callers that cannot store those check first).
void AppendNumber(std::string& out, double value);
// The same for a sample of 32 bits: the shortest text that reads back as the
// same float ("-62.37", where the double of that float is -62.369998931884766).
void AppendFloat(std::string& out, float value);
// A channel's value, a reading times its factor: the shortest text that reads
// back as the same value at 15 significant digits ("-62.37" for 0.01 * -6237,
// whose double is -62.370000000000005). The product's last digits are the
// double's rounding, not the recording's; 15 digits keep every 32-bit reading
// times a factor. Whole numbers, -0 and the non-finite as AppendNumber.
void AppendValue(std::string& out, double value);
std::string NumberText(double value);

}  // namespace recordings
