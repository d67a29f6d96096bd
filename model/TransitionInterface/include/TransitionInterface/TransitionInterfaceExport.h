// TRANSITIONINTERFACE_API: the export macro of the effect plug-in interface library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define TRANSITIONINTERFACE_API __attribute__((visibility("default")))
#else
#define TRANSITIONINTERFACE_API
#endif
