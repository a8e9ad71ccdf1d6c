// The numbers on the command line and in trace cells, by the grammar both
// programs share (standin_host/strict_number.h): the whole text is the
// number, in decimal, with nothing before or after it.
//
//   ParseNumber("2.5", &v)             true    ParseNumber("1e400", ...)  false
//   ParseNumber("nan", ...), ("0x10", ...), ("5abc", ...)                false
//   ParseWhole("-12", -100, 100, &n)   true    ParseWhole("010", ...)     false
//   ParseEvent("0x20000000", &e)       true    (hex with 0x, or decimal)
#pragma once

#include <cstdint>
#include <string>

namespace preview {

// A finite decimal number: [+-]digits[.digits][e[+-]digits] (digits on at
// least one side of the point, no 0 before another digit). With
// `decimal_comma`, a ',' may stand for the point. Values too large for a
// double are refused.
bool ParseNumber(const std::string& text, double* number, bool decimal_comma = false);

// A whole decimal number in [min, max]: an optional sign, then digits with
// no leading zero (so "010" is not taken for 8 or for 10).
bool ParseWhole(const std::string& text, int64_t min, int64_t max, int64_t* number);

// A 32-bit event mask: 0x followed by 1 to 8 hex digits, or a whole decimal
// number up to 4294967295.
bool ParseEvent(const std::string& text, uint32_t* event);

// `text` for a message: in quotes, cut short after 60 characters.
std::string Quoted(const std::string& text);

}  // namespace preview
