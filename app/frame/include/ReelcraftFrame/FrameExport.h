// The export macro of the program's frame library.
#pragma once

#define RLQFRAME_API __attribute__((visibility("default")))
