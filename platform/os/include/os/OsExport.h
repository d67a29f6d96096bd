// The export macro of the operating-system layer.
#pragma once

#define OS_API __attribute__((visibility("default")))
