#pragma once

namespace imaging {

// The number of threads an operation called from this thread may use, at
// least 1: the process's thread count (see ThreadCountFrom), lowered to this
// thread's limit when one is set.
int ThreadCount();

// Operations called from this thread use at most count threads from now on
// (1: this thread only). A count below 1 counts as 1.
void SetThreadLimitForThisThread(int count);

// The process's thread count from the text of BMPLAB_THREADS (null when it is
// not set) and the number of cores the process may run on: the setting when
// it is a whole decimal number from 1 up, otherwise the cores (at least 1).
int ThreadCountFrom(const char* setting, int cores);

}  // namespace imaging
