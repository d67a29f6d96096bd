// TBASEU_ROW_LOOP: marks a loop over the bytes of a picture's rows.
#pragma once

// Such a loop runs once per byte of every picture drawn. It goes without the undefined-behaviour checks
// and the fuzzers' coverage counters, which keep the compiler from vectorising it (a checked blend took
// twenty times as long, and a disc's menus took minutes to render in the sanitizer build): its
// arithmetic is on unsigned bytes and sums whose bounds the caller keeps, and AddressSanitizer still
// checks every byte it touches.
#if defined(__clang__)
#define TBASEU_ROW_LOOP __attribute__((no_sanitize("undefined", "coverage")))
#else
#define TBASEU_ROW_LOOP
#endif
