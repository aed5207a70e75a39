#pragma once

#include <string>

// Writes one line (UTF-8) of the program's own to standard error, whole, and never
// while another thread has it silenced.
void PrintToStandardError(const std::string& line);
// The same for text that need not end a line (a progress line redrawn in
// place).
void WriteToStandardError(const std::string& text);
