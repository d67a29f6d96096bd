// STYLEKEEPER_API: the export macro of the theme manager's shared library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define STYLEKEEPER_API __attribute__((visibility("default")))
#else
#define STYLEKEEPER_API
#endif
