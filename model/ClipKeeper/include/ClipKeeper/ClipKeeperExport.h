// CLIPKEEPER_API: the export macro of the movie manager's shared library.
#pragma once

#define CLIPKEEPER_API __attribute__((visibility("default")))
