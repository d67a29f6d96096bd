// DISCLAYOUT_API: the export macro of the DVD structure model's shared library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define DISCLAYOUT_API __attribute__((visibility("default")))
#else
#define DISCLAYOUT_API
#endif
