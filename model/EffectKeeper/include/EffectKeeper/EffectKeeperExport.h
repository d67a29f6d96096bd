// EFFECTKEEPER_API: the export macro of the effect plug-in loader's shared library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define EFFECTKEEPER_API __attribute__((visibility("default")))
#else
#define EFFECTKEEPER_API
#endif
