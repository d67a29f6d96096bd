// The export macro of the shell layer.
#pragma once

#define SHELL_API __attribute__((visibility("default")))
