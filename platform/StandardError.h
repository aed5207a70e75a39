#pragma once

#include <QString>

// Writes one line of the program's own to standard error, whole, and never
// while another thread has it silenced.
void PrintToStandardError(const QString& line);
// The same for text that need not end a line (a progress line redrawn in
// place).
void WriteToStandardError(const QString& text);
