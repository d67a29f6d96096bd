// PLANKEEPER_API: the export macro of the project manager's shared library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define PLANKEEPER_API __attribute__((visibility("default")))
#else
#define PLANKEEPER_API
#endif
