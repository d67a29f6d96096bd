// GLYPHPAINTER_API: the export macro of the menu drawing library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define GLYPHPAINTER_API __attribute__((visibility("default")))
#else
#define GLYPHPAINTER_API
#endif
