#pragma once

// Settings that hold for the whole process, made once at the start of each
// program's main: how the C library's allocator keeps memory
// (ApplyMemorySettings), how much Qt's picture readers may allocate, and that
// Qt's picture readers log nothing (the program reports a broken file in its
// own words).
void ApplyProcessSettings();
