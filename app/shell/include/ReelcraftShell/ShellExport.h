// The export macro of the program's shell library.
#pragma once

#define RLQSHELL_API __attribute__((visibility("default")))
