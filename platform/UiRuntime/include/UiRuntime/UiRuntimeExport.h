// The export macro of the UI runtime.
#pragma once

#define UIRUNTIME_API __attribute__((visibility("default")))
