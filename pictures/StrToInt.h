#pragma once

#include <string>

// The text (UTF-8) read as a 32-bit signed whole number. Accepted: leading spaces,
// then either an optional sign and decimal digits within the int range, or
// "$", "x", "X", "0x" or "0X" and hexadecimal digits, unsigned, taken as a
// 32-bit pattern ("FFFFFFFF" is -1). Nothing may follow the digits. Any other
// text raises "'text' is not a valid integer value".
int StrToInt(const std::string& text);
