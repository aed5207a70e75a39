#pragma once

#include <string>
#include <vector>

// Names are bytes (pictures/FileNames.h), shown in UTF-8.

// A name as messages show it: as it is when every character prints; else
// quoted as a shell reads it back, the characters that do not print and the
// bytes that are no part of valid UTF-8 written as escapes ('a'$'\n''b.bmp',
// 'latin'$'\351''.bmp'), so that a name can neither forge a line nor reach
// the terminal's controls.
std::string QuotedName(const std::string& name);

// An argument quoted in a usage message: 'text', or QuotedName's form when
// it holds characters that do not print.
std::string QuotedArgument(const std::string& text);

// A text of the picture library's (which shows a name as ReadableFileName
// does) with each of names that QuotedName quotes in its quoted form.
std::string WithNamesQuoted(std::string text, const std::vector<std::string>& names);
