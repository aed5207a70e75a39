#pragma once

#include <QString>

// Writes one line of the program's own to standard error, whole, and never
// while another thread has it silenced.
void PrintToStandardError(const QString& line);
// The same for text that need not end a line (a progress line redrawn in
// place).
void WriteToStandardError(const QString& text);

// While alive, what is written to standard error is discarded: libpng
// prints its complaints about a broken file there itself, and the program
// reports the failure in its own words instead. Lines printed with
// PrintToStandardError wait until it is gone.
class StandardErrorSilenced {
public:
    StandardErrorSilenced();
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;
    ~StandardErrorSilenced();

private:
    int saved_ = -1;
};
