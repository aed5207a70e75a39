#pragma once

// Marks a hot pixel loop to be built twice, for AVX2 and for the baseline
// processor; the program picks the right one when it starts. The results are
// the same bytes either way: only integer arithmetic is vectorised.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BMPLAB_VECTORISED __attribute__((target_clones("avx2", "default")))
#else
#define BMPLAB_VECTORISED
#endif
