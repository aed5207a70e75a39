#pragma once

// How the C library's allocator keeps memory, for the whole process: made
// once at the start of each program's main.
void ApplyMemorySettings();
